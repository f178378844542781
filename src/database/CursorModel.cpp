/*
 * Adapts a Cursor to a Qt table model. Rows come from the cursor's record count and keys, and
 * columns come from the field list given at construction. data() looks up a row's record key, then
 * reads that record's non-picture fields through rowValues() or one picture field through
 * thumbnail(); each of these is backed by a QCache keyed by record key. reload() empties both
 * caches and resets the model, and the constructor ties it to five cursor signals, so every change
 * to the view drops cached values. setData() writes check-box changes straight to the table with
 * SQL and evicts only the changed row.
 */
#include "database/CursorModel.h"

#include "database/Cursor.h"
#include "database/Database.h"
#include "database/Statement.h"
#include "database/TextForms.h"

CursorModel::CursorModel(Cursor &cursor, const QStringList &fields, QObject *parent)
    : QAbstractTableModel(parent)
    , m_cursor(cursor)
    , m_fields(fields)
{
    // Each of these cursor events can change the record set or its keys, so each one resets the
    // model and empties its caches.
    for (auto signal : { &Cursor::afterOpen, &Cursor::afterClose, &Cursor::afterRefresh,
             &Cursor::afterPost, &Cursor::afterDelete })
        connect(&cursor, signal, this, &CursorModel::reload);
}

void CursorModel::setThumbnailSize(const QSize &size)
{
    m_thumbSize = size;
    // Reloading drops thumbnails that were scaled to the old size.
    reload();
}

void CursorModel::reload()
{
    beginResetModel();
    m_rows.clear();
    m_pictures.clear();
    m_textFields.clear();
    // Picture fields are left out so that row reads never fetch picture bytes; a field whose type
    // the cursor cannot tell counts as text.
    for (const QString &field : m_fields)
        if (m_cursor.fieldType(field).value_or(FieldType::Text) != FieldType::Picture)
            m_textFields << field;
    endResetModel();
}

int CursorModel::rowCount(const QModelIndex &parent) const
{
    // A closed cursor shows no rows.
    return parent.isValid() || !m_cursor.isOpen() ? 0 : m_cursor.recordCount();
}

int CursorModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariantMap CursorModel::rowValues(int row) const
{
    const qint64 key = m_cursor.keyAt(row);
    if (QVariantMap *cached = m_rows.object(key))
        return *cached;
    // Reads only the text fields of this record; at most 2000 rows stay cached.
    const QVariantMap values = m_cursor.record(key, m_textFields);
    m_rows.insert(key, new QVariantMap(values));
    return values;
}

QImage CursorModel::thumbnail(int row, const QString &field) const
{
    const qint64 key = m_cursor.keyAt(row);
    if (QImage *cached = m_pictures.object(key))
        return *cached;
    const QByteArray bytes = m_cursor.record(key, { field }).value(field).toByteArray();
    QImage image;
    // An empty or undecodable picture leaves a null image, which is still cached below so the
    // record is not read again.
    if (!bytes.isEmpty() && image.loadFromData(bytes)) {
        ++m_decoded;
        // KeepAspectRatio fits the image inside the box: 830×310 becomes 83×31 in the default
        // 83×62 box.
        if (image.size() != m_thumbSize)
            image = image.scaled(m_thumbSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    }
    // The cost is about one per 16 KiB of pixels, at least 1, against a budget of 400: a 32-bit
    // 83×62 thumbnail (20,584 bytes) costs 1.
    m_pictures.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 16384));
    return image;
}

QVariant CursorModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_fields.size())
        return QVariant();
    const QString &field = m_fields.at(index.column());
    const FieldType type = m_cursor.fieldType(field).value_or(FieldType::Text);
    // KeyRole is answered before any type check, so it gives the record key in every column,
    // picture columns included.
    if (role == KeyRole)
        return m_cursor.keyAt(index.row());
    if (type == FieldType::Picture) {
        if (role == Qt::DecorationRole || role == ImageRole)
            return thumbnail(index.row(), field);
        return QVariant();
    }
    const QVariant value = rowValues(index.row()).value(field);
    // Boolean cells show only a check box; EditRole still gives the stored value.
    if (type == FieldType::Boolean) {
        if (role == Qt::CheckStateRole)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return role == Qt::EditRole ? value : QVariant();
    }
    if (role == Qt::EditRole)
        return value;
    if (role != Qt::DisplayRole)
        return QVariant();
    // Dates are formatted as midnight date-times; an invalid or missing date shows as an empty
    // string.
    if (type == FieldType::Date)
        return value.toDate().isValid() ? TextForms::formatDateTime(
                   QDateTime(value.toDate(), QTime(0, 0)), QStringLiteral("MM/DD/YYYY"))
                                        : QString();
    if (type == FieldType::Time)
        return value.toTime().isValid() ? value.toTime().toString(QStringLiteral("HH:mm:ss"))
                                        : QString();
    return value.toString();
}

bool CursorModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    const QString &field = m_fields.at(index.column());
    // A field of unknown type (an empty optional) also fails this test.
    if (m_cursor.fieldType(field) != FieldType::Boolean)
        return false;
    const qint64 key = m_cursor.keyAt(index.row());
    Statement st(m_cursor.database(),
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
            .arg(Database::quoted(m_cursor.tableName()), Database::quoted(field)));
    // Only Qt::Checked writes 1; unchecked and partially checked both write 0. The record key
    // serves as the rowid.
    st.bind(1, value.toInt() == Qt::Checked ? 1 : 0);
    st.bind(2, key);
    if (!st.run())
        return false;
    // Dropping the cached row makes the next data() call read the new value; the cursor itself is
    // not refreshed.
    m_rows.remove(key);
    emit dataChanged(index, index, { Qt::CheckStateRole });
    return true;
}

Qt::ItemFlags CursorModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // An out-of-range column passes an empty field name to fieldType().
    if (index.isValid() && m_cursor.fieldType(m_fields.value(index.column())) == FieldType::Boolean)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_fields.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
