/*
 * Writes a recording's video library record in two steps. append() adds the record through the
 * page cursor when the file starts. finish() later finds it by ID through the scratch cursor, then
 * either stores the length and size or deletes the record. Until finish() succeeds, the record's
 * Length stays empty, and RecordingRecovery::unfinished() uses that empty Length to find records
 * left behind.
 */
#include "capture/VideoRecordBook.h"

#include "capture/Thumbnail.h"
#include "database/Cursor.h"
#include "database/MediaLocation.h"
#include "database/TextForms.h"

#include <QFileInfo>

const QString &VideoRecordBook::category()
{
    static const QString inbox = QStringLiteral(" INBOX");
    return inbox;
}

const QString &VideoRecordBook::description()
{
    static const QString text = QStringLiteral("Captured Video File");
    return text;
}

bool VideoRecordBook::append(Cursor &videoLibrary, const Start &start)
{
    if (!videoLibrary.isOpen())
        return false;
    const MediaLocation where = MediaLocation::of(start.file);
    videoLibrary.append();
    videoLibrary.setValue(QStringLiteral("ID"), start.id);
    videoLibrary.setValue(QStringLiteral("File"), start.file);
    videoLibrary.setValue(QStringLiteral("Vx"), start.width);
    videoLibrary.setValue(QStringLiteral("Vy"), start.height);
    videoLibrary.setValue(QStringLiteral("Descp"), description());
    videoLibrary.setValue(QStringLiteral("Date"), start.started.date());
    videoLibrary.setValue(QStringLiteral("Time"), start.started.time());
    videoLibrary.setValue(QStringLiteral("Status"), false);
    videoLibrary.setValue(QStringLiteral("Cat"), category());
    videoLibrary.setValue(QStringLiteral("DRIVE"), where.drive);
    videoLibrary.setValue(QStringLiteral("DRIVETYPE"), where.driveType);
    // The volume name and serial are stored only for drive types above 1; other records leave
    // those fields unset here.
    if (where.driveType > 1) {
        videoLibrary.setValue(QStringLiteral("VOL"), where.volume);
        videoLibrary.setValue(QStringLiteral("DISCSN"), where.serial);
    }
    videoLibrary.setValue(QStringLiteral("MinFrame"), Thumbnail::encoded(start.thumbnail));
    // On a failed post the append is cancelled, so the cursor is not left holding a half-written
    // record.
    if (videoLibrary.post())
        return true;
    videoLibrary.cancel();
    return false;
}

VideoRecordBook::Finish VideoRecordBook::finish(
    Cursor &scratch, Cursor &videoLibrary, const QString &id, const QString &lengthText)
{
    scratch.close();
    scratch.setTableName(QStringLiteral("V_Lib"));
    scratch.setFilter({});
    scratch.setPartialMatch(false);
    // The result stays Failed for an empty ID or a cursor that will not open, and becomes NotFound
    // once the table is open. Only a successful post or delete turns it into Updated or Removed.
    Finish result = Finish::Failed;
    if (!id.isEmpty() && scratch.open()) {
        result = Finish::NotFound;
        if (scratch.locate(QStringLiteral("ID"), id)) {
            const QFileInfo file(scratch.value(QStringLiteral("File")).toString());
            if (file.exists()) {
                scratch.edit();
                scratch.setValue(QStringLiteral("Length"), lengthText);
                scratch.setValue(QStringLiteral("Size"), TextForms::sizeText(file.size()));
                result = scratch.post() ? Finish::Updated : Finish::Failed;
                if (result == Finish::Failed)
                    scratch.cancel();
            } else {
                result = scratch.remove() ? Finish::Removed : Finish::Failed;
            }
        }
    }
    // The scratch cursor is closed on every path, and the page cursor is refreshed so it shows the
    // change.
    scratch.close();
    if (videoLibrary.isOpen())
        videoLibrary.refresh();
    return result;
}
