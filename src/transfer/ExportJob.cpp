/*
 * Carries out one entry of an export list. Row is read from a list record, target builds the
 * destination path and resized computes the new picture size. run then either copies the file or
 * loads, resizes and saves it as a picture. run returns message keys for the start and the status
 * of the entry plus a reason text, and leaves showing them to the caller.
 */
#include "transfer/ExportJob.h"

#include "database/FileTransfer.h"
#include "transfer/PictureFiles.h"
#include "transfer/TransferNames.h"

#include <QFileInfo>
#include <QImage>

ExportJob::Row ExportJob::Row::fromRecord(const QVariantMap &fields)
{
    return { fields.value(QStringLiteral("Name")).toString(),
        fields.value(QStringLiteral("FullName")).toString(),
        fields.value(QStringLiteral("Destination")).toString() };
}

QSize ExportJob::resized(QSize source, const Options &options)
{
    if (!options.resize || source.isEmpty())
        return source;
    if (options.restrictWidth && options.restrictHeight)
        return { std::max(1, options.width), std::max(1, options.height) };
    if (options.restrictHeight) {
        const int h = std::max(1, options.height);
        // The width scales by the same ratio: a 1000x500 picture restricted to height 100 gets
        // width 200. The qint64 product cannot overflow for large sides.
        return { int(std::max<qint64>(1, qint64(source.width()) * h / source.height())), h };
    }
    if (options.restrictWidth) {
        const int w = std::max(1, options.width);
        return { w, int(std::max<qint64>(1, qint64(source.height()) * w / source.width())) };
    }
    return source;
}

QString ExportJob::target(const Row &row, const Options &options)
{
    QString folder = row.destination;
    // A slash is added only when it is missing, so destinations "/out" and "/out/" give the same
    // path.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QString name = row.name;
    if (options.convert && options.changeType)
        name = TransferNames::withType(name, options.type);
    return folder + name;
}

ExportJob::Result ExportJob::run(const Row &row, const Options &options)
{
    Result r;
    const QString to = target(row, options);
    if (!options.convert) {
        r.startKey = QStringLiteral("MSG0074");
        r.statusKey = FileTransfer::copy(row.fullName, to, &r.reason, {}, nullptr,
                          FileTransfer::Durability::Cached)
            ? QStringLiteral("MSG0076")
            : QStringLiteral("MSG0075");
        return r;
    }
    r.startKey = QStringLiteral("MSG0814");
    // An existing target is reported before any decoding; save checks again before it writes.
    if (QFileInfo::exists(to)) {
        r.statusKey = QStringLiteral("MSG0075");
        r.reason = QStringLiteral("%1 exists").arg(to);
        return r;
    }
    QImage picture = PictureFiles::load(row.fullName, &r.reason);
    if (picture.isNull()) {
        r.statusKey = QStringLiteral("MSG0810");
        return r;
    }
    const QSize size = resized(picture.size(), options);
    if (size != picture.size())
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    r.statusKey = PictureFiles::save(picture, to, &r.reason) ? QStringLiteral("MSG0076")
                                                             : QStringLiteral("MSG0811");
    return r;
}
