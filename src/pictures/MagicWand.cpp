/*
 * Builds the magic-wand selection by scan-line flood fill from a seed, marking in a byte mask
 * every connected pixel within a per-channel tolerance of the seed's colour. The marked runs of
 * each row then become one-pixel-high rectangles of a QRegion, turned into a simplified
 * QPainterPath.
 */
#include "pictures/MagicWand.h"

#include <QList>
#include <QRect>
#include <QRegion>

#include <cstdlib>
#include <vector>

namespace {

bool near(QRgb a, QRgb b, int tolerance)
{
    // Alpha counts too; tolerance 0 accepts only the exact colour.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance
        && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

} // namespace

QPainterPath MagicWand::select(const QImage &source, const QPoint &seed, int tolerance)
{
    if (!source.rect().contains(seed))
        return {};
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    std::vector<uchar> inside(size_t(w) * h, 0);
    // Pixels are compared with the seed colour, not with their neighbours, so the fill cannot
    // drift gradually away from it.
    const QRgb target = image.pixel(seed);
    auto line = [&image](int y) { return reinterpret_cast<const QRgb *>(image.constScanLine(y)); };
    // Scan-line fill: each stack entry is a pixel whose run is yet to be filled.
    std::vector<QPoint> stack { seed };
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        const QRgb *row = line(p.y());
        uchar *mark = &inside[size_t(p.y()) * w];
        // Skips pixels already filled through another run, which absorbs duplicate stack entries.
        if (mark[p.x()])
            continue;
        // The popped pixel is marked even if it fails the test, so the seed is always selected.
        int left = p.x(), right = p.x();
        while (left > 0 && !mark[left - 1] && near(row[left - 1], target, tolerance))
            --left;
        while (right < w - 1 && !mark[right + 1] && near(row[right + 1], target, tolerance))
            ++right;
        for (int x = left; x <= right; ++x)
            mark[x] = 1;
        for (int ny : { p.y() - 1, p.y() + 1 }) {
            if (ny < 0 || ny >= h)
                continue;
            const QRgb *nrow = line(ny);
            const uchar *nmark = &inside[size_t(ny) * w];
            for (int x = left; x <= right; ++x) {
                // Pushes one entry per matching stretch of the neighbouring row: only at the
                // span's left end or where the previous pixel is marked or fails the test.
                if (!nmark[x] && near(nrow[x], target, tolerance)
                    && (x == left || nmark[x - 1] || !near(nrow[x - 1], target, tolerance)))
                    stack.push_back(QPoint(x, ny));
            }
        }
    }
    // Runs of each row, top to bottom and left to right, make a banded region.
    QList<QRect> runs;
    for (int y = 0; y < h; ++y) {
        const uchar *mark = &inside[size_t(y) * w];
        for (int x = 0; x < w;) {
            if (!mark[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && mark[x])
                ++x;
            // Runs go in row-then-column order without overlap, the banded order setRects expects.
            runs.append(QRect(start, y, x - start, 1));
        }
    }
    QRegion region;
    region.setRects(runs.constData(), int(runs.size()));
    QPainterPath path;
    path.addRegion(region);
    return path.simplified();
}
