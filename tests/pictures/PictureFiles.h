#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>

namespace Exiv2 {
class ExifData;
}

// Picture files made at test time: plain pictures, EXIF written with
// exiv2, and the damaged files the viewer must refuse.
namespace picturefiles {

// A picture with four coloured quarters (red, green / blue, white), so
// mirrors and turns can be told apart.
QImage quarters(int width, int height, bool alpha = false);
bool save(const QImage &image, const QString &path, int quality = 90);
void writeExif(const QString &path, const std::function<void(Exiv2::ExifData &)> &fill);
QString exifText(const QString &path, const char *key);

// Damaged files.
bool truncatedJpeg(const QString &path);
bool pngWithBadCrc(const QString &path);
bool pngClaiming(const QString &path, quint32 width, quint32 height);
bool textFile(const QString &path, const QByteArray &bytes);

QByteArray readAll(const QString &path);

} // namespace picturefiles
