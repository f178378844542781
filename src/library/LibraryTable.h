#pragma once

#include "database/FieldType.h"
#include "database/Filter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class Database;

// Bulk work on one library table (V_Lib or I_Lib) over sets of records
// described by structured filters. Values are always bound, never pasted
// into SQL, so category names with quotes or "->" in them are just text.
class LibraryTable {
public:
    LibraryTable(Database &db, const QString &table);

    QString table() const { return m_table; }
    Database &database() const { return *m_db; }
    std::optional<FieldType> fieldType(const QString &field) const;
    // How a SELECT reads field (pictures may live in a table of their own).
    QString columnSql(const QString &field) const;

    // WHERE clause (without the keyword) of filter under the matching rule.
    std::optional<QString> where(const Filter &filter, bool partial, QVariantList *params) const;

    // Assigns values (field -> value as the cursor would take it) to every
    // record the filter selects. One transaction.
    bool update(const Filter &filter, bool partial, const QVariantMap &values);
    int count(const Filter &filter, bool partial) const;
    // The same for records given by key (rowid).
    bool updateKeys(const QList<qint64> &keys, const QVariantMap &values);
    bool removeKeys(const QList<qint64> &keys);

    // The subtree of a category: Cat equals path, or begins with path + "->".
    bool updateSubtree(const QString &path, const QVariantMap &values);
    // Gives every item of the subtree of oldPath the path newPath in place
    // of oldPath (the part after it kept), cut to the longest path allowed.
    bool moveSubtree(const QString &oldPath, const QString &newPath);

    QString errorText() const { return m_error; }

private:
    bool run(const QString &sql, const QVariantList &params);
    std::optional<QString> assignments(const QVariantMap &values, QVariantList *params);
    bool forKeys(const QString &sql, const QVariantList &params, const QList<qint64> &keys);
    bool fail(const QString &error) const;

    Database *m_db;
    QString m_table;
    mutable QHash<QString, FieldType> m_types;
    mutable QString m_error;
};
