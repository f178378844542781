/*
 * Makes the picture files the tests read and the damaged files they must refuse. Each damaged-file
 * maker first saves a good picture with save and reads its bytes back with readAll. It then
 * rewrites them through the local write and returns false as soon as any step fails. writeExif and
 * exifText reach the EXIF data through exiv2.
 */
#include "PictureFiles.h"

#include <QFile>
#include <QPainter>

#include <exiv2/exiv2.hpp>

namespace picturefiles {

QImage quarters(int width, int height, bool alpha)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QPainter p(&image);
    // Odd sizes give the spare column or row to the right and bottom quarters: a width of 5 makes
    // hw 2 and the right quarters 3 wide, and the four rectangles together cover every pixel.
    const int hw = width / 2, hh = height / 2;
    p.fillRect(0, 0, hw, hh, Qt::red);
    p.fillRect(hw, 0, width - hw, hh, Qt::green);
    p.fillRect(0, hh, hw, height - hh, Qt::blue);
    p.fillRect(hw, hh, width - hw, height - hh, alpha ? QColor(255, 255, 255, 0) : Qt::white);
    return image;
}

bool save(const QImage &image, const QString &path, int quality)
{
    return image.save(path, nullptr, quality);
}

void writeExif(const QString &path, const std::function<void(Exiv2::ExifData &)> &fill)
{
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    // The file's existing EXIF is read first, so fill only adds to it or changes it; exiv2 errors
    // are not caught here and reach the caller.
    image->readMetadata();
    Exiv2::ExifData data = image->exifData();
    fill(data);
    image->setExifData(data);
    image->writeMetadata();
}

QString exifText(const QString &path, const char *key)
{
    try {
        auto image = Exiv2::ImageFactory::open(path.toStdString());
        image->readMetadata();
        const auto it = image->exifData().findKey(Exiv2::ExifKey(key));
        return it == image->exifData().end() ? QString() : QString::fromStdString(it->toString());
    } catch (const std::exception &) {
        return QString();
    }
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

static bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool truncatedJpeg(const QString &path)
{
    QImage noise(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x * y) % 256));
    if (!save(noise, path))
        return false;
    const QByteArray all = readAll(path);
    // Keeping the first half of the bytes ends the file in the middle of its image data.
    return write(path, all.left(all.size() / 2));
}

bool pngWithBadCrc(const QString &path)
{
    if (!save(quarters(64, 64), path))
        return false;
    QByteArray all = readAll(path);
    const int idat = all.indexOf("IDAT");
    if (idat < 0)
        return false;
    // The four bytes before the chunk type hold its big-endian data length; the data starts at
    // idat + 4 and the CRC follows at idat + 4 + length.
    const quint32 length = (quint8(all[idat - 4]) << 24) | (quint8(all[idat - 3]) << 16)
        | (quint8(all[idat - 2]) << 8) | quint8(all[idat - 1]);
    // XOR with 0x5A always changes the byte, so the stored CRC can no longer match the chunk.
    all[idat + 4 + int(length)] = char(all[idat + 4 + int(length)] ^ 0x5A); // first CRC byte
    return write(path, all);
}

static quint32 crc32(const QByteArray &data)
{
    // Bitwise CRC-32 as used by PNG chunks: 0u - (crc & 1u) is all ones when the low bit is set
    // and zero otherwise, so the polynomial is XORed in only then.
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

bool pngClaiming(const QString &path, quint32 width, quint32 height)
{
    if (!save(quarters(8, 8), path))
        return false;
    QByteArray all = readAll(path);
    // IHDR data starts after the signature (8), length (4) and type (4).
    auto put = [&all](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            all[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    put(16, width);
    put(20, height);
    // The CRC covers the chunk type and the 13 data bytes, offsets 12 to 28, and is stored right
    // after them at 29, so the file stays well formed apart from the size it claims.
    put(8 + 4 + 4 + 13, crc32(all.mid(12, 4 + 13)));
    return write(path, all);
}

bool textFile(const QString &path, const QByteArray &bytes)
{
    return write(path, bytes);
}

} // namespace picturefiles
