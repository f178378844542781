/*
 * Stores a scanned page through FrameCapture, which writes the picture file and its record, and
 * copies its errors and file name into a Result. The new record's key is then read from the same
 * database with last_insert_rowid. A null page fails before anything is written.
 */
#include "pictures/scan/ScanFiler.h"

#include "database/Cursor.h"
#include "database/Statement.h"

ScanFiler::ScanFiler(Cursor &pictureLibrary)
    : m_library(pictureLibrary)
    , m_capture(pictureLibrary)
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
    const FrameCapture::Result stored = m_capture.store(page, description, pictureFolder, category);
    r.errorKey = stored.errorKey;
    r.errorText = stored.errorText;
    r.file = stored.file;
    if (!r.ok())
        return r;
    // The page may not show the new record; its key comes from the database.
    Statement last(m_library.database(), QStringLiteral("SELECT last_insert_rowid()"));
    // The key stays -1 when the query yields no row.
    r.key = last.step() ? last.integer(0) : -1;
    return r;
}
