#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Reads picture files for the viewer with the checks a file from elsewhere
// needs: a damaged or truncated file, a file that is not a picture, and a
// picture too large to hold in memory (a decompression bomb) end in an
// error key of the message table instead of a crash or a half picture.
class PictureLoader {
public:
    // Pictures above this many pixels are refused (about 400 MB as RGBA).
    static constexpr qint64 MaxPixels = 100'000'000;

    struct Header {
        QSize size;
        QByteArray format;
        bool hasAlpha = false;
        QString errorKey; // empty when the header is readable
    };
    struct Result {
        QImage image;
        QSize fullSize; // the file's own size (image may be a reduced copy)
        QString errorKey;
        bool ok() const { return errorKey.isEmpty(); }
    };

    static Header readHeader(const QString &path);
    // Decodes the file; with a valid reduceTo, a copy no larger than that
    // (decoded reduced where the format allows, much faster for JPEG).
    static Result load(const QString &path, const QSize &reduceTo = QSize());
};
