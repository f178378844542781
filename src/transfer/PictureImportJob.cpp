/*
 * Imports one picture from an import list in one of three modes. Convert loads the picture,
 * optionally resizes it and saves it under the target. Copy reads its size and thumbnail, then
 * copies the file, and a copy whose source is missing fails as CopyFailed. The remaining mode only
 * reads them and records the original path. run returns an outcome and reason on failure, or the
 * Picture fields a library record needs.
 */
#include "transfer/PictureImportJob.h"

#include "database/FileTransfer.h"
#include "database/TextForms.h"
#include "transfer/PictureFiles.h"
#include "transfer/TransferNames.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

// Size and thumbnail without decoding the whole picture where the format
// can scale while it reads (JPEG).
bool readThumbnail(const QString &path, ImportRecords::Picture &picture, QString *error)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    // reader.size reads only the header; where ScaledSize is supported, the decoder produces the
    // small image directly.
    const QSize size = reader.size();
    if (size.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        reader.setScaledSize(QSize(ImportRecords::kThumbWidth, ImportRecords::kThumbHeight));
        const QImage small = reader.read();
        if (!small.isNull()) {
            picture.width = size.width();
            picture.height = size.height();
            picture.thumbnail = ImportRecords::thumbnail(small);
            return true;
        }
    }
    // Formats that cannot scale while reading, or whose scaled read fails, are decoded in full,
    // which also reaches load's PCX fallback.
    const QImage full = PictureFiles::load(path, error);
    if (full.isNull())
        return false;
    picture.width = full.width();
    picture.height = full.height();
    picture.thumbnail = ImportRecords::thumbnail(full);
    return true;
}

} // namespace

QString PictureImportJob::targetSuffix(const ImportRow &row, const Options &options)
{
    // The target name is the source name with a leading tilde; its type changes only in Convert
    // mode with conversion switched on.
    const QString name = QLatin1Char('~') + row.name;
    if (options.mode == Mode::Convert && options.convert)
        return TransferNames::withType(name, options.type);
    return name;
}

PictureImportJob::Result PictureImportJob::run(
    const ImportRow &row, const Options &options, const QString &target)
{
    Result r;
    auto failed = [&r](Outcome outcome, const QString &reason) {
        r.outcome = outcome;
        r.reason = reason;
        return r;
    };
    if (options.mode == Mode::Convert) {
        QImage image = PictureFiles::load(row.fullName, &r.reason);
        if (image.isNull())
            return failed(Outcome::NotAPicture, r.reason);
        // Resizing sets exactly width x height and ignores proportions.
        if (options.resize)
            image = image.scaled(
                options.width, options.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!PictureFiles::save(image, target, &r.reason))
            return failed(Outcome::WriteFailed, r.reason);
        r.picture.file = target;
        r.picture.width = image.width();
        r.picture.height = image.height();
        r.picture.thumbnail = ImportRecords::thumbnail(image);
    } else {
        // Read first: a file that is not a picture is neither copied nor
        // recorded.
        if (!readThumbnail(row.fullName, r.picture, &r.reason))
            return failed(options.mode == Mode::Copy && !QFileInfo::exists(row.fullName)
                    ? Outcome::CopyFailed
                    : Outcome::NotAPicture,
                r.reason);
        // Outside Copy mode the record points at the original file.
        r.picture.file = row.fullName;
        if (options.mode == Mode::Copy) {
            if (!FileTransfer::copy(
                    row.fullName, target, &r.reason, {}, nullptr, FileTransfer::Durability::Cached))
                return failed(Outcome::CopyFailed, r.reason);
            r.picture.file = target;
        }
    }
    // The size text comes from the file the record points at: the saved or copied target, or the
    // original.
    r.picture.size = TextForms::sizeText(QFileInfo(r.picture.file).size());
    return r;
}
