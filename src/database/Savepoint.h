#pragma once

#include <QString>

class Database;

// A named savepoint: works inside a transaction as well as on its own (then
// it is one). Rolled back and released on destruction unless release()
// succeeded.
class Savepoint {
public:
    Savepoint(Database &db, const QString &name);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    bool isActive() const { return m_active; }
    bool release();

private:
    Database &m_db;
    QString m_name;
    bool m_active = false;
};
