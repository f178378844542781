/*
 * Runs an SQL savepoint on the shared Database for the object's lifetime. The constructor opens
 * it, and release() keeps its changes. If release() did not succeed, the destructor rolls back to
 * the savepoint and then releases it.
 */
#include "database/Savepoint.h"

#include "database/Database.h"

Savepoint::Savepoint(Database &db, const QString &name)
    : m_db(db)
    , m_name(Database::quoted(name))
{
    m_active = m_db.isOpen() && m_db.exec(QStringLiteral("SAVEPOINT ") + m_name);
}

Savepoint::~Savepoint()
{
    if (!m_active)
        return;
    // The error text from before the rollback is saved and put back afterwards, so ROLLBACK TO and
    // RELEASE cannot overwrite the error that caused the unwinding.
    const QString error = m_db.errorText();
    m_db.exec(QStringLiteral("ROLLBACK TO ") + m_name);
    m_db.exec(QStringLiteral("RELEASE ") + m_name);
    if (!error.isEmpty())
        m_db.setError(error);
}

bool Savepoint::release()
{
    if (!m_active)
        return false;
    if (!m_db.exec(QStringLiteral("RELEASE ") + m_name))
        return false;
    m_active = false;
    return true;
}
