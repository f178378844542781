#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Reading and writing picture files for the wizards. The format written is
// the one the target's extension names: BMP, ICO, JPG, PNG and TIFF through
// Qt, GIF and PCX through Magick++, CUR, EMF and WMF through our own writers.
// An existing target is never replaced.
class PictureFiles {
public:
    // The types the wizards offer, in their order.
    static const QStringList &types();

    // Null (with a reason) when the file is not a picture we can read.
    static QImage load(const QString &path, QString *error);
    // The encoded file for an extension ("" when the type is unknown or the
    // picture cannot be written in it).
    static QByteArray encode(const QImage &picture, const QString &extension, QString *error);
    // Writes beside the target and moves the file into place only when the
    // target does not exist.
    static bool save(const QImage &picture, const QString &target, QString *error);
    // Writes bytes to a new file, never replacing one.
    static bool writeNew(const QByteArray &bytes, const QString &target, QString *error);
};
