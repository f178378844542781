/*
 * Holds a BEGIN IMMEDIATE transaction on the Database for the object's lifetime. Only a successful
 * commit() keeps its changes; otherwise it is rolled back.
 */
#include "database/Transaction.h"

#include "database/Database.h"

Transaction::Transaction(Database &db)
    : m_db(db)
{
    m_active = m_db.isOpen() && m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    if (!m_db.exec(QStringLiteral("COMMIT"))) {
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    // The flag is cleared first, so a second rollback, or the destructor after a commit or
    // rollback, does nothing.
    m_active = false;
    const QString error = m_db.errorText();
    m_db.exec(QStringLiteral("ROLLBACK"));
    if (!error.isEmpty())
        m_db.setError(error);
}
