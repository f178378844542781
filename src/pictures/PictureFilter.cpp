/*
 * Shared helpers for filters: a 32-bit working copy of the input, and a row loop that hands each
 * scan line of that copy and of a same-sized output to a callback, checking the cancel flag and
 * reporting progress.
 */
#include "pictures/PictureFilter.h"

QImage PictureFilter::working(const QImage &in)
{
    return in.format() == QImage::Format_ARGB32 || in.format() == QImage::Format_RGB32
        ? in
        : in.convertToFormat(in.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

bool PictureFilter::eachRow(const QImage &in, QImage &out, const Progress &progress,
    const std::atomic_bool &cancel, const std::function<void(int, const QRgb *, QRgb *)> &row)
{
    const QImage src = working(in);
    out = QImage(src.size(), src.format());
    const int h = src.height();
    int reported = -1;
    for (int y = 0; y < h; ++y) {
        if (cancel.load(std::memory_order_relaxed))
            return false;
        row(y, reinterpret_cast<const QRgb *>(src.constScanLine(y)),
            reinterpret_cast<QRgb *>(out.scanLine(y)));
        // With h = 3 the reports are 33, 66, 100; when h exceeds 100 the comparison skips the
        // repeated percentages.
        const int percent = int(qint64(y + 1) * 100 / h);
        if (progress && percent != reported) {
            reported = percent;
            progress(percent);
        }
    }
    return true;
}
