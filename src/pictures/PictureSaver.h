#pragma once

#include <QImage>
#include <QString>

// Writes an edited picture over its file without ever leaving a half
// written file: the picture goes to a temporary file in the same folder,
// is synced to disk and then renamed over the original. The original's
// EXIF, IPTC and XMP travel along (pixel size and orientation updated to
// the new pixels, the stale embedded preview dropped).
class PictureSaver {
public:
    struct Result {
        QString errorKey; // empty on success
        qint64 bytes = 0; // the new file's size
        bool ok() const { return errorKey.isEmpty(); }
    };
    static Result save(const QImage &image, const QString &path);

    // The encoded picture in the format of the file name's extension,
    // with the metadata of sourcePath carried over ("" = none).
    static QByteArray encode(const QImage &image, const QString &path, QString *errorKey);
};
