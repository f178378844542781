#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;
class Database;

// A prepared statement, finalised on destruction. Values are bound by
// position (1-based) and never pasted into the SQL text.
//
//   Statement st(db, "SELECT File FROM V_Lib WHERE ID = ?");
//   st.bind(1, id);
//   while (st.step()) use(st.text(0));
//   if (st.failed()) report(db.errorText());
class Statement {
public:
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }

    // QString -> text, QByteArray -> blob, bool -> 0/1, integers, doubles;
    // a null QVariant binds NULL.
    void bind(int index, const QVariant &value);
    void bindAll(const QVariantList &values);

    // true while a row is available; false when done or on error.
    bool step();
    // Runs to completion (for statements without rows).
    bool run();
    bool failed() const { return m_failed; }
    void reset();

    int columnCount() const;
    QVariant value(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    QByteArray blob(int column) const;
    bool isNull(int column) const;

private:
    Database &m_db;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_failed = false;
};
