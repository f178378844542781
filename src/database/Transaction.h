#pragma once

class Database;

// BEGIN IMMEDIATE on construction; rolled back on destruction unless
// commit() succeeded. A failed begin leaves isActive() false.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();

private:
    Database &m_db;
    bool m_active = false;
};
