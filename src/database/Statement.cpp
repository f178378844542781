/*
 * Wraps one prepared SQLite statement on a Database's connection. The constructor prepares the
 * SQL, or records the reason for failure in the Database and sets m_failed. bind() and bindAll()
 * attach positional values. step() walks the rows, run() drains them, and the column readers read
 * the current row. reset() rewinds the statement for another run.
 */
#include "database/Statement.h"

#include "database/Database.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

Statement::Statement(Database &db, const QString &sql)
    : m_db(db)
{
    if (!db.isOpen()) {
        db.setError(QStringLiteral("database is not open"));
        m_failed = true;
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    // On a prepare error m_stmt is forced back to null. With a null m_stmt, isValid() is false and
    // step() and bind() do nothing.
    if (sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr)
        != SQLITE_OK) {
        db.setError(QString::fromUtf8(sqlite3_errmsg(db.handle())));
        m_stmt = nullptr;
        m_failed = true;
    }
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant &value)
{
    if (!m_stmt)
        return;
    // A null QString or QByteArray does not bind NULL here; it goes on to the text or blob branch
    // below.
    if (value.isNull() && value.typeId() != QMetaType::QString
        && value.typeId() != QMetaType::QByteArray) {
        sqlite3_bind_null(m_stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray data = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because the local
        // QByteArray is gone once the case ends.
        sqlite3_bind_blob64(
            m_stmt, index, data.constData(), sqlite3_uint64(data.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::Bool:
        sqlite3_bind_int(m_stmt, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    default: {
        // Any other type, QString included, is stored as its toString() text in UTF-8.
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text64(m_stmt, index, text.constData(), sqlite3_uint64(text.size()),
            SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
}

void Statement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

bool Statement::step()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // SQLITE_DONE ends the rows without failure. Every other code sets m_failed and copies the
    // connection's message into the Database.
    if (rc != SQLITE_DONE) {
        m_failed = true;
        m_db.setError(QString::fromUtf8(sqlite3_errmsg(m_db.handle())));
    }
    return false;
}

bool Statement::run()
{
    // Rows are discarded. The result is false only if a step failed, or if preparing failed, since
    // the constructor already set m_failed.
    while (step()) { }
    return !m_failed;
}

void Statement::reset()
{
    if (!m_stmt)
        return;
    // Rewinds the statement so it can run again and clears the failure flag; bound values are not
    // cleared by sqlite3_reset.
    sqlite3_reset(m_stmt);
    m_failed = false;
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QVariant Statement::value(int column) const
{
    // Maps the column's storage class to a QVariant: integers become qlonglong and NULL becomes an
    // invalid QVariant. Like the other readers, it assumes step() has just returned true.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(text(column));
    case SQLITE_BLOB:
        return QVariant(blob(column));
    default:
        return QVariant();
    }
}

QString Statement::text(int column) const
{
    // sqlite3_column_text is called before sqlite3_column_bytes so the byte count matches the
    // UTF-8 text that was fetched.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QByteArray Statement::blob(int column) const
{
    const void *data = sqlite3_column_blob(m_stmt, column);
    return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, column));
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}
