#include "pictures/scan/ScanFiler.h"

#include "capture/CaptureNames.h"
#include "capture/FrameCapture.h"
#include "capture/Thumbnail.h"
#include "database/Cursor.h"
#include "database/MediaLocation.h"
#include "database/Statement.h"
#include "database/TextForms.h"

#include <QFileInfo>

ScanFiler::ScanFiler(Cursor &pictureLibrary)
    : m_library(pictureLibrary)
    , m_clock(&QDateTime::currentDateTime)
    , m_thumbnailSize(Thumbnail::kLibrarySize)
{
}

ScanFiler::Result ScanFiler::file(const QImage &page, const QString &pictureFolder,
    const QString &description, const QString &category)
{
    Result r;
    if (page.isNull()) {
        r.errorText = QStringLiteral("There is no scanned picture to store.");
        return r;
    }
    const CaptureNames names = CaptureNames::frame(pictureFolder, m_clock());
    if (!names.makeDayFolder()) {
        r.errorKey = QStringLiteral("MSG0049");
        return r;
    }
    if (!FrameCapture::saveJpeg(page, names.file, &r.errorText))
        return r;
    r.file = names.file;
    if (!appendRecord(names.stamp, names.file, page, description, category)) {
        r.errorText = QStringLiteral("The picture library could not store \"%1\": %2")
                          .arg(names.file, m_library.errorText());
        return r;
    }
    // The page may not show the new record; its key comes from the database.
    Statement last(m_library.database(), QStringLiteral("SELECT last_insert_rowid()"));
    r.key = last.step() ? last.integer(0) : -1;
    return r;
}

bool ScanFiler::appendRecord(const QString &id, const QString &file, const QImage &page,
    const QString &description, const QString &category)
{
    if (!m_library.isOpen())
        return false;
    const QFileInfo info(file);
    const QDateTime modified = info.lastModified();
    const MediaLocation where = MediaLocation::of(file);
    m_library.append();
    m_library.setValue(QStringLiteral("ID"), id);
    m_library.setValue(QStringLiteral("File"), file);
    m_library.setValue(QStringLiteral("Name"), info.fileName());
    m_library.setValue(QStringLiteral("Size"), TextForms::sizeText(info.size()));
    m_library.setValue(QStringLiteral("Ix"), page.width());
    m_library.setValue(QStringLiteral("Iy"), page.height());
    m_library.setValue(QStringLiteral("Descp"), description);
    m_library.setValue(QStringLiteral("Date"), modified.date());
    m_library.setValue(QStringLiteral("Time"), modified.time());
    m_library.setValue(QStringLiteral("Cat"), category);
    m_library.setValue(QStringLiteral("Status"), false);
    m_library.setValue(QStringLiteral("DRIVE"), where.drive);
    m_library.setValue(QStringLiteral("DRIVETYPE"), where.driveType);
    if (where.driveType > 1) {
        m_library.setValue(QStringLiteral("VOL"), where.volume);
        m_library.setValue(QStringLiteral("DISCSN"), where.serial);
    }
    m_library.setValue(
        QStringLiteral("Thumbnail"), Thumbnail::encoded(Thumbnail::scaled(page, m_thumbnailSize)));
    if (m_library.post())
        return true;
    m_library.cancel();
    return false;
}
