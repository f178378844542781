/*
 * Keeps a view of one table as an ordered list of rowids, a position in that list, and one cached
 * record read on demand. open() reads the field names and types and which picture fields are
 * stored apart, then the keys of the filtered, ordered view. value() reads from the edit buffer
 * while editing, otherwise from the cached record of the current key. post() writes the buffer
 * inside a savepoint, sending stored-apart pictures to their store and inserts into flag-split
 * tables through FlagStore. It then patches the key list without re-reading the view. setAll() and
 * removeAll() act on the whole filter in one transaction.
 */
#include "database/Cursor.h"

#include "database/Database.h"
#include "database/FlagStore.h"
#include "database/PictureStore.h"
#include "database/Savepoint.h"
#include "database/Statement.h"
#include "database/Transaction.h"

Cursor::Cursor(Database &db, const QString &name, QObject *parent)
    : QObject(parent)
    , m_db(&db)
    , m_name(name)
{
    setObjectName(name);
}

// Ignored while open: the field list and keys were loaded from the old database.
void Cursor::setDatabase(Database &db)
{
    if (!isOpen())
        m_db = &db;
}

// Ignored while open, for the same reason as setDatabase.
void Cursor::setTableName(const QString &table)
{
    if (!isOpen())
        m_table = table;
}

// Read by orderClause in loadKeys and by indexOfKey straight away. Setting it while open, before
// refresh(), lets indexOfKey choose its search for an order the key list does not have.
void Cursor::setIndexName(const QString &index)
{
    m_index = index;
}

void Cursor::setFilter(const Filter &filter)
{
    m_filter = filter;
}

void Cursor::setPartialMatch(bool partial)
{
    m_partial = partial;
}

// Stores the message and returns false, so callers can end with return fail(...).
bool Cursor::fail(const QString &error)
{
    m_error = error;
    return false;
}

std::optional<FieldType> Cursor::fieldType(const QString &field) const
{
    const auto it = m_types.constFind(field);
    if (it == m_types.constEnd())
        return std::nullopt;
    return *it;
}

// Field names and declared types come back as parallel lists; a missing type gives a default
// QString. An empty name list is taken to mean the table is absent. A picture field goes into
// m_apart only when its store reports it kept apart in this file.
bool Cursor::loadFields()
{
    m_fields.clear();
    m_types.clear();
    m_apart.clear();
    if (!m_db->isOpen())
        return fail(QStringLiteral("%1: the database is not open").arg(m_name));
    const QStringList names = m_db->fieldNames(m_table);
    const QStringList types = m_db->fieldTypes(m_table);
    if (names.isEmpty())
        return fail(QStringLiteral("%1: no table %2 (%3)").arg(m_name, m_table, m_db->errorText()));
    for (int i = 0; i < names.size(); ++i) {
        m_fields << names.at(i);
        m_types.insert(names.at(i), FieldTypes::fromDeclared(types.value(i)));
        const auto picture = PictureStore::find(m_table, names.at(i));
        if (picture && PictureStore::keptApart(*m_db, *picture))
            m_apart.insert(names.at(i));
    }
    return true;
}

// The filter builds its SQL using this cursor's field types. On failure the message goes into
// m_error through a const_cast, because this method is const and also public.
std::optional<QString> Cursor::whereClause(QVariantList *params) const
{
    QString error;
    const auto lookup = [this](const QString &field) { return fieldType(field); };
    const std::optional<QString> where = m_filter.toSql(lookup, m_partial, params, &error);
    if (!where)
        const_cast<Cursor *>(this)->m_error = QStringLiteral("%1: %2").arg(m_name, error);
    return where;
}

// rowid is always last, as a tie-breaker. With no index the order is plain rowid, so m_ids is
// ascending, which indexOfKey's binary search needs. An index on (aDate, aTime) gives the two
// quoted names, then rowid.
QString Cursor::orderClause() const
{
    QStringList parts;
    if (!m_index.isEmpty())
        for (const QString &field : m_db->indexFields(m_index))
            parts << Database::quoted(field);
    parts << QStringLiteral("rowid");
    return parts.join(QLatin1Char(','));
}

// The key list is swapped in only after the whole read succeeded, so a failed read keeps the old
// keys. The cached record is dropped because positions may now map to other keys.
bool Cursor::loadKeys()
{
    QVariantList params;
    const std::optional<QString> where = whereClause(&params);
    if (!where)
        return false;
    // A view filtered by flags alone, in table order, reads only the narrow
    // flags table.
    const bool flagsOnly = m_index.isEmpty() && FlagStore::allFlags(m_table, m_filter)
        && FlagStore::keptApart(*m_db, m_table);
    Statement st(*m_db,
        QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3")
            .arg(Database::quoted(flagsOnly ? FlagStore::flagTable(m_table) : m_table), *where,
                orderClause()));
    st.bindAll(params);
    QList<qint64> ids;
    while (st.step())
        ids.append(st.integer(0));
    if (st.failed())
        return fail(QStringLiteral("%1: %2").arg(m_name, m_db->errorText()));
    m_ids = std::move(ids);
    m_cachedKey = -1;
    return true;
}

