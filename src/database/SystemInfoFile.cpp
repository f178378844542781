/*
 * Opens the system file in the program folder as a Database and accepts it only if it has a table
 * named "1" with Key and Value columns that can actually be read. Any failure closes the file,
 * keeps the detail in m_error and returns OpenResult's failure key; value() then looks up a single
 * Value by Key.
 */
#include "database/SystemInfoFile.h"

#include "database/CatalogueSchema.h"
#include "database/OpenResult.h"
#include "database/Statement.h"

#include <QDir>

QString SystemInfoFile::open(const QString &programFolder, const QString &password, FileKeys *keys)
{
    m_error.clear();
    const QString path = QDir(programFolder).filePath(CatalogueSchema::systemFileName());
    if (!m_db.open(path, password, keys)) {
        m_error = m_db.errorText();
        return OpenResult::failedToOpen();
    }
    // The layout is checked first, so a file of another kind is rejected before any query is run.
    const QStringList fields = m_db.fieldNames(QStringLiteral("1"));
    if (!fields.contains(QLatin1String("Key")) || !fields.contains(QLatin1String("Value"))) {
        m_error = QStringLiteral("%1: no table \"1\" with Key and Value").arg(path);
        m_db.close();
        return OpenResult::failedToOpen();
    }
    // Reading the row count forces a real read of the table, so a file whose data cannot be read
    // fails here even though open() succeeded.
    Statement probe(m_db, QStringLiteral("SELECT count(*) FROM \"1\""));
    if (!probe.step()) {
        m_error = m_db.errorText();
        m_db.close();
        return OpenResult::failedToOpen();
    }
    return QString();
}

QString SystemInfoFile::value(const QString &key)
{
    Statement st(m_db, QStringLiteral("SELECT Value FROM \"1\" WHERE Key = ?"));
    st.bind(1, key);
    // Only the first matching row is used. A missing key and a failed query both give an empty
    // string.
    return st.step() ? st.text(0) : QString();
}
