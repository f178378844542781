/*
 * Builds and runs the SQL behind a library table's filtered counts, bulk updates, key-based
 * updates and deletes, and category subtree changes. Field types are read once from the database's
 * declarations; they drive both the checks on assigned fields and the conversion of values to
 * storage form. Changes that touch only flags kept in a separate flags table are written there,
 * and FlagStore rewrites filter clauses for that table. Each failure stores "table: reason"
 * through fail(), which always returns false, so it can end a chain of && and || conditions.
 */
#include "LibraryTable.h"

#include "CategoryPaths.h"
#include "database/Database.h"
#include "database/FlagStore.h"
#include "database/PictureStore.h"
#include "database/Statement.h"
#include "database/Transaction.h"

#include <QStringList>

namespace {

// Keys bound in one statement of a bulk change.
constexpr qsizetype KeysPerStatement = 500;

QString catField()
{
    // This is the category path column that subtree updates and moves work on.
    return QStringLiteral("Cat");
}

// The table a change of fields is written to: the narrow flags table when
// they are all flags kept apart, so that no record is rewritten whole.
QString writeTable(Database &db, const QString &table, const QStringList &fields)
{
    // If any field is not a flag, or the table's flags are not kept apart, the change goes to the
    // table itself.
    if (FlagStore::allFlags(table, fields) && FlagStore::keptApart(db, table))
        return FlagStore::flagTable(table);
    return table;
}

// The filter's records (clause: its WHERE clause) as a condition on target.
std::optional<QString> whereIn(const QString &table, const QString &target, const Filter &filter,
    const std::optional<QString> &clause)
{
    // A missing clause is passed on as a failure, and a clause aimed at the table itself needs no
    // rewriting.
    if (!clause || target == table)
        return clause;
    return FlagStore::flagCondition(table, filter, *clause);
}

QStringList filterFields(const Filter &filter)
{
    QStringList fields;
    for (const FilterTerm &term : filter.terms())
        fields << term.field;
    return fields;
}

} // namespace

LibraryTable::LibraryTable(Database &db, const QString &table)
    : m_db(&db)
    , m_table(table)
{
}

std::optional<FieldType> LibraryTable::fieldType(const QString &field) const
{
    // The type map is filled on the first call only; names and types are paired by position, and
    // the shorter list limits the pairing.
    if (m_types.isEmpty()) {
        const QStringList names = m_db->fieldNames(m_table);
        const QStringList types = m_db->fieldTypes(m_table);
        for (int i = 0; i < names.size() && i < types.size(); ++i)
            m_types.insert(names.at(i), FieldTypes::fromDeclared(types.at(i)));
    }
    const auto it = m_types.constFind(field);
    if (it == m_types.constEnd())
        return std::nullopt;
    return *it;
}

QString LibraryTable::columnSql(const QString &field) const
{
    const auto picture = PictureStore::find(m_table, field);
    // A picture kept in its own store is read through that store's expression, so the SELECT gets
    // the bytes wherever they are kept.
    if (picture && PictureStore::keptApart(*m_db, *picture))
        return PictureStore::readExpression(*picture);
    return Database::quoted(field);
}

std::optional<QString> LibraryTable::where(
    const Filter &filter, bool partial, QVariantList *params) const
{
    QString error;
    const auto lookup = [this](const QString &field) { return fieldType(field); };
    // On failure, toSql's reason is stored through fail() and the empty result is returned to the
    // caller.
    auto sql = filter.toSql(lookup, partial, params, &error);
    if (!sql)
        fail(error);
    return sql;
}

bool LibraryTable::run(const QString &sql, const QVariantList &params)
{
    Statement st(*m_db, sql);
    st.bindAll(params);
    // A failed run records the database's error text and returns false.
    return st.run() || fail(m_db->errorText());
}

bool LibraryTable::fail(const QString &error) const
{
    m_error = QStringLiteral("%1: %2").arg(m_table, error);
    return false;
}

std::optional<QString> LibraryTable::assignments(const QVariantMap &values, QVariantList *params)
{
    QStringList sets;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const auto type = fieldType(it.key());
        // An unknown field or a picture field is refused before any SQL is built, and the whole
        // assignment fails.
        if (!type || *type == FieldType::Picture) {
            fail(QStringLiteral("cannot assign %1").arg(it.key()));
            return std::nullopt;
        }
        sets << Database::quoted(it.key()) + QStringLiteral(" = ?");
        // Values are converted to their storage form and appended in the map's key order, which is
        // also the order of the SET list.
        params->append(FieldTypes::toStorage(*type, it.value()));
    }
    return sets.join(QStringLiteral(", "));
}

bool LibraryTable::update(const Filter &filter, bool partial, const QVariantMap &values)
{
    QVariantList params;
    const auto sets = assignments(values, &params);
    // The converted values are copied here because the WHERE parameters are appended to params
    // next, and the values are needed again after them.
    const QVariantList assigned = params;
    const QString target = writeTable(*m_db, m_table, values.keys());
    const auto clause
        = sets ? whereIn(m_table, target, filter, where(filter, partial, &params)) : std::nullopt;
    if (!clause)
        return false;
    // Records that already hold the values are not rewritten.
    QStringList same;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        same << Database::quoted(it.key()) + QStringLiteral(" IS ?");
    // Parameters follow the placeholders in order: the SET values, then the WHERE clause's
    // parameters, then the same values again for the IS tests. Example: setting Status1 to true
    // gives UPDATE t SET "Status1" = ? WHERE (clause) AND NOT ("Status1" IS ?). IS treats two
    // NULLs as equal, so a NULL already held counts as the same value.
    params += assigned;
    Transaction tx(*m_db);
    // Commit is attempted only after the statement ran; on any earlier false, the transaction is
    // left uncommitted.
    return tx.isActive()
        && run(
            QStringLiteral("UPDATE %1 SET %2 WHERE (%3) AND NOT (%4)")
                .arg(Database::quoted(target), *sets, *clause, same.join(QStringLiteral(" AND "))),
            params)
        && (tx.commit() || fail(m_db->errorText()));
}