// Reopening closes first, so afterClose fires before afterOpen. bof is forced true because
// setPosition(-1) on an empty view already sets it, and position 0 does too.
bool Cursor::open()
{
    if (isOpen())
        close();
    m_error.clear();
    if (!loadFields() || !loadKeys())
        return false;
    m_state = State::Browse;
    setPosition(m_ids.isEmpty() ? -1 : 0);
    m_bof = true;
    emit afterOpen();
    return true;
}

void Cursor::close()
{
    if (!isOpen())
        return;
    m_state = State::Inactive;
    m_ids.clear();
    m_buffer.clear();
    m_cachedKey = -1;
    m_pos = -1;
    m_bof = m_eof = true;
    emit afterClose();
}

// The current key is taken before loadKeys replaces the list. If that record left the view, the
// old position is clamped: at position 9 of 10, with 6 records left, it becomes 5. An empty view
// gives -1.
bool Cursor::refresh()
{
    if (!isOpen())
        return open();
    const qint64 key = currentKey();
    const int oldPos = m_pos;
    if (!loadKeys())
        return false;
    m_state = State::Browse;
    m_buffer.clear();
    int pos = key >= 0 ? indexOfKey(key) : -1;
    if (pos < 0)
        pos = m_ids.isEmpty() ? -1 : qBound(0, oldPos, int(m_ids.size()) - 1);
    setPosition(pos);
    emit afterRefresh();
    return true;
}

// eof here means only that the view is empty, and bof that the position is at or before the first
// record. next, prior, last and locate then set them further.
void Cursor::setPosition(int pos)
{
    m_pos = pos;
    m_bof = pos <= 0;
    m_eof = m_ids.isEmpty();
    emit afterScroll();
}

void Cursor::first()
{
    setPosition(m_ids.isEmpty() ? -1 : 0);
}

// In a one-record view setPosition(0) sets bof; this resets it to false so that only an empty view
// starts at bof.
void Cursor::last()
{
    setPosition(int(m_ids.size()) - 1);
    m_bof = m_ids.isEmpty();
}

// At the last record the position stays put and eof is set, so a first/!eof/next loop visits the
// last record once and then stops.
void Cursor::next()
{
    if (m_pos + 1 < m_ids.size()) {
        setPosition(m_pos + 1);
        m_bof = false;
    } else {
        m_eof = true;
    }
}

// At the first record, or with no position, only bof is set and afterScroll does not fire.
void Cursor::prior()
{
    if (m_pos > 0)
        setPosition(m_pos - 1);
    else
        m_bof = true;
}

bool Cursor::moveTo(int index)
{
    if (index < 0 || index >= m_ids.size())
        return false;
    setPosition(index);
    return true;
}

// In table order the keys are ascending rowids, so a binary search is used. An index order falls
// back to a linear scan. Both return -1 when the key is not in the view.
int Cursor::indexOfKey(qint64 key) const
{
    if (m_index.isEmpty()) {
        const auto it = std::lower_bound(m_ids.cbegin(), m_ids.cend(), key);
        return it != m_ids.cend() && *it == key ? int(it - m_ids.cbegin()) : -1;
    }
    return int(m_ids.indexOf(key));
}

qint64 Cursor::currentKey() const
{
    return m_pos >= 0 && m_pos < m_ids.size() ? m_ids.at(m_pos) : -1;
}

// The search runs in SQL over the view's filter and in view order, so the first row returned is
// the view's first match. It is then mapped back to a position. No match returns false without
// setting an error.
bool Cursor::locate(const QString &field, const QVariant &value)
{
    const std::optional<FieldType> type = fieldType(field);
    if (!isOpen() || !type)
        return fail(QStringLiteral("%1: cannot locate on %2").arg(m_name, field));
    QVariantList params;
    const std::optional<QString> where = whereClause(&params);
    if (!where)
        return false;
    Statement st(*m_db,
        QStringLiteral("SELECT rowid FROM %1 WHERE (%2) AND %3 = ? ORDER BY %4")
            .arg(Database::quoted(m_table), *where, Database::quoted(field), orderClause()));
    params.append(FieldTypes::toStorage(*type, value));
    st.bindAll(params);
    if (!st.step())
        return false;
    const int pos = indexOfKey(st.integer(0));
    if (pos < 0)
        return false;
    setPosition(pos);
    m_bof = pos == 0;
    return true;
}

