#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class Database;

// The library tables' pictures (a video's frame, a picture's thumbnail) live
// in a table of their own, one per field, so that a record stays a few
// hundred bytes: ticking every item of a large library then rewrites a few
// megabytes instead of every thumbnail with it. The record's field holds the
// key of its picture. A field that still holds the bytes themselves (a file
// of an earlier version, or one written by hand) reads as it is.
//
// Triggers in the file drop a picture when its record is deleted or given
// another picture, whoever does it.
class PictureStore {
public:
    struct Field {
        QString table;
        QString field;
    };
    static QList<Field> fields();
    static std::optional<Field> find(const QString &table, const QString &field);
    // "V_Lib" + "MinFrame" -> "V_Lib_MinFrame"
    static QString storeTable(const Field &f);

    // Whether the file keeps this field's pictures apart (it has the store).
    static bool keptApart(Database &db, const Field &f);

    // An SQL expression giving the picture bytes of f for the row being read.
    static QString readExpression(const Field &f);

    // Statements that give a new file its stores.
    static QStringList createSql(const Field &f);
    // The triggers that drop a picture with its record, on host: the
    // field's table, or the table holding its records' data.
    static QStringList triggerSql(const Field &f, const QString &host);
    // Statements that move an earlier file's pictures into a new store, values
    // kept exactly (run in one transaction). names and types: the table's
    // fields as the file declares them. The table's indexes go with it.
    static QStringList moveSql(const Field &f, const QStringList &names, const QStringList &types);

    // Stores a picture; gives the value the record's field takes (its key, or
    // NULL for no picture), or nothing when the store cannot be written.
    static std::optional<QVariant> put(Database &db, const Field &f, const QVariant &bytes);
};
