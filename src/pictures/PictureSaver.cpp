/*
 * Encodes an edited picture in the format named by its file's suffix and replaces the file with
 * it. encode uses ImageMagick for GIF and PCX and a QImageWriter otherwise, then copies the
 * existing file's metadata into the new bytes through exiv2. save checks write permission, writes
 * the bytes to a hidden temporary file beside the target, syncs it, renames it over the target and
 * syncs the folder. Errors come back as message-table keys.
 */
#include "pictures/PictureSaver.h"

#include "pictures/ExifSession.h"
#include "pictures/MagickCodec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryFile>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exiv2/exiv2.hpp>

namespace {

const QString kWriteFailed = QStringLiteral("MSG0705");
const QString kReadOnly = QStringLiteral("MSG0706");
const QString kNoWriter = QStringLiteral("MSG0707");

// Aliases are folded (jpe and jfif to jpg, tif to tiff); any other suffix passes through
// lowercased, so "PNG" becomes "png".
QByteArray formatOf(const QString &path)
{
    QByteArray ext = QFileInfo(path).suffix().toLower().toLatin1();
    if (ext == "jpe" || ext == "jfif")
        ext = "jpg";
    if (ext == "tif")
        ext = "tiff";
    return ext;
}

// Copies the metadata of the file at source into the encoded picture.
QByteArray withMetadata(const QByteArray &encoded, const QString &source, const QSize &size)
{
    try {
        ExifSession::initialise();
        auto original = Exiv2::ImageFactory::open(source.toStdString());
        original->readMetadata();
        // When the source has no metadata at all, the encoded bytes return untouched and the
        // second parse is skipped.
        if (original->exifData().empty() && original->iptcData().empty()
            && original->xmpData().empty())
            return encoded;
        auto target = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte *>(encoded.constData()), long(encoded.size()));
        Exiv2::ExifData exif = original->exifData();
        if (!exif.empty()) {
            Exiv2::ExifThumb(exif).erase();
            // Orientation 1 means no turn, and the dimensions are set to the new pixels, so
            // readers neither turn nor size the picture by the old values.
            exif["Exif.Image.Orientation"] = uint16_t(1);
            exif["Exif.Photo.PixelXDimension"] = uint32_t(size.width());
            exif["Exif.Photo.PixelYDimension"] = uint32_t(size.height());
        }
        Exiv2::XmpData xmp = original->xmpData();
        if (!xmp.empty()) {
            xmp["Xmp.tiff.Orientation"] = uint16_t(1);
            xmp["Xmp.exif.PixelXDimension"] = uint32_t(size.width());
            xmp["Xmp.exif.PixelYDimension"] = uint32_t(size.height());
        }
        target->setExifData(exif);
        target->setIptcData(original->iptcData());
        target->setXmpData(xmp);
        target->writeMetadata();
        // writeMetadata rewrote target's in-memory io; it is reopened and read whole to obtain the
        // final bytes, and an empty read falls back to the plain encoding.
        Exiv2::BasicIo &io = target->io();
        io.open();
        QByteArray out(int(io.size()), '\0');
        io.read(reinterpret_cast<Exiv2::byte *>(out.data()), long(out.size()));
        io.close();
        return out.isEmpty() ? encoded : out;
    } catch (const std::exception &) {
        // A format exiv2 cannot write into (or no readable metadata):
        // the picture is saved without it.
        return encoded;
    }
}

} // namespace

QByteArray PictureSaver::encode(const QImage &image, const QString &path, QString *errorKey)
{
    const QByteArray format = formatOf(path);
    if (format == "gif" || format == "pcx") {
        // Qt has no writer for these.
        QString reason;
        const QByteArray bytes = MagickCodec::encode(image, format.toUpper().constData(), &reason);
        if (bytes.isEmpty())
            *errorKey = kWriteFailed;
        return bytes;
    }
    // A suffix Qt has no writer for, including no suffix at all, ends in kNoWriter.
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        *errorKey = kNoWriter;
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (format == "jpg" || format == "jpeg")
        writer.setQuality(90);
    // JPEG holds no alpha, so a picture with alpha is converted to RGB32 before writing.
    const QImage out = (format == "jpg" || format == "jpeg") && image.hasAlphaChannel()
        ? image.convertToFormat(QImage::Format_RGB32)
        : image;
    if (!writer.write(out)) {
        *errorKey = kWriteFailed;
        return {};
    }
    buffer.close();
    // Metadata is carried over only when a file already exists at path; a new file gets the bare
    // encoding.
    return QFileInfo::exists(path) ? withMetadata(bytes, path, image.size()) : bytes;
}

PictureSaver::Result PictureSaver::save(const QImage &image, const QString &path)
{
    Result r;
    const QFileInfo info(path);
    // Write bits, not access(): an administrator may write anywhere, yet a
    // file the user marked read-only stays untouched.
    const QFile::Permissions writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // A path that does not exist yet passes both checks and is created.
    if (info.exists() && (!info.isWritable() || !(info.permissions() & writable))) {
        r.errorKey = kReadOnly;
        return r;
    }
    const QByteArray bytes = encode(image, path, &r.errorKey);
    if (!r.ok())
        return r;
    QTemporaryFile temp(
        info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open() || temp.write(bytes) != bytes.size() || !temp.flush()
        || ::fsync(temp.handle()) != 0) {
        r.errorKey = kWriteFailed;
        return r;
    }
    // The replacement keeps the old file's permission bits instead of the temporary file's own.
    if (info.exists())
        temp.setPermissions(QFile(path).permissions());
    temp.close();
    if (::rename(QFile::encodeName(temp.fileName()).constData(),
            QFile::encodeName(info.absoluteFilePath()).constData())
        != 0) {
        r.errorKey = kWriteFailed;
        return r;
    }
    // Set only after the rename, so on every earlier failure QTemporaryFile deletes its file when
    // temp goes out of scope.
    temp.setAutoRemove(false);
    // The rename itself is made durable by syncing the folder.
    const int folder = ::open(
        QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened skips the sync; the save still counts as done.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    r.bytes = bytes.size();
    return r;
}