// Reads only the listed fields of one row, with stored-apart pictures read through their store's
// expression. An unknown key gives an empty map quietly; only a failed or invalid statement emits
// recordUnreadable.
QVariantMap Cursor::record(qint64 key, const QStringList &fields) const
{
    QVariantMap values;
    QStringList columns;
    for (const QString &field : fields)
        columns << columnSql(field);
    Statement st(*m_db,
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
            .arg(columns.join(QLatin1Char(',')), Database::quoted(m_table)));
    st.bind(1, key);
    if (st.step())
        for (int i = 0; i < fields.size(); ++i)
            values.insert(
                fields.at(i), FieldTypes::fromStorage(m_types.value(fields.at(i)), st.value(i)));
    else if (st.failed() || !st.isValid())
        // A damaged page: the record is there but cannot be read.
        emit const_cast<Cursor *>(this)->recordUnreadable(key, m_db->errorText());
    return values;
}

// While inserting, a field not yet set reads as its type's value for null instead of reading from
// disk. Otherwise the whole record is read once per key and cached, so reading many fields of one
// record costs one query.
QVariant Cursor::value(const QString &field) const
{
    if (m_state == State::Edit || m_state == State::Insert) {
        const auto it = m_buffer.constFind(field);
        if (it != m_buffer.constEnd())
            return FieldTypes::fromStorage(m_types.value(field), *it);
        if (m_state == State::Insert)
            return FieldTypes::fromStorage(m_types.value(field), QVariant());
    }
    const qint64 key = currentKey();
    if (key < 0 || !m_types.contains(field))
        return QVariant();
    if (m_cachedKey != key) {
        m_cachedRecord = record(key, m_fields);
        m_cachedKey = key;
    }
    return m_cachedRecord.value(field);
}

// Only from Browse with a current record; otherwise the state is unchanged.
void Cursor::edit()
{
    if (m_state == State::Browse && currentKey() >= 0) {
        m_buffer.clear();
        m_state = State::Edit;
    }
}

// Allowed from any open state; an unposted edit buffer is discarded.
void Cursor::append()
{
    if (m_state == State::Inactive)
        return;
    m_buffer.clear();
    m_state = State::Insert;
}

// Values are converted to storage form when buffered. Fields the table lacks, and calls outside
// Edit or Insert, are ignored.
void Cursor::setValue(const QString &field, const QVariant &value)
{
    if ((m_state == State::Edit || m_state == State::Insert) && m_types.contains(field))
        m_buffer.insert(field, FieldTypes::toStorage(m_types.value(field), value));
}

void Cursor::cancel()
{
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
    m_buffer.clear();
}

// The key is parameter 1, so the filter's parameters are bound from 2 onward.
bool Cursor::stillInView(qint64 key)
{
    QVariantList params;
    const std::optional<QString> where = whereClause(&params);
    if (!where)
        return false;
    Statement st(*m_db,
        QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ? AND (%2)")
            .arg(Database::quoted(m_table), *where));
    st.bind(1, key);
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 2, params.at(i));
    return st.step();
}

QString Cursor::columnSql(const QString &field) const
{
    if (m_apart.contains(field))
        return PictureStore::readExpression(*PictureStore::find(m_table, field));
    return Database::quoted(field);
}

// Pictures kept apart go to their store; the record gets their keys.
bool Cursor::storePictures(QVariantMap &values)
{
    // Works on the caller's copy, so m_buffer keeps the original picture values if a later step
    // fails.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!m_apart.contains(it.key()))
            continue;
        const auto stored
            = PictureStore::put(*m_db, *PictureStore::find(m_table, it.key()), it.value());
        if (!stored)
            return false;
        it.value() = *stored;
    }
    return true;
}

