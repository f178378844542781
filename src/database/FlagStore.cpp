/*
 * Splits a library table into a narrow flags table and a data table that share the record key, and
 * builds the SQL that joins them back as a view under the old name, with INSTEAD OF triggers.
 * splitSql copies the rows into the two parts, drops the old table, adds a trigger that removes a
 * flags row with its data row, remakes the picture triggers and then calls viewSql; addFieldSql
 * widens one part and rebuilds the view. The helpers quote names and sort a field list by isFlag,
 * keeping the caller's order within each part. insert writes the data row first, then writes the
 * flags row under that row's new key.
 */
#include "database/FlagStore.h"

#include "database/Database.h"
#include "database/PictureStore.h"
#include "database/Statement.h"

namespace {

QString q(const QString &identifier)
{
    return Database::quoted(identifier);
}

QString key()
{
    return q(FlagStore::keyField());
}

// "prefix.a, prefix.b" (prefix may be empty) of the quoted names.
QString listed(const QStringList &names, const QString &prefix = QString())
{
    QStringList out;
    for (const QString &name : names)
        out << prefix + q(name);
    return out.join(QStringLiteral(", "));
}

// "a = NEW.a, ..." and "(NEW.a IS NOT OLD.a OR ...)"
QString assignedFromNew(const QStringList &names)
{
    QStringList out;
    for (const QString &name : names)
        out << QStringLiteral("%1 = NEW.%1").arg(q(name));
    return out.join(QStringLiteral(", "));
}

QString anyChanged(const QStringList &names)
{
    QStringList out;
    for (const QString &name : names)
        out << QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(q(name));
    return QLatin1Char('(') + out.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The key column comes first as INTEGER PRIMARY KEY, followed by the fields of the chosen part,
// each with the type at the same index; types.value(i) gives an empty type when types is shorter
// than names.
QString columnsWithTypes(
    const QStringList &names, const QStringList &types, bool flags, const QString &table)
{
    QStringList out { key() + QStringLiteral(" INTEGER PRIMARY KEY") };
    for (int i = 0; i < names.size(); ++i)
        if (FlagStore::isFlag(table, names.at(i)) == flags)
            out << q(names.at(i)) + QLatin1Char(' ') + types.value(i);
    return out.join(QStringLiteral(", "));
}

// Keeps the order of names, so the column lists built from its result line up with each other.
QStringList partOf(const QString &table, const QStringList &names, bool flags)
{
    QStringList out;
    for (const QString &name : names)
        if (FlagStore::isFlag(table, name) == flags)
            out << name;
    return out;
}

} // namespace

QStringList FlagStore::tables()
{
    return { QStringLiteral("V_Lib"), QStringLiteral("I_Lib") };
}

QStringList FlagStore::fields()
{
    return { QStringLiteral("Cat"), QStringLiteral("Status"), QStringLiteral("Status1") };
}

bool FlagStore::isFlag(const QString &table, const QString &field)
{
    // Both the table and the field must be listed: ("V_Lib", "Cat") is a flag, while ("Other",
    // "Cat") and ("V_Lib", "Title") are not.
    return tables().contains(table) && fields().contains(field);
}

// An empty list counts as all flags.
bool FlagStore::allFlags(const QString &table, const QStringList &names)
{
    for (const QString &name : names)
        if (!isFlag(table, name))
            return false;
    return true;
}

// An empty filter counts as all flags, so its WHERE clause is used as it stands.
bool FlagStore::allFlags(const QString &table, const Filter &filter)
{
    for (const FilterTerm &term : filter.terms())
        if (!isFlag(table, term.field))
            return false;
    return true;
}

// When every term is a flag, where can run on the flags table unchanged, because that table uses
// the view's field names and its key is its rowid. Otherwise the view chooses the rows: Cat='X'
// AND Title='Y' gives rowid IN (SELECT rowid FROM "V_Lib" WHERE ...).
QString FlagStore::flagCondition(const QString &table, const Filter &filter, const QString &where)
{
    if (allFlags(table, filter))
        return where;
    return QStringLiteral("rowid IN (SELECT rowid FROM %1 WHERE %2)").arg(q(table), where);
}

QString FlagStore::flagTable(const QString &table)
{
    return table + QStringLiteral("_Flags");
}

QString FlagStore::dataTable(const QString &table)
{
    return table + QStringLiteral("_Data");
}

bool FlagStore::keptApart(Database &db, const QString &table)
{
    // The result is taken before clearError, so probing for the flags table leaves no error set on
    // db.
    const bool apart = tables().contains(table) && db.hasTable(flagTable(table));
    db.clearError();
    return apart;
}

// The INSERT trigger inserts the data row keyed by NEW.rowid and then the flags row keyed by
// last_insert_rowid(), which at that point holds the data row's key. The UPDATE trigger writes a
// part only when one of its values differs, so a flags-only change leaves the wide data rows
// untouched. The DELETE trigger deletes just the data row; the flags row is removed by the AFTER
// DELETE trigger that splitSql adds.
QStringList FlagStore::viewSql(const QString &table, const QStringList &names)
{
    const QString data = q(dataTable(table));
    const QString flags = q(flagTable(table));
    const QStringList flagNames = partOf(table, names, true);
    const QStringList dataNames = partOf(table, names, false);
    // The key is exposed as rowid, which is how callers and flagCondition select records.
    QStringList columns { QStringLiteral("f.%1 AS rowid").arg(key()) };
    for (const QString &name : names)
        columns << (isFlag(table, name) ? QStringLiteral("f.") : QStringLiteral("d.")) + q(name)
                + QStringLiteral(" AS ") + q(name);
    const QString newValues
        = listed(QStringList { QStringLiteral("rowid") } + dataNames, QStringLiteral("NEW."));
    QString updates;
    // A part with no fields is skipped, because an UPDATE with an empty SET list is not valid SQL.
    for (const auto &[part, partNames] :
        { std::pair { flags, flagNames }, std::pair { data, dataNames } })
        if (!partNames.isEmpty())
            updates += QStringLiteral("UPDATE %1 SET %2 WHERE %3 = OLD.rowid AND %4; ")
                           .arg(part, assignedFromNew(partNames), key(), anyChanged(partNames));
    // The parenthesis opened here is left open on purpose: the INSERT trigger's template closes it
    // with "%6);". With flags Cat and Status the result is INSERT INTO "V_Lib_Flags" ("RecordKey",
    // "Cat", "Status") VALUES (last_insert_rowid(), NEW."Cat", NEW."Status").
    QString flagInsert = QStringLiteral("INSERT INTO %1 (%2) VALUES (last_insert_rowid()")
                             .arg(flags, listed(QStringList { keyField() } + flagNames));
    if (!flagNames.isEmpty())
        flagInsert += QStringLiteral(", ") + listed(flagNames, QStringLiteral("NEW."));
    const QString view = q(table);
    return {
        QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3 AS f JOIN %4 AS d ON d.%5 = f.%5")
            .arg(view, columns.join(QStringLiteral(", ")), flags, data, key()),
        QStringLiteral("CREATE TRIGGER %1 INSTEAD OF INSERT ON %2 BEGIN "
                       "INSERT INTO %3 (%4) VALUES (%5); %6); END")
            .arg(q(table + QStringLiteral("_insert")), view, data,
                listed(QStringList { keyField() } + dataNames), newValues, flagInsert),
        QStringLiteral("CREATE TRIGGER %1 INSTEAD OF UPDATE ON %2 BEGIN %3END")
            .arg(q(table + QStringLiteral("_update")), view, updates),
        QStringLiteral("CREATE TRIGGER %1 INSTEAD OF DELETE ON %2 BEGIN "
                       "DELETE FROM %3 WHERE %4 = OLD.rowid; END")
            .arg(q(table + QStringLiteral("_delete")), view, data, key()),
    };
}

// The order of the statements matters. Both copies read from the old table before it is dropped,
// ORDER BY rowid keeps every key, and the view is created last because it takes the dropped
// table's name.
QStringList FlagStore::splitSql(
    const QString &table, const QStringList &names, const QStringList &types)
{
    const QString data = q(dataTable(table));
    const QString flags = q(flagTable(table));
    const QString old = q(table);
    const QString dataNames = listed(partOf(table, names, false));
    const QStringList flagNames = partOf(table, names, true);
    QString flagColumns = key();
    if (!flagNames.isEmpty())
        flagColumns += QStringLiteral(", ") + listed(flagNames);
    QStringList sql {
        QStringLiteral("CREATE TABLE %1 (%2)")
            .arg(data, columnsWithTypes(names, types, false, table)),
        QStringLiteral("INSERT INTO %1 (%2, %3) SELECT rowid, %3 FROM %4 ORDER BY rowid")
            .arg(data, key(), dataNames, old),
        QStringLiteral("CREATE TABLE %1 (%2)")
            .arg(flags, columnsWithTypes(names, types, true, table)),
        QStringLiteral("INSERT INTO %1 (%2) SELECT rowid%3 FROM %4 ORDER BY rowid")
            .arg(flags, flagColumns,
                flagNames.isEmpty() ? QString() : QStringLiteral(", ") + listed(flagNames), old),
        QStringLiteral("DROP TABLE %1").arg(old),
        QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN "
                       "DELETE FROM %3 WHERE %4 = OLD.%4; END")
            .arg(q(dataTable(table) + QStringLiteral("_gone")), data, flags, key()),
    };
    // Picture triggers on the old table are dropped along with it, so they are made again on the
    // data table, but only for picture fields this table really has.
    for (const PictureStore::Field &picture : PictureStore::fields())
        if (picture.table == table && names.contains(picture.field))
            sql += PictureStore::triggerSql(picture, dataTable(table));
    return sql + viewSql(table, names);
}

