#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;
class FileKeys;

// One connection to a password-protected catalogue file.
//
//   Database db;
//   if (!db.open(path, password))      // wrong password, damaged file, not a
//       show(db.errorText());          // database, missing file: false
//
// open() never creates a file: a missing file is an error. The key is applied
// before anything is read, and the first read checks it, so a wrong password
// or a file that is not one of ours fails here and not later. The connection
// uses a rollback journal with full syncs: a crash or power loss leaves the
// file as it was before or after each transaction, never in between.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // keys, when given for this password, supplies the file key (shared with
    // other files opened with it).
    bool open(const QString &fileName, const QString &password, FileKeys *keys = nullptr);
    void close();
    // Takes over other's open file (other is left closed).
    void takeOver(Database &other);
    bool isOpen() const { return m_db != nullptr; }

    QString fileName() const { return m_fileName; }
    // The last error in words (engine text), empty after a success.
    QString errorText() const { return m_error; }

    // Runs statements without results; false and errorText() on failure.
    bool exec(const QString &sql);

    bool hasTable(const QString &table);
    QStringList tableNames();
    // Field names in table order, with their declared types.
    QStringList fieldNames(const QString &table);
    QStringList fieldTypes(const QString &table);
    // The fields of a named index, in index order.
    QStringList indexFields(const QString &index);

    // Rewrites the file without free pages (VACUUM).
    bool compact();

    // Double-quoted identifier for SQL text built by us.
    static QString quoted(const QString &identifier);

    sqlite3 *handle() const { return m_db; }
    void setError(const QString &text) { m_error = text; }
    void clearError() { m_error.clear(); }

    // Creates a new, empty protected file (build tool and tests only; the
    // program itself never creates catalogue files).
    // A salt of FileKey::kSaltBytes gives the file that salt instead of a
    // random one.
    bool create(const QString &fileName, const QString &password, const QByteArray &salt = {});

private:
    bool openKeyed(const QString &fileName, QByteArray key, int flags);
    bool applyKeyAndCheck(const QByteArray &key);
    QStringList pragmaColumn(const QString &pragma, const QString &name, int column);
    void setEngineError(const char *what);

    sqlite3 *m_db = nullptr;
    QString m_fileName;
    QString m_error;
};
