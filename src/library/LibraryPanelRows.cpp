/*
 * Reads the record fields and the encoded picture for item keys in batched rowid IN statements,
 * and keeps them in a cost-limited QCache keyed by rowid. Keys that were asked for but not
 * returned are cached as gone, so they are not read again until clear(). A picture is decoded into
 * a thumbnail the first time it is asked for, and its encoded bytes are then dropped.
 */
#include "LibraryPanelRows.h"

#include "LibraryTable.h"
#include "database/Database.h"
#include "database/Statement.h"

#include <QSet>

namespace {

// Keys bound in one statement.
constexpr int WindowKeys = 128;

int rowCost(const LibraryPanelRows::Row &row)
{
    // A decoded thumbnail holds about 20 KiB.
    return row.picture.isEmpty() && row.thumbnail.isNull() ? 1 : 6;
}

} // namespace

LibraryPanelRows::LibraryPanelRows(
    LibraryTable &table, const QStringList &fields, const QString &pictureField)
    : m_table(&table)
    , m_fields(fields)
    , m_pictureField(pictureField)
{
    // rowid comes first, so column 0 of every statement is the key.
    QStringList columns { QStringLiteral("rowid") };
    for (const QString &field : m_fields)
        columns << Database::quoted(field);
    m_columns = columns.join(QLatin1Char(','));
}

void LibraryPanelRows::clear()
{
    m_rows.clear();
}

QString LibraryPanelRows::selectSql(int keys) const
{
    // Builds the placeholder list: for 3 keys, the string ",,,,," has positions 0, 2 and 4
    // replaced, giving "?,?,?". This needs at least one key, which read() ensures.
    QString marks(2 * keys - 1, QLatin1Char(','));
    for (int i = 0; i < keys; ++i)
        marks[2 * i] = QLatin1Char('?');
    return QStringLiteral("SELECT %1,%2 FROM %3 WHERE rowid IN (%4)")
        .arg(m_columns, m_table->columnSql(m_pictureField), Database::quoted(m_table->table()),
            marks);
}

void LibraryPanelRows::fetch(const QList<qint64> &keys)
{
    QList<qint64> missing;
    for (qint64 key : keys)
        if (key >= 0 && !m_rows.contains(key))
            missing.append(key);
    for (qsizetype i = 0; i < missing.size(); i += WindowKeys)
        read(missing.mid(i, WindowKeys));
}

void LibraryPanelRows::read(const QList<qint64> &keys)
{
    if (keys.isEmpty())
        return;
    QList<FieldType> types;
    types.reserve(m_fields.size());
    // A field whose type the table cannot name is converted as text.
    for (const QString &field : m_fields)
        types.append(m_table->fieldType(field).value_or(FieldType::Text));
    Statement st(m_table->database(), selectSql(int(keys.size())));
    for (int i = 0; i < keys.size(); ++i)
        st.bind(i + 1, keys.at(i));
    // Column 0 is rowid and the fields follow it, so the picture expression that selectSql appends
    // comes right after them.
    const int pictureColumn = int(m_fields.size()) + 1;
    QSet<qint64> gone(keys.cbegin(), keys.cend());
    while (st.step()) {
        auto *row = new Row;
        for (int i = 0; i < m_fields.size(); ++i)
            row->fields.insert(
                m_fields.at(i), FieldTypes::fromStorage(types.at(i), st.value(i + 1)));
        row->picture = st.blob(pictureColumn);
        const qint64 key = st.integer(0);
        gone.remove(key);
        m_rows.insert(key, row, rowCost(*row));
    }
    // Records deleted since the view was read are not asked for again.
    if (st.failed())
        return;
    // After a failed statement the missing keys are not marked as gone, so they are asked for
    // again on the next lookup. A gone row costs 1.
    for (qint64 key : std::as_const(gone)) {
        auto *row = new Row;
        row->exists = false;
        m_rows.insert(key, row, 1);
    }
}

const LibraryPanelRows::Row *LibraryPanelRows::row(qint64 key)
{
    // A key can also be missing because the cache evicted its row; in that case it is read again
    // on its own.
    if (!m_rows.contains(key))
        read({ key });
    const Row *held = m_rows.object(key);
    return held && held->exists ? held : nullptr;
}

QImage LibraryPanelRows::thumbnail(qint64 key)
{
    if (!row(key))
        return {};
    Row *held = m_rows.object(key);
    // Each cached row is decoded once; a picture that fails to load leaves a null thumbnail and is
    // not tried again.
    if (!held->decoded) {
        QImage image;
        if (!held->picture.isEmpty() && image.loadFromData(held->picture)) {
            ++m_decoded;
            // The image is scaled to fit within 83 by 62 while keeping its proportions, so one
            // side may come out shorter.
            if (image.size() != ThumbnailSize)
                image = image.scaled(ThumbnailSize, Qt::KeepAspectRatio, Qt::FastTransformation);
        }
        held->thumbnail = image;
        // Only the decoded image is kept; the row's cache cost stays at the value set when it was
        // inserted.
        held->picture.clear();
        held->decoded = true;
    }
    return held->thumbnail;
}