// The old view has to be dropped first, since CREATE VIEW fails on a name that is already taken;
// the view's triggers are dropped with it, and viewSql creates them again with the new field
// included.
QStringList FlagStore::addFieldSql(
    const QString &table, const QStringList &names, const QString &field, const QString &type)
{
    const QString part = isFlag(table, field) ? flagTable(table) : dataTable(table);
    return QStringList {
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(q(part), q(field), type),
        QStringLiteral("DROP VIEW %1").arg(q(table))
    }
    + viewSql(table, names + QStringList { field });
}

// Each value goes to its part according to isFlag. Names and values are appended together, so
// their positions stay aligned. Any failed step returns nullopt straight away.
std::optional<qint64> FlagStore::insert(
    Database &db, const QString &table, const QVariantMap &values)
{
    QStringList dataNames, flagNames;
    QVariantList dataValues, flagValues;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const bool flag = isFlag(table, it.key());
        (flag ? flagNames : dataNames) << it.key();
        (flag ? flagValues : dataValues) << it.value();
    }
    // Makes one placeholder per data field; three fields give "?,?,?".
    const QString marks = QStringList(dataNames.size(), QStringLiteral("?")).join(QLatin1Char(','));
    // With no data fields, DEFAULT VALUES still creates the row and its key.
    Statement data(db,
        dataNames.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(q(dataTable(table)))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(q(dataTable(table)), listed(dataNames), marks));
    data.bindAll(dataValues);
    if (!data.run())
        return std::nullopt;
    Statement last(db, QStringLiteral("SELECT last_insert_rowid()"));
    if (!last.step())
        return std::nullopt;
    const qint64 newKey = last.integer(0);
    // The flags row is always written, even when there are no flag values, so that every data row
    // has a flags partner with the same key.
    Statement flags(db,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(q(flagTable(table)), listed(QStringList { keyField() } + flagNames),
                QStringList(flagNames.size() + 1, QStringLiteral("?")).join(QLatin1Char(','))));
    flags.bindAll(QVariantList { newKey } + flagValues);
    if (!flags.run())
        return std::nullopt;
    return newKey;
}