// Inserts into a flag-split table go through FlagStore::insert. An empty insert uses DEFAULT
// VALUES. An edit with nothing changed writes nothing. For updates the key is appended as the last
// parameter, after the SET values.
bool Cursor::writeBuffer(qint64 *key)
{
    QVariantMap buffer = m_buffer;
    if (!storePictures(buffer))
        return false;
    const QStringList fields = buffer.keys();
    QVariantList values;
    QStringList quotedFields;
    for (const QString &field : fields) {
        values << buffer.value(field);
        quotedFields << Database::quoted(field);
    }
    if (m_state == State::Insert && FlagStore::keptApart(*m_db, m_table)) {
        const std::optional<qint64> inserted = FlagStore::insert(*m_db, m_table, buffer);
        *key = inserted.value_or(-1);
        return inserted.has_value();
    }
    if (m_state == State::Insert) {
        const QString sql = fields.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Database::quoted(m_table))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(Database::quoted(m_table), quotedFields.join(QLatin1Char(',')),
                      QStringList(fields.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        Statement st(*m_db, sql);
        st.bindAll(values);
        if (!st.run())
            return false;
        Statement last(*m_db, QStringLiteral("SELECT last_insert_rowid()"));
        *key = last.step() ? last.integer(0) : -1;
        return true;
    }
    if (fields.isEmpty())
        return true;
    QStringList sets;
    for (const QString &f : quotedFields)
        sets << f + QStringLiteral(" = ?");
    Statement st(*m_db,
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
            .arg(Database::quoted(m_table), sets.join(QLatin1Char(','))));
    values << *key;
    st.bindAll(values);
    return st.run();
}

bool Cursor::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return true;
    // For an insert, key is the record current before append; writeBuffer overwrites it with the
    // new rowid.
    qint64 key = currentKey();
    // A record and its pictures are written together or not at all.
    Savepoint savepoint(*m_db, QStringLiteral("cursor_post"));
    if (!savepoint.isActive() || !writeBuffer(&key) || !savepoint.release())
        return fail(QStringLiteral("%1: %2").arg(m_name, m_db->errorText()));
    const bool inserted = m_state == State::Insert;
    m_state = State::Browse;
    m_buffer.clear();
    m_cachedKey = -1;
    // The view is patched, not re-read. A new record in view is appended at the end of the list
    // until refresh() orders it. An edited record that no longer matches the filter is dropped and
    // the position clamped.
    const bool inView = stillInView(key);
    int pos = m_pos;
    if (inserted && inView) {
        m_ids.append(key);
        pos = int(m_ids.size()) - 1;
    } else if (!inserted && !inView && m_pos >= 0) {
        m_ids.removeAt(m_pos);
        pos = qMin(m_pos, int(m_ids.size()) - 1);
    }
    setPosition(pos);
    emit afterPost();
    return true;
}

// Only in Browse with a current record. Removing the last record moves the position back one and
// sets eof, so a deleting loop ends there.
bool Cursor::remove()
{
    const qint64 key = currentKey();
    if (m_state != State::Browse || key < 0)
        return fail(QStringLiteral("%1: no current record").arg(m_name));
    Statement st(
        *m_db, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Database::quoted(m_table)));
    st.bind(1, key);
    if (!st.run())
        return fail(QStringLiteral("%1: %2").arg(m_name, m_db->errorText()));
    const bool wasLast = m_pos == m_ids.size() - 1;
    m_ids.removeAt(m_pos);
    m_cachedKey = -1;
    setPosition(qMin(m_pos, int(m_ids.size()) - 1));
    if (wasLast)
        m_eof = true;
    emit afterDelete();
    return true;
}

bool Cursor::setAll(const QString &field, const QVariant &value)
{
    const std::optional<FieldType> type = fieldType(field);
    if (!isOpen() || !type || m_apart.contains(field))
        return fail(QStringLiteral("%1: cannot assign %2").arg(m_name, field));
    // A flag is written in the flags table, without the view's triggers.
    const bool flag = FlagStore::isFlag(m_table, field) && FlagStore::keptApart(*m_db, m_table);
    // The parameters are the new value, then the filter's, then the value again for IS NOT: for
    // two filter parameters, [v, p1, p2, v]. IS NOT also skips rows where both are null.
    QVariantList params { FieldTypes::toStorage(*type, value) };
    std::optional<QString> where = whereClause(&params);
    if (!where)
        return false;
    if (flag)
        where = FlagStore::flagCondition(m_table, m_filter, *where);
    // Records that already hold the value are not rewritten.
    params.append(params.first());
    Transaction tx(*m_db);
    Statement st(*m_db,
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE (%3) AND %2 IS NOT ?")
            .arg(Database::quoted(flag ? FlagStore::flagTable(m_table) : m_table),
                Database::quoted(field), *where));
    st.bindAll(params);
    if (!tx.isActive() || !st.run() || !tx.commit())
        return fail(QStringLiteral("%1: %2").arg(m_name, m_db->errorText()));
    m_cachedKey = -1;
    return true;
}

// Deletes by the filter in SQL, not by the loaded keys, then empties the view without re-reading
// it.
bool Cursor::removeAll()
{
    if (!isOpen())
        return fail(QStringLiteral("%1: not open").arg(m_name));
    QVariantList params;
    const std::optional<QString> where = whereClause(&params);
    if (!where)
        return false;
    Transaction tx(*m_db);
    Statement st(
        *m_db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(Database::quoted(m_table), *where));
    st.bindAll(params);
    if (!tx.isActive() || !st.run() || !tx.commit())
        return fail(QStringLiteral("%1: %2").arg(m_name, m_db->errorText()));
    m_ids.clear();
    m_cachedKey = -1;
    setPosition(-1);
    emit afterDelete();
    return true;
}
