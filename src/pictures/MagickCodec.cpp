/*
 * Reads and writes picture formats through Magick++, converting to and from 24-bit RGB QImages, so
 * alpha is not carried. load and encode start Magick once through startMagick and, on failure, put
 * the exception text in *error and return an empty result. pcxSize reads only the file header.
 */
#include "pictures/MagickCodec.h"

#include <QFile>

#include <Magick++.h>

#include <mutex>

namespace {

void startMagick()
{
    static std::once_flag once;
    std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
}

} // namespace

QImage MagickCodec::load(const QString &path, const char *format, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    startMagick();
    try {
        Magick::Image image;
        image.magick(format);
        image.read(Magick::Blob(bytes.constData(), size_t(bytes.size())));
        const int w = int(image.columns());
        const int h = int(image.rows());
        QImage out(w, h, QImage::Format_RGB888);
        // Written one scan line at a time because QImage pads each RGB888 line to a multiple of 4
        // bytes.
        for (int y = 0; y < h; ++y)
            image.write(0, y, size_t(w), 1, "RGB", Magick::CharPixel, out.scanLine(y));
        return out;
    } catch (const std::exception &e) {
        *error = QString::fromLocal8Bit(e.what());
        return {};
    }
}

QByteArray MagickCodec::encode(const QImage &picture, const char *format, QString *error)
{
    startMagick();
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray tight;
    // Magick expects tightly packed rows, so the padding is dropped: width 3 keeps 9 bytes of each
    // 12-byte line.
    tight.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y)
        tight.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
    try {
        Magick::Image image(
            size_t(rgb.width()), size_t(rgb.height()), "RGB", Magick::CharPixel, tight.constData());
        image.magick(format);
        Magick::Blob blob;
        image.write(&blob);
        return QByteArray(static_cast<const char *>(blob.data()), qsizetype(blob.length()));
    } catch (const std::exception &e) {
        *error = QString::fromLocal8Bit(e.what());
        return {};
    }
}

QSize MagickCodec::pcxSize(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(12);
    if (head.size() < 12 || head[0] != char(0x0A) || uchar(head[1]) > 5 || head[2] != 1)
        return {};
    const auto word
        = [&head](int at) { return int(uchar(head[at])) | int(uchar(head[at + 1])) << 8; };
    // Each pair of 16-bit little-endian words is an inclusive start and end, so 0 .. 639 is 640
    // pixels; a non-positive size gives an invalid QSize.
    const int width = word(8) - word(4) + 1;
    const int height = word(10) - word(6) + 1;
    return width > 0 && height > 0 ? QSize(width, height) : QSize();
}
