/*
 * Files a marked tape section in the video library as one new row. append checks that the cursor
 * is open, appends a row and fills every column from the two mark hints, the tape title, the time
 * and the thumbnail, then posts it. The video is not copied: the row names the video-tape location
 * and keeps the hints as its File text.
 */
#include "TapeRecordBook.h"

#include "capture/Thumbnail.h"
#include "database/Cursor.h"
#include "database/MediaLocation.h"

namespace taperecordbook {

QString fileText(const QString &markInHint, const QString &markOutHint)
{
    // With hints "A" and "B" this gives "VCR: A B"; empty hints still leave the prefix and the
    // single space.
    return QStringLiteral("VCR: ") + markInHint + QLatin1Char(' ') + markOutHint;
}

const QString &description()
{
    // Function-local static, so every call returns a reference to the same string.
    static const QString text
        = QStringLiteral("Source is a video tape or disc. Insert the tape into VCR to playback.");
    return text;
}

bool append(Cursor &videoLibrary, const QString &markInHint, const QString &markOutHint,
    const QString &tapeTitle, const QDateTime &when, const QImage &thumbnail)
{
    // A closed cursor gets nothing appended, and the call reports failure.
    if (!videoLibrary.isOpen())
        return false;
    const MediaLocation tape = MediaLocation::videoTape();
    videoLibrary.append();
    videoLibrary.setValue(QStringLiteral("ID"), QStringLiteral("VCR"));
    videoLibrary.setValue(QStringLiteral("File"), fileText(markInHint, markOutHint));
    videoLibrary.setValue(QStringLiteral("Vx"), 0);
    videoLibrary.setValue(QStringLiteral("Vy"), 0);
    videoLibrary.setValue(QStringLiteral("Descp"), description());
    videoLibrary.setValue(QStringLiteral("Date"), when.date());
    videoLibrary.setValue(QStringLiteral("Time"), when.time());
    videoLibrary.setValue(QStringLiteral("Status"), false);
    videoLibrary.setValue(QStringLiteral("Cat"), QStringLiteral(" INBOX"));
    videoLibrary.setValue(QStringLiteral("DRIVE"), tape.drive);
    videoLibrary.setValue(QStringLiteral("DRIVETYPE"), tape.driveType);
    videoLibrary.setValue(QStringLiteral("VOL"), tapeTitle);
    videoLibrary.setValue(QStringLiteral("DISCSN"), QString());
    videoLibrary.setValue(QStringLiteral("MinFrame"), Thumbnail::encoded(thumbnail));
    if (videoLibrary.post())
        return true;
    // Cancelling drops the appended row, so a failed post leaves no half-filled record in the
    // cursor.
    videoLibrary.cancel();
    return false;
}

} // namespace taperecordbook