// Runs sql (ending in "rowid IN (%1)") for the keys, a window of them per
// statement, in one transaction.
bool LibraryTable::forKeys(
    const QString &sql, const QVariantList &params, const QList<qint64> &keys)
{
    // With no keys there is nothing to do, and no transaction is opened.
    if (keys.isEmpty())
        return true;
    Transaction tx(*m_db);
    if (!tx.isActive())
        return fail(m_db->errorText());
    for (qsizetype i = 0; i < keys.size(); i += KeysPerStatement) {
        const qsizetype n = qMin<qsizetype>(KeysPerStatement, keys.size() - i);
        // Example: 1200 keys run as statements of 500, 500 and 200 placeholders, all in one
        // transaction.
        Statement st(*m_db, sql.arg(QStringList(n, QStringLiteral("?")).join(QLatin1Char(','))));
        st.bindAll(params);
        // Key placeholders come after the fixed parameters, so the first key binds at position
        // params.size() + 1.
        for (qsizetype k = 0; k < n; ++k)
            st.bind(int(params.size() + k + 1), keys.at(i + k));
        if (!st.run())
            return fail(m_db->errorText());
    }
    return tx.commit() || fail(m_db->errorText());
}

bool LibraryTable::updateKeys(const QList<qint64> &keys, const QVariantMap &values)
{
    QVariantList params;
    const auto sets = assignments(values, &params);
    // The "%1" argument puts the placeholder back into the text, where forKeys fills it with each
    // batch's key list.
    return sets
        && forKeys(QStringLiteral("UPDATE %1 SET %2 WHERE rowid IN (%3)")
                       .arg(Database::quoted(writeTable(*m_db, m_table, values.keys())), *sets,
                           QStringLiteral("%1")),
            params, keys);
}

bool LibraryTable::removeKeys(const QList<qint64> &keys)
{
    // A split record goes with its data; triggers take its flags and pictures.
    const QString target
        = FlagStore::keptApart(*m_db, m_table) ? FlagStore::dataTable(m_table) : m_table;
    // When flags are kept apart, the delete targets the data table.
    return forKeys(QStringLiteral("DELETE FROM %1 WHERE rowid IN (%2)")
                       .arg(Database::quoted(target), QStringLiteral("%1")),
        {}, keys);
}

int LibraryTable::count(const Filter &filter, bool partial) const
{
    QVariantList params;
    // The count reads from the flags table when every filtered field is a flag kept there, with
    // the clause rewritten to match.
    const QString source = writeTable(*m_db, m_table, filterFields(filter));
    const auto clause = whereIn(m_table, source, filter, where(filter, partial, &params));
    if (!clause)
        return -1;
    Statement st(*m_db,
        QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(Database::quoted(source), *clause));
    st.bindAll(params);
    // -1 means the clause or the statement failed; a count of 0 is a real result.
    return st.step() ? int(st.integer(0)) : -1;
}

bool LibraryTable::updateSubtree(const QString &path, const QVariantMap &values)
{
    // The exact match and the prefix "path->" together are the subtree.
    const Filter own = Filter::equal(catField(), path);
    const Filter below = Filter::equal(catField(), path + CategoryPaths::separator());
    // The two updates each open their own transaction, and the second runs only if the first
    // succeeded.
    return update(own, false, values) && update(below, true, values);
}

bool LibraryTable::moveSubtree(const QString &oldPath, const QString &newPath)
{
    // The parameter order matches the assignment's placeholders: new prefix, old prefix, then the
    // length cap.
    QVariantList params { newPath, oldPath, CategoryPaths::MaxPathLength };
    // Replaces the old prefix with the new one and cuts the result to the maximum path length.
    // Example: Cat "A->B->C" moved from "A->B" to "X": length("A->B") is 4, substr from position 5
    // is "->C", and the result is "X->C".
    const QString assign = QStringLiteral("%1 = substr(? || substr(%1, length(?) + 1), 1, ?)")
                               .arg(Database::quoted(catField()));
    // Separate copies are needed because where() appends each clause's parameters after the shared
    // three.
    QVariantList ownParams = params;
    QVariantList belowParams = params;
    const auto own = where(Filter::equal(catField(), oldPath), false, &ownParams);
    const auto below = where(
        Filter::equal(catField(), oldPath + CategoryPaths::separator()), true, &belowParams);
    if (!own || !below)
        return false;
    // Only %1 and %2 are filled here; %3 stays open for the WHERE clause of each of the two runs.
    const QString sql
        = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
              .arg(Database::quoted(writeTable(*m_db, m_table, { catField() })), assign);
    Transaction tx(*m_db);
    // Both runs share one transaction, and commit is attempted only after both have succeeded.
    return tx.isActive() && run(sql.arg(*own), ownParams) && run(sql.arg(*below), belowParams)
        && (tx.commit() || fail(m_db->errorText()));
}
