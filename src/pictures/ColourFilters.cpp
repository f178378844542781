/*
 * Implements the colour dialog's filters on QImage. Contrast, RGB and equalize first build
 * 256-entry lookup tables and then map every channel through them. Hue converts each pixel to HSV
 * or HSL and back. The user filter runs a 3 x 3 convolution with edge replication, and the
 * frequency filter blurs and keeps either the blur or the difference from it. Most passes hand a
 * row lambda to eachRow, and a false result from it gives a null image instead of a partly written
 * one.
 */
#include "pictures/ColourFilters.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int clamp255(double v)
{
    return std::clamp(int(std::lround(v)), 0, 255);
}

QRgb mapChannels(QRgb c, const std::array<uchar, 256> &r, const std::array<uchar, 256> &g,
    const std::array<uchar, 256> &b)
{
    return qRgba(r[qRed(c)], g[qGreen(c)], b[qBlue(c)], qAlpha(c));
}

} // namespace

QImage ContrastFilter::apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const
{
    std::array<uchar, 256> lut {};
    // Squaring (100 + contrast) / 100 gives factor 0 at -100, where all levels collapse to 128
    // plus brightness, 1 at 0 and 4 at 100.
    const double factor = std::pow((100.0 + contrast) / 100.0, 2.0);
    // For example, contrast 50 (factor 2.25) with brightness 0 takes level 200 to 72 * 2.25 + 128
    // = 290, clamped to 255; brightness 100 adds 255.
    for (int v = 0; v < 256; ++v)
        lut[size_t(v)] = uchar(clamp255((v - 128) * factor + 128 + brightness * 2.55));
    QImage out;
    const bool done = eachRow(in, out, p, c, [&](int, const QRgb *src, QRgb *dst) {
        for (int x = 0; x < out.width(); ++x)
            dst[x] = mapChannels(src[x], lut, lut, lut);
    });
    return done ? out : QImage();
}

QImage HueFilter::apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const
{
    QImage out;
    const bool done = eachRow(in, out, p, c, [&](int, const QRgb *src, QRgb *dst) {
        for (int x = 0; x < out.width(); ++x) {
            const QColor colour = QColor::fromRgba(src[x]);
            float h, s, v, a;
            if (lightness)
                colour.getHslF(&h, &s, &v, &a);
            else
                colour.getHsvF(&h, &s, &v, &a);
            // Qt reports hue -1 for achromatic colours, and those stay at hue 0. Other hues rotate
            // in degrees: 0.5 (180°) with hue 270 gives (180 + 270 + 360) mod 360 = 90, stored as
            // 0.25; the added 360 keeps the remainder positive.
            if (h >= 0)
                h = float(std::fmod(h * 360.0 + hue + 360.0, 360.0) / 360.0);
            else
                h = 0;
            s = std::clamp(s + saturation / 100.0f, 0.0f, 1.0f);
            v = std::clamp(v + value / 100.0f, 0.0f, 1.0f);
            dst[x]
                = (lightness ? QColor::fromHslF(h, s, v, a) : QColor::fromHsvF(h, s, v, a)).rgba();
        }
    });
    return done ? out : QImage();
}

QImage RgbFilter::apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const
{
    std::array<uchar, 256> r {}, g {}, b {};
    for (int v = 0; v < 256; ++v) {
        r[size_t(v)] = uchar(clamp255(v + red));
        g[size_t(v)] = uchar(clamp255(v + green));
        b[size_t(v)] = uchar(clamp255(v + blue));
    }
    QImage out;
    const bool done = eachRow(in, out, p, c, [&](int, const QRgb *src, QRgb *dst) {
        for (int x = 0; x < out.width(); ++x)
            dst[x] = mapChannels(src[x], r, g, b);
    });
    return done ? out : QImage();
}

QImage UserFilter::apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const
{
    const QImage src = working(in);
    const int w = src.width(), h = src.height();
    // A zero divisor counts as 1, so the raw kernel sum is used.
    const double div = divisor == 0 ? 1.0 : double(divisor);
    QImage out;
    const bool done = eachRow(src, out, p, c, [&](int y, const QRgb *, QRgb *dst) {
        const QRgb *rows[3];
        // Reads the rows above and below directly, clamping indices so the top and bottom rows
        // stand in for their missing neighbours.
        for (int k = -1; k <= 1; ++k)
            rows[k + 1]
                = reinterpret_cast<const QRgb *>(src.constScanLine(std::clamp(y + k, 0, h - 1)));
        for (int x = 0; x < w; ++x) {
            double r = 0, g = 0, b = 0;
            for (int ky = 0; ky < 3; ++ky) {
                for (int kx = 0; kx < 3; ++kx) {
                    const QRgb px = rows[ky][std::clamp(x + kx - 1, 0, w - 1)];
                    const int k = kernel[size_t(ky * 3 + kx)];
                    r += k * qRed(px);
                    g += k * qGreen(px);
                    b += k * qBlue(px);
                }
            }
            // For example, a kernel of all 1 with divisor 9 and bias 0 averages the 3 x 3 block;
            // alpha is not convolved but taken from the centre pixel.
            dst[x] = qRgba(clamp255(r / div + bias), clamp255(g / div + bias),
                clamp255(b / div + bias), qAlpha(rows[1][x]));
        }
    });
    return done ? out : QImage();
}

