#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures in formats Qt cannot read or write (PCX; GIF for writing), through
// ImageMagick. The bytes go to it with the format named, so a file's name is
// never interpreted.
class MagickCodec {
public:
    // format: an ImageMagick format name ("PCX", "GIF").
    static QImage load(const QString &path, const char *format, QString *error);
    static QByteArray encode(const QImage &picture, const char *format, QString *error);
    // The pixel size a PCX file's header gives, or an invalid size when the
    // file does not start like a PCX picture.
    static QSize pcxSize(const QString &path);
};
