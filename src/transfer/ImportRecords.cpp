/*
 * Appends one library record for an imported video or picture to an open cursor. Both kinds share
 * an ID built from the import time and file, the row's date and time texts, the current video
 * category, a false status and the storage location. Each kind then adds its own size, dimensions,
 * description and encoded thumbnail before posting. A failed post is cancelled and reported as
 * false.
 */
#include "transfer/ImportRecords.h"

#include "capture/Thumbnail.h"
#include "capture/VideoRecordBook.h"
#include "database/Cursor.h"
#include "database/MediaLocation.h"
#include "transfer/TransferNames.h"

#include <QFileInfo>

namespace {

void setLocation(Cursor &c, const QString &file)
{
    const MediaLocation where = MediaLocation::of(file);
    c.setValue(QStringLiteral("DRIVE"), where.drive);
    c.setValue(QStringLiteral("DRIVETYPE"), where.driveType);
    // Volume name and disc serial are set only for drive types above 1; for 0 or 1 those fields
    // keep whatever the append gave them.
    if (where.driveType > 1) {
        c.setValue(QStringLiteral("VOL"), where.volume);
        c.setValue(QStringLiteral("DISCSN"), where.serial);
    }
}

void setCommon(Cursor &c, const ImportRow &row, const QString &file, const QDateTime &now)
{
    c.setValue(QStringLiteral("ID"), TransferNames::recordId(now, file));
    c.setValue(QStringLiteral("File"), file);
    c.setValue(QStringLiteral("Date"), row.date);
    c.setValue(QStringLiteral("Time"), row.time);
    c.setValue(QStringLiteral("Cat"), VideoRecordBook::category());
    c.setValue(QStringLiteral("Status"), false);
    setLocation(c, file);
}

// A failed post is cancelled so the half-filled record is discarded rather than left pending on
// the cursor.
bool post(Cursor &c)
{
    if (c.post())
        return true;
    c.cancel();
    return false;
}

} // namespace

QImage ImportRecords::thumbnail(const QImage &picture)
{
    // Thumbnails are fitted to 83x62, the size both record kinds store.
    return Thumbnail::scaled(picture, QSize(kThumbWidth, kThumbHeight));
}

bool ImportRecords::appendVideo(
    Cursor &videoLibrary, const ImportRow &row, const Video &video, const QDateTime &now)
{
    // A closed cursor gives false and is left untouched.
    if (!videoLibrary.isOpen())
        return false;
    videoLibrary.append();
    setCommon(videoLibrary, row, video.file, now);
    videoLibrary.setValue(QStringLiteral("Length"), video.length);
    videoLibrary.setValue(QStringLiteral("Size"), video.size);
    videoLibrary.setValue(QStringLiteral("Vx"), video.width);
    videoLibrary.setValue(QStringLiteral("Vy"), video.height);
    videoLibrary.setValue(QStringLiteral("Descp"), QStringLiteral("User imported Video"));
    videoLibrary.setValue(QStringLiteral("MinFrame"), Thumbnail::encoded(video.thumbnail));
    return post(videoLibrary);
}

bool ImportRecords::appendPicture(
    Cursor &pictureLibrary, const ImportRow &row, const Picture &picture, const QDateTime &now)
{
    if (!pictureLibrary.isOpen())
        return false;
    pictureLibrary.append();
    setCommon(pictureLibrary, row, picture.file, now);
    pictureLibrary.setValue(QStringLiteral("Name"), QFileInfo(picture.file).fileName());
    pictureLibrary.setValue(QStringLiteral("Size"), picture.size);
    pictureLibrary.setValue(QStringLiteral("Ix"), picture.width);
    pictureLibrary.setValue(QStringLiteral("Iy"), picture.height);
    pictureLibrary.setValue(QStringLiteral("Descp"), QStringLiteral("User imported Image"));
    pictureLibrary.setValue(QStringLiteral("Thumbnail"), Thumbnail::encoded(picture.thumbnail));
    return post(pictureLibrary);
}
