/*
 * Turns one frame into a stored picture in three steps, stopping at the first failure: the names
 * and day folder, then the JPEG file, then the library record. Failures come back in Result, with
 * errorKey for a day folder that cannot be made and errorText for anything else, so a caller
 * checks them in that order. The clock is read once per store, and the size set by
 * setThumbnailSize applies to later calls.
 */
#include "capture/FrameCapture.h"

#include "capture/CaptureNames.h"
#include "capture/Thumbnail.h"
#include "capture/VideoRecordBook.h"
#include "database/Cursor.h"
#include "database/MediaLocation.h"
#include "database/TextForms.h"

#include <QFileInfo>
#include <QImageWriter>

FrameCapture::FrameCapture(Cursor &pictureLibrary)
    : m_library(pictureLibrary)
    , m_clock(&QDateTime::currentDateTime)
    , m_thumbnailSize(Thumbnail::kLibrarySize)
{
}

bool FrameCapture::saveJpeg(const QImage &picture, const QString &file, QString *error)
{
    QImageWriter writer(file, "jpeg");
    writer.setQuality(100);
    writer.setProgressiveScanWrite(true);
    // The frame is converted to 24-bit RGB before writing, which drops any alpha channel.
    if (writer.write(picture.convertToFormat(QImage::Format_RGB888)))
        return true;
    if (error)
        *error = QStringLiteral("The picture could not be saved as \"%1\": %2")
                     .arg(file, writer.errorString());
    return false;
}

FrameCapture::Result FrameCapture::store(const QImage &frame, const QString &description,
    const QString &pictureFolder, const QString &category)
{
    Result r;
    if (frame.isNull()) {
        r.errorText = QStringLiteral("There is no picture to store.");
        return r;
    }
    // The names use the clock's time now; CaptureNames moves on to the next free second when the
    // JPG for this second already exists.
    const CaptureNames names = CaptureNames::frame(pictureFolder, m_clock());
    if (!names.makeDayFolder()) {
        r.errorKey = QStringLiteral("MSG0049");
        return r;
    }
    // On a write failure saveJpeg fills errorText itself, and file stays empty.
    if (!saveJpeg(frame, names.file, &r.errorText))
        return r;
    // From here the JPEG exists. A failed record still returns the file and thumbnail, but
    // errorText is set, so ok() is false even though the picture is on disk.
    r.file = names.file;
    r.thumbnail = Thumbnail::scaled(frame, m_thumbnailSize);
    if (!appendRecord(names, frame, r.thumbnail, description,
            category.isEmpty() ? VideoRecordBook::category() : category))
        r.errorText = QStringLiteral("The picture library could not store \"%1\": %2")
                          .arg(names.file, m_library.errorText());
    return r;
}

bool FrameCapture::appendRecord(const CaptureNames &names, const QImage &frame,
    const QImage &thumbnail, const QString &description, const QString &category)
{
    const QString &file = names.file;
    if (!m_library.isOpen())
        return false;
    const QFileInfo info(file);
    // Date and Time come from the saved file's modification time, not from the stamp, so they can
    // differ from the ID when the name moved on to a later second.
    const QDateTime modified = info.lastModified();
    const MediaLocation where = MediaLocation::of(file);
    m_library.append();
    m_library.setValue(QStringLiteral("ID"), names.stamp);
    m_library.setValue(QStringLiteral("File"), file);
    m_library.setValue(QStringLiteral("Name"), info.fileName());
    m_library.setValue(QStringLiteral("Size"), TextForms::sizeText(info.size()));
    m_library.setValue(QStringLiteral("Ix"), frame.width());
    m_library.setValue(QStringLiteral("Iy"), frame.height());
    m_library.setValue(QStringLiteral("Descp"), description);
    m_library.setValue(QStringLiteral("Date"), modified.date());
    m_library.setValue(QStringLiteral("Time"), modified.time());
    m_library.setValue(QStringLiteral("Cat"), category);
    m_library.setValue(QStringLiteral("Status"), false);
    m_library.setValue(QStringLiteral("DRIVE"), where.drive);
    m_library.setValue(QStringLiteral("DRIVETYPE"), where.driveType);
    // VOL and DISCSN are set only for drive types above 1.
    if (where.driveType > 1) {
        m_library.setValue(QStringLiteral("VOL"), where.volume);
        m_library.setValue(QStringLiteral("DISCSN"), where.serial);
    }
    m_library.setValue(QStringLiteral("Thumbnail"), Thumbnail::encoded(thumbnail));
    if (m_library.post())
        return true;
    // A failed post is cancelled, which drops the unposted record from the cursor.
    m_library.cancel();
    return false;
}
