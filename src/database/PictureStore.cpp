/*
 * Keeps picture bytes in a separate table per field, with columns Id and Data, while the record's
 * field holds the Id as an integer. Triggers delete a stored picture when its record is deleted or
 * when the field is given a different value. readExpression tells the two forms apart with typeof,
 * so bytes still held in the record read as they are. moveSql converts an existing table, and put
 * stores new bytes and returns the key to write into the record.
 */
#include "database/PictureStore.h"

#include "database/Database.h"
#include "database/Statement.h"

namespace {

QString q(const QString &identifier)
{
    return Database::quoted(identifier);
}

// The WHEN guard lets the trigger act only on an integer key, so bytes or NULL left in a record
// never delete a store row that happens to share the same Id.
QString oneTrigger(const PictureStore::Field &f, const QString &host, const QString &suffix,
    const QString &event, const QString &when)
{
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 WHEN %4 "
                          "BEGIN DELETE FROM %5 WHERE \"Id\" = OLD.%6; END")
        .arg(q(PictureStore::storeTable(f) + suffix), event, q(host), when,
            q(PictureStore::storeTable(f)), q(f.field));
}

} // namespace

QList<PictureStore::Field> PictureStore::fields()
{
    return { { QStringLiteral("V_Lib"), QStringLiteral("MinFrame") },
        { QStringLiteral("I_Lib"), QStringLiteral("Thumbnail") } };
}

std::optional<PictureStore::Field> PictureStore::find(const QString &table, const QString &field)
{
    for (const Field &f : fields())
        if (f.table == table && f.field == field)
            return f;
    return std::nullopt;
}

QString PictureStore::storeTable(const Field &f)
{
    return f.table + QLatin1Char('_') + f.field;
}

bool PictureStore::keptApart(Database &db, const Field &f)
{
    const bool apart = db.hasTable(storeTable(f));
    db.clearError();
    return apart;
}

QString PictureStore::readExpression(const Field &f)
{
    // The column is qualified with its table name so that, inside the subquery, it refers to the
    // row being read. For V_Lib.MinFrame it yields the bytes from V_Lib_MinFrame when the field
    // holds an integer, and the field itself otherwise.
    const QString field = q(f.table) + QLatin1Char('.') + q(f.field);
    return QStringLiteral("CASE WHEN typeof(%1) = 'integer' THEN "
                          "(SELECT \"Data\" FROM %2 WHERE \"Id\" = %1) ELSE %1 END")
        .arg(field, q(storeTable(f)));
}

QStringList PictureStore::createSql(const Field &f)
{
    return QStringList { QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 (\"Id\" INTEGER PRIMARY KEY, \"Data\")")
                             .arg(q(storeTable(f))) }
    + triggerSql(f, f.table);
}

QStringList PictureStore::triggerSql(const Field &f, const QString &host)
{
    // The replace trigger fires only when the value really changes; IS NOT also treats a change to
    // or from NULL as a change.
    const QString old = QStringLiteral("typeof(OLD.%1) = 'integer'").arg(q(f.field));
    return { oneTrigger(f, host, QStringLiteral("_gone"), QStringLiteral("DELETE"), old),
        oneTrigger(f, host, QStringLiteral("_replaced"),
            QStringLiteral("UPDATE OF %1").arg(q(f.field)),
            old + QStringLiteral(" AND OLD.%1 IS NOT NEW.%1").arg(q(f.field))) };
}

QStringList PictureStore::moveSql(
    const Field &f, const QStringList &names, const QStringList &types)
{
    // Every value moves as it is (whatever its type), keyed by its record's
    // rowid, which is unique. The records are then written anew, rowids kept,
    // with that key in place of the bytes: rewriting them where they lie
    // would leave each on a page of its own, and the next bulk change would
    // touch as many pages as there are records.
    const QString table = q(f.table);
    // Each record's picture goes into the store under Id = rowid, and the fresh table gets that
    // same rowid in its field, or NULL when there was no picture, so every key matches its bytes.
    const QString fresh = q(f.table + QStringLiteral("_upgrading"));
    QStringList columns, selected;
    for (int i = 0; i < names.size(); ++i) {
        columns << q(names.at(i)) + QLatin1Char(' ') + types.value(i);
        selected << (names.at(i) == f.field
                ? QStringLiteral("CASE WHEN %1 IS NOT NULL THEN rowid END").arg(q(f.field))
                : q(names.at(i)));
    }
    QStringList quotedNames;
    for (const QString &name : names)
        quotedNames << q(name);
    // Only the store's CREATE TABLE is taken from createSql here.
    QStringList sql { createSql(f).first(),
        QStringLiteral("INSERT INTO %1 (\"Id\", \"Data\") SELECT rowid, %2 FROM %3 "
                       "WHERE %2 IS NOT NULL")
            .arg(q(storeTable(f)), q(f.field), table),
        QStringLiteral("CREATE TABLE %1 (%2)").arg(fresh, columns.join(QStringLiteral(", "))),
        QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %3 FROM %4 ORDER BY rowid")
            .arg(fresh, quotedNames.join(QLatin1Char(',')), selected.join(QLatin1Char(',')), table),
        QStringLiteral("DROP TABLE %1").arg(table),
        QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(fresh, table) };
    // The triggers come last, so that the move itself deletes nothing.
    return sql + createSql(f).mid(1);
}

std::optional<QVariant> PictureStore::put(Database &db, const Field &f, const QVariant &bytes)
{
    // No picture gives a NULL field value and writes nothing; the result is still a value, not a
    // failure.
    if (bytes.isNull())
        return QVariant();
    Statement st(db, QStringLiteral("INSERT INTO %1 (\"Data\") VALUES (?)").arg(q(storeTable(f))));
    st.bind(1, bytes);
    if (!st.run())
        return std::nullopt;
    Statement last(db, QStringLiteral("SELECT last_insert_rowid()"));
    if (!last.step())
        return std::nullopt;
    // The new row's key, which is what the record's field should hold.
    return QVariant(last.integer(0));
}
