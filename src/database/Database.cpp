#include "database/Database.h"

#include "core/PrivateFiles.h"
#include "database/FileKey.h"
#include "database/FileKeys.h"
#include "database/Statement.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <cstring>
#include <utility>

#define SQLITE_HAS_CODEC 1
#include <openssl/crypto.h>
#include <sqlite3.h>

namespace {
// Bounded wait when another connection holds a lock.
constexpr int kBusyTimeoutMs = 5000;

// Whether the engine derives file keys with the settings FileKey knows
// (the 3.x releases); asked once per process.
bool engineKeysLikeFileKey()
{
    static const bool same = [] {
        sqlite3 *db = nullptr;
        bool result = false;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK
                && sqlite3_step(st) == SQLITE_ROW) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
                result = text && std::strncmp(text, "3.", 2) == 0;
            }
            sqlite3_finalize(st);
        }
        sqlite3_close_v2(db);
        return result;
    }();
    return same;
}

} // namespace

Database::~Database()
{
    close();
}

bool Database::open(const QString &fileName, const QString &password, FileKeys *keys)
{
    close();
    const QFileInfo info(fileName);
    if (!info.isFile()) {
        m_error = QStringLiteral("%1: file not found").arg(fileName);
        return false;
    }
    if (info.size() == 0) {
        m_error = QStringLiteral("%1: file is empty").arg(fileName);
        return false;
    }
    m_error.clear();
    // The key is derived here (see FileKey); should it not open the file (a
    // file made with other settings), the engine derives the key from the
    // password as usual.
    if (engineKeysLikeFileKey()) {
        QByteArray rawKey = keys && keys->isFor(password)
            ? keys->rawKeyFor(fileName)
            : FileKey::rawKeyFor(fileName, password.toUtf8());
        if (!rawKey.isEmpty() && openKeyed(fileName, std::move(rawKey), SQLITE_OPEN_READWRITE))
            return true;
    }
    return openKeyed(fileName, password.toUtf8(), SQLITE_OPEN_READWRITE);
}

bool Database::create(const QString &fileName, const QString &password, const QByteArray &salt)
{
    close();
    if (QFileInfo::exists(fileName)) {
        m_error = QStringLiteral("%1: file exists").arg(fileName);
        return false;
    }
    // The file is the user's alone from its first byte; the engine's journal
    // files take the same permissions.
    if (!PrivateFiles::createEmpty(fileName)) {
        m_error = QStringLiteral("%1: cannot create the file").arg(fileName);
        return false;
    }
    // With a salt: the same key the password gives, with the caller's salt.
    const bool chosenSalt = salt.size() == FileKey::kSaltBytes && engineKeysLikeFileKey();
    return openKeyed(fileName,
        chosenSalt ? FileKey::rawKey(password.toUtf8(), salt, true) : password.toUtf8(),
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

bool Database::openKeyed(const QString &fileName, QByteArray key, int flags)
{
    // The key (a password or a derived key) is wiped however this ends.
    const auto wipe = qScopeGuard([&key] { OPENSSL_cleanse(key.data(), size_t(key.size())); });
    close();
    m_error.clear();
    const QByteArray path = QFile::encodeName(fileName);
    if (sqlite3_open_v2(path.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        setEngineError("open");
        close();
        return false;
    }
    m_fileName = fileName;
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    if (!applyKeyAndCheck(key)) {
        const QString error = m_error;
        close();
        m_error = error;
        return false;
    }
    return true;
}

bool Database::applyKeyAndCheck(const QByteArray &key)
{
    if (sqlite3_key(m_db, key.constData(), int(key.size())) != SQLITE_OK) {
        setEngineError("key");
        return false;
    }
    // The first read decrypts page 1: a wrong key or a file that is not a
    // catalogue fails here (SQLITE_NOTADB).
    {
        Statement check(*this, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (!check.step())
            return false;
    }
    // Whole pages are written, so a file ending inside a page was torn (a
    // copy or a write cut short); its last records are lost.
    {
        Statement pageSize(*this, QStringLiteral("PRAGMA page_size"));
        const qint64 page = pageSize.step() ? pageSize.integer(0) : 0;
        if (page > 0 && QFileInfo(m_fileName).size() % page != 0) {
            m_error = QStringLiteral("the file ends inside a page");
            return false;
        }
    }
    // Rollback journal, synced on every commit: single-file and durable. A
    // cache of 16 MiB holds every page a bulk change of 100,000 records
    // touches, so the change is written once, at its commit.
    return exec(QStringLiteral("PRAGMA journal_mode=DELETE"))
        && exec(QStringLiteral("PRAGMA synchronous=FULL"))
        && exec(QStringLiteral("PRAGMA cache_size=-16384"));
}

void Database::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_fileName.clear();
}

void Database::takeOver(Database &other)
{
    if (&other == this)
        return;
    close();
    m_db = std::exchange(other.m_db, nullptr);
    m_fileName = std::exchange(other.m_fileName, QString());
    m_error = std::exchange(other.m_error, QString());
}

void Database::setEngineError(const char *what)
{
    m_error = QStringLiteral("%1: %2").arg(QLatin1String(what),
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory"));
}

bool Database::exec(const QString &sql)
{
    if (!m_db) {
        m_error = QStringLiteral("database is not open");
        return false;
    }
    char *message = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        m_error = message ? QString::fromUtf8(message) : QStringLiteral("error");
        sqlite3_free(message);
        return false;
    }
    m_error.clear();
    return true;
}

bool Database::hasTable(const QString &table)
{
    Statement st(
        *this, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?"));
    st.bind(1, table);
    return st.step();
}

QStringList Database::tableNames()
{
    QStringList names;
    Statement st(*this,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                       "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (st.step())
        names << st.text(0);
    return names;
}

QStringList Database::pragmaColumn(const QString &pragma, const QString &name, int column)
{
    QStringList values;
    Statement st(*this, QStringLiteral("PRAGMA %1(%2)").arg(pragma, quoted(name)));
    while (st.step())
        values << st.text(column);
    return values;
}

namespace {

// A column of table_info without the row of a view's rowid column (the key
// the view exposes is not a field).
QStringList fieldColumn(Database &db, const QString &table, int column)
{
    QStringList values;
    Statement st(db, QStringLiteral("PRAGMA table_info(%1)").arg(Database::quoted(table)));
    while (st.step())
        if (st.text(1).compare(QLatin1String("rowid"), Qt::CaseInsensitive) != 0)
            values << st.text(column);
    return values;
}

} // namespace

QStringList Database::fieldNames(const QString &table)
{
    return fieldColumn(*this, table, 1);
}

QStringList Database::fieldTypes(const QString &table)
{
    return fieldColumn(*this, table, 2);
}

QStringList Database::indexFields(const QString &index)
{
    return pragmaColumn(QStringLiteral("index_info"), index, 2);
}

bool Database::compact()
{
    return exec(QStringLiteral("VACUUM"));
}

QString Database::quoted(const QString &identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}