QImage EqualizeFilter::apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const
{
    const QImage src = working(in);
    // A non-null picture has at least one pixel, so every histogram has a non-zero bin for the
    // find_if below.
    if (src.isNull())
        return src;
    std::array<qint64, 256> hist[3] {};
    for (int y = 0; y < src.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            ++hist[0][size_t(qRed(line[x]))];
            ++hist[1][size_t(qGreen(line[x]))];
            ++hist[2][size_t(qBlue(line[x]))];
        }
    }
    std::array<uchar, 256> lut[3] {};
    const qint64 total = qint64(src.width()) * src.height();
    for (int ch = 0; ch < 3; ++ch) {
        qint64 sum = 0;
        const qint64 first
            = *std::find_if(hist[ch].begin(), hist[ch].end(), [](qint64 n) { return n > 0; });
        for (int v = 0; v < 256; ++v) {
            sum += hist[ch][size_t(v)];
            // For example, red levels 10, 10, 20, 30 give first 2 and total 4; 10 maps to 0, 20 to
            // 127.5 rounded to 128, and 30 to 255. If every pixel shares one level, total equals
            // first and the table stays the identity.
            lut[ch][size_t(v)] = total > first
                ? uchar(clamp255(double(sum - first) * 255.0 / double(total - first)))
                : uchar(v);
        }
    }
    QImage out;
    const bool done = eachRow(src, out, p, c, [&](int, const QRgb *s, QRgb *dst) {
        for (int x = 0; x < out.width(); ++x)
            dst[x] = mapChannels(s[x], lut[0], lut[1], lut[2]);
    });
    return done ? out : QImage();
}

QImage FrequencyFilter::blurred(const QImage &in, int radius, const std::atomic_bool &cancel)
{
    QImage img = working(in).convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    // Each line is copied here before blurring because the sliding sum writes results over pixels
    // it still has to read.
    std::vector<QRgb> buf(size_t(std::max(w, h)));
    // at(i, j) points to pixel j of line i, so one pass walks rows or, with swapped coordinates,
    // columns; cancel is checked once per line.
    auto pass = [&](int count, int length, auto at) {
        for (int i = 0; i < count; ++i) {
            if (cancel.load(std::memory_order_relaxed))
                return false;
            for (int j = 0; j < length; ++j)
                buf[size_t(j)] = *at(i, j);
            int sr = 0, sg = 0, sb = 0, sa = 0;
            const int span = 2 * radius + 1;
            // Primes the window for j = 0 with clamped indices, so pixels beyond the ends repeat
            // the edge pixel; averages truncate by integer division.
            for (int k = -radius; k <= radius; ++k) {
                const QRgb px = buf[size_t(std::clamp(k, 0, length - 1))];
                sr += qRed(px), sg += qGreen(px), sb += qBlue(px), sa += qAlpha(px);
            }
            for (int j = 0; j < length; ++j) {
                *at(i, j) = qRgba(sr / span, sg / span, sb / span, sa / span);
                // After pixel j is written the window slides: j - radius leaves and j + radius + 1
                // enters, so each pixel costs the same whatever the radius.
                const QRgb out = buf[size_t(std::clamp(j - radius, 0, length - 1))];
                const QRgb inPx = buf[size_t(std::clamp(j + radius + 1, 0, length - 1))];
                sr += qRed(inPx) - qRed(out), sg += qGreen(inPx) - qGreen(out);
                sb += qBlue(inPx) - qBlue(out), sa += qAlpha(inPx) - qAlpha(out);
            }
        }
        return true;
    };
    auto pixel = [&img](int y, int x) { return reinterpret_cast<QRgb *>(img.scanLine(y)) + x; };
    for (int round = 0; round < 3; ++round) {
        if (!pass(h, w, pixel) || !pass(w, h, [&](int x, int y) { return pixel(y, x); }))
            return QImage();
    }
    return img;
}

QImage FrequencyFilter::apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const
{
    const QImage low = blurred(in, std::max(1, radius), c);
    if (low.isNull())
        return QImage();
    if (!highPass) {
        // Low pass skips eachRow, so progress jumps straight to 100; the ARGB32 blur comes back as
        // RGB32 for input without alpha.
        if (p)
            p(100);
        return in.hasAlphaChannel() ? low : low.convertToFormat(QImage::Format_RGB32);
    }
    QImage out;
    // Source minus blur plus 128: flat areas become mid grey, and red 200 over a blurred 180 gives
    // 148.
    const bool done = eachRow(in, out, p, c, [&](int y, const QRgb *src, QRgb *dst) {
        const auto *l = reinterpret_cast<const QRgb *>(low.constScanLine(y));
        for (int x = 0; x < out.width(); ++x)
            dst[x] = qRgba(clamp255(qRed(src[x]) - qRed(l[x]) + 128),
                clamp255(qGreen(src[x]) - qGreen(l[x]) + 128),
                clamp255(qBlue(src[x]) - qBlue(l[x]) + 128), qAlpha(src[x]));
    });
    return done ? out : QImage();
}

void FrequencyFilter::scaleFor(double factor)
{
    // Radius 3 at factor 0.5 gives lround(1.5) = 2; the result never drops below 1.
    radius = std::max(1, int(std::lround(radius * factor)));
}
