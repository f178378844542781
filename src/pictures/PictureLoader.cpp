/*
 * Checks a picture file and then decodes it, with Qt's readers or, for PCX, ImageMagick.
 * readHeader stops at the first failed check and fills an error key. load runs readHeader first,
 * decodes only when it passes, and can shrink the result to fit reduceTo.
 */
#include "pictures/PictureLoader.h"

#include "pictures/MagickCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

const QString kMissing = QStringLiteral("MSG0701");
const QString kNotPicture = QStringLiteral("MSG0702");
const QString kTooLarge = QStringLiteral("MSG0703");
const QString kDamaged = QStringLiteral("MSG0704");

// A JPEG cut short lacks its end marker; the decoder would fill the rest
// with grey and call it a success.
bool jpegEndsProperly(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the last 4 KB are searched for the marker; a shorter file is read whole.
    const qint64 tail = qMin<qint64>(file.size(), 4096);
    file.seek(file.size() - tail);
    return file.read(tail).contains(QByteArray("\xFF\xD9", 2));
}

} // namespace

PictureLoader::Header PictureLoader::readHeader(const QString &path)
{
    Header h;
    const QFileInfo info(path);
    if (!info.isFile()) {
        h.errorKey = kMissing;
        return h;
    }
    if (info.size() == 0) {
        h.errorKey = kNotPicture;
        return h;
    }
    QImageReader reader(path);
    // The format comes from the bytes, not the suffix, so a misnamed file is still read as what it
    // is.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        // PCX, which Qt does not read: its header gives the size.
        h.size = MagickCodec::pcxSize(path);
        if (!h.size.isValid()) {
            h.errorKey = kNotPicture;
            return h;
        }
        h.format = "pcx";
        // The product is taken in qint64: 50000 x 50000 = 2,500,000,000 would overflow int, and it
        // is refused here.
        if (qint64(h.size.width()) * h.size.height() > MaxPixels)
            h.errorKey = kTooLarge;
        return h;
    }
    h.format = reader.format();
    if (h.format == "jpeg" && !jpegEndsProperly(path)) {
        h.errorKey = kDamaged;
        return h;
    }
    h.size = reader.size();
    if (!h.size.isValid()) {
        h.errorKey = kDamaged;
        return h;
    }
    if (qint64(h.size.width()) * h.size.height() > MaxPixels) {
        h.errorKey = kTooLarge;
        return h;
    }
    const QImage::Format f = reader.imageFormat();
    // The reader's pixel format is probed by building a 1x1 image in it and asking that image
    // about alpha.
    h.hasAlpha = f != QImage::Format_Invalid && QImage(1, 1, f).hasAlphaChannel();
    return h;
}

namespace {

PictureLoader::Result loadPcx(const QString &path, const QSize &reduceTo, PictureLoader::Result r)
{
    QString reason;
    QImage image = MagickCodec::load(path, "PCX", &reason);
    if (image.isNull()) {
        r.errorKey = kDamaged;
        return r;
    }
    r.fullSize = image.size();
    // Only shrinks: a picture already within reduceTo keeps its size. Unlike load's reader path,
    // the PCX is decoded whole and scaled afterwards.
    if (reduceTo.isValid()
        && (image.width() > reduceTo.width() || image.height() > reduceTo.height()))
        image = image.scaled(reduceTo, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    r.image = std::move(image);
    return r;
}

} // namespace

PictureLoader::Result PictureLoader::load(const QString &path, const QSize &reduceTo)
{
    Result r;
    const Header h = readHeader(path);
    if (!h.errorKey.isEmpty()) {
        r.errorKey = h.errorKey;
        return r;
    }
    r.fullSize = h.size;
    if (h.format == "pcx")
        return loadPcx(path, reduceTo, std::move(r));
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // Qt's own guard, in MB, a little above our pixel limit.
    QImageReader::setAllocationLimit(int(MaxPixels * 4 / (1024 * 1024)) + 64);
    if (reduceTo.isValid()
        && (h.size.width() > reduceTo.width() || h.size.height() > reduceTo.height()))
        reader.setScaledSize(h.size.scaled(reduceTo, Qt::KeepAspectRatio));
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        r.errorKey = kDamaged;
        return r;
    }
    // A transformed picture (EXIF orientation) reports its turned size.
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        r.fullSize.transpose();
    r.image = std::move(image);
    return r;
}
