/*
 * Reads and writes pictures for the transfer wizards. load tries Qt's readers and falls back to
 * Magick for PCX. encode picks a writer by extension: its own writers for CUR, EMF and WMF, Magick
 * for GIF and PCX, and Qt for the rest. save encodes the picture and hands the bytes to writeNew,
 * which writes a temporary file beside the target and renames it into place. On failure each
 * public call puts a reason in *error when error is given.
 */
#include "transfer/PictureFiles.h"

#include "pictures/MagickCodec.h"
#include "transfer/CurWriter.h"
#include "transfer/EmfWriter.h"
#include "transfer/WmfWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>

namespace {

QByteArray encodeWithQt(const QImage &picture, const char *format, QString *error)
{
    QByteArray bytes;
    // The writer encodes into memory, so callers get the bytes and decide how the file is written.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture)) {
        *error = writer.errorString();
        return {};
    }
    return bytes;
}

} // namespace

const QStringList &PictureFiles::types()
{
    static const QStringList list = { QStringLiteral("BMP"), QStringLiteral("CUR"),
        QStringLiteral("EMF"), QStringLiteral("GIF"), QStringLiteral("ICO"), QStringLiteral("JPG"),
        QStringLiteral("PNG"), QStringLiteral("PCX"), QStringLiteral("TIFF"),
        QStringLiteral("WMF") };
    return list;
}

QImage PictureFiles::load(const QString &path, QString *error)
{
    QString reason;
    QImageReader reader(path);
    // Auto transform is off, so pictures keep their stored orientation.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull()) {
        reason = reader.errorString();
        // Magick is tried only when pcxSize finds a valid size for the file.
        if (MagickCodec::pcxSize(path).isValid())
            image = MagickCodec::load(path, "PCX", &reason);
    }
    // An empty reason becomes a generic one, so a failed load always gives a reason text.
    if (image.isNull() && error)
        *error = reason.isEmpty() ? QStringLiteral("not a picture") : reason;
    return image;
}

QByteArray PictureFiles::encode(const QImage &picture, const QString &extension, QString *error)
{
    QString reason;
    QByteArray bytes;
    const QString ext = extension.toLower();
    if (picture.isNull())
        reason = QStringLiteral("no picture");
    else if (ext == QLatin1String("cur"))
        bytes = CurWriter::encode(picture);
    else if (ext == QLatin1String("emf"))
        bytes = EmfWriter::encode(picture);
    else if (ext == QLatin1String("wmf"))
        bytes = WmfWriter::encode(picture);
    else if (ext == QLatin1String("gif") || ext == QLatin1String("pcx"))
        bytes = MagickCodec::encode(picture, ext == QLatin1String("gif") ? "GIF" : "PCX", &reason);
    else if (ext == QLatin1String("ico")) {
        // Icons wider or taller than 256 are scaled to fit, keeping proportions, just as cursors
        // are: 512x128 becomes 256x64.
        const QImage icon
            = picture.width() > CurWriter::kMaxSide || picture.height() > CurWriter::kMaxSide
            ? picture.scaled(CurWriter::kMaxSide, CurWriter::kMaxSide, Qt::KeepAspectRatio,
                Qt::SmoothTransformation)
            : picture;
        bytes = encodeWithQt(icon, "ico", &reason);
    } else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        bytes = encodeWithQt(picture.convertToFormat(QImage::Format_RGB888), "jpeg", &reason);
    else if (QImageWriter::supportedImageFormats().contains(ext.toLatin1()))
        bytes = encodeWithQt(picture, ext.toLatin1().constData(), &reason);
    else
        reason = QStringLiteral("unknown picture type \"%1\"").arg(extension);
    // A writer that returned nothing without giving a reason gets a generic one naming the
    // upper-cased extension.
    if (bytes.isEmpty() && reason.isEmpty())
        reason = QStringLiteral("the picture cannot be written as %1").arg(extension.toUpper());
    if (bytes.isEmpty() && error)
        *error = reason;
    return bytes;
}

bool PictureFiles::save(const QImage &picture, const QString &target, QString *error)
{
    if (QFileInfo::exists(target)) {
        if (error)
            *error = QStringLiteral("the file exists");
        return false;
    }
    const QByteArray bytes = encode(picture, QFileInfo(target).suffix(), error);
    return !bytes.isEmpty() && writeNew(bytes, target, error);
}

bool PictureFiles::writeNew(const QByteArray &bytes, const QString &target, QString *error)
{
    const QFileInfo info(target);
    // The temporary file sits in the target's folder, so the rename stays within one file system.
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.fw-write-XXXXXX"));
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!temp.open())
        return fail(temp.errorString());
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        return fail(temp.errorString());
    temp.close();
    // rename() refuses an existing target.
    if (!QFile::rename(temp.fileName(), target))
        return fail(QStringLiteral("the file exists or cannot be made"));
    // After the rename the temporary name no longer exists, so auto-removal is turned off.
    temp.setAutoRemove(false);
    // Owner read-write and read-only for group and others replace the owner-only permissions
    // QTemporaryFile creates the file with.
    QFile::setPermissions(target,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::ReadOther);
    return true;
}
