#pragma once

#include "database/Filter.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class Database;

// The fields a bulk change rewrites on every item of a library view (the
// category, the tick and the search mark) live in a narrow table of their
// own, V_Lib_Flags, beside the rest of the record in V_Lib_Data; both are
// keyed by the record's key (an INTEGER PRIMARY KEY, so compaction keeps it).
// Ticking 100,000 items then rewrites a megabyte or two instead of every
// record's paths and descriptions.
//
// V_Lib itself is a view joining the two, with the key as its rowid, and
// triggers that let INSERT, UPDATE and DELETE on it write both parts: the
// program and plain SQL see the table as before. Two things differ from a
// table: last_insert_rowid() after an INSERT through the view does not give
// the new key (insert() writes the parts directly and does), and bulk
// changes of flags should go straight to the flags table (flagTable()),
// where the field names and the rowid are those of the view.
class FlagStore {
public:
    // The tables whose flags are kept apart, and the flag fields.
    static QStringList tables();
    static QStringList fields();
    static bool isFlag(const QString &table, const QString &field);
    // Whether every one of these fields of table is a flag.
    static bool allFlags(const QString &table, const QStringList &fields);
    static bool allFlags(const QString &table, const Filter &filter);
    // The records filter chooses (where: its WHERE clause on table) as a
    // condition on the flags table.
    static QString flagCondition(const QString &table, const Filter &filter, const QString &where);

    static QString flagTable(const QString &table); // "V_Lib_Flags"
    static QString dataTable(const QString &table); // "V_Lib_Data"
    static QString keyField() { return QStringLiteral("RecordKey"); }

    // Whether the file keeps table's flags apart (table is then a view).
    static bool keptApart(Database &db, const QString &table);

    // Statements that split a table into its two parts, every record keeping
    // its rowid and every value as it is (run in one transaction). names and
    // types: the table's fields as the file declares them. The table's
    // indexes and triggers go with it; its picture triggers are made again
    // on the data. The flags need no index: a category view reads the whole
    // narrow table in a few milliseconds, and moving a category's items
    // would rewrite the index as well.
    static QStringList splitSql(
        const QString &table, const QStringList &names, const QStringList &types);
    // Statements that add a field to a split table (it goes to the data).
    // names: the view's fields before.
    static QStringList addFieldSql(
        const QString &table, const QStringList &names, const QString &field, const QString &type);

    // Inserts a record (field -> value as stored) into a split table; gives
    // its key, or nothing on failure. last_insert_rowid() gives it as well.
    static std::optional<qint64> insert(
        Database &db, const QString &table, const QVariantMap &values);

private:
    static QStringList viewSql(const QString &table, const QStringList &names);
};
