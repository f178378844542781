/*
 * Lays a LibraryView's items out as a grid: the view supplies the item count and each item's key,
 * and a LibraryPanelRows cache reads the panel fields and thumbnails for those keys as cells ask
 * for them. Cursor events reset the model and empty that cache, so rows read before a re-read are
 * never shown after it. Views should call fetchWindow() for their visible cells before painting,
 * because data() otherwise reads one key at a time.
 */
#include "LibraryItemModel.h"

#include "LibraryView.h"
#include "database/Cursor.h"

#include <algorithm>

LibraryItemModel::LibraryItemModel(LibraryView &view, QObject *parent)
    : QAbstractTableModel(parent)
    , m_view(&view)
    , m_rows(view.table(), panelFields(view.kind()), LibraryTraits::of(view.kind()).thumbnailField)
{
    // Each of these cursor notifications means the keys behind the cells may have changed.
    for (auto signal : { &Cursor::afterOpen, &Cursor::afterClose, &Cursor::afterRefresh,
             &Cursor::afterPost, &Cursor::afterDelete })
        connect(&view.cursor(), signal, this, &LibraryItemModel::viewReread);
}

void LibraryItemModel::viewReread()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QStringList LibraryItemModel::panelFields(LibraryKind kind)
{
    // These fields are shared by both kinds; the last three fields depend on the kind.
    QStringList common { QStringLiteral("Status"), QStringLiteral("Date"), QStringLiteral("Time"),
        QStringLiteral("DRIVE"), QStringLiteral("VOL"), QStringLiteral("Descp"),
        QStringLiteral("File"), QStringLiteral("Cat"), QStringLiteral("Size"),
        QStringLiteral("DISCSN") };
    if (kind == LibraryKind::Video)
        common << QStringLiteral("Length") << QStringLiteral("Vx") << QStringLiteral("Vy");
    else
        common << QStringLiteral("Name") << QStringLiteral("Ix") << QStringLiteral("Iy");
    return common;
}

int LibraryItemModel::thumbnailLoads() const
{
    return m_rows.thumbnailLoads();
}

QVariant LibraryItemModel::field(int item, const QString &name) const
{
    // keyAt maps the item to its record key; row() reads that single record when it is not cached,
    // and a deleted record gives null, so the result is an empty QVariant.
    const LibraryPanelRows::Row *row = m_rows.row(m_view->keyAt(item));
    return row ? row->fields.value(name) : QVariant();
}

void LibraryItemModel::setColumns(int columns)
{
    // A count below 1 is ignored, which keeps the divisions in rowCount and indexOfItem away from
    // zero.
    if (columns < 1 || columns == m_columns)
        return;
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int LibraryItemModel::itemCount() const
{
    return m_view->itemCount();
}

int LibraryItemModel::itemIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    // Example with 4 columns and 10 items: cell (2, 1) is item 9, while cell (2, 2) would be item
    // 10 and so is empty.
    const int item = index.row() * m_columns + index.column();
    return item < itemCount() ? item : -1;
}

QModelIndex LibraryItemModel::indexOfItem(int item) const
{
    if (item < 0 || item >= itemCount())
        return {};
    return index(item / m_columns, item % m_columns);
}

void LibraryItemModel::fetchWindow(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    const int first = topLeft.row() * m_columns;
    // The last grid row may be only partly filled. Example: rows 1 to 2 with 4 columns and 10
    // items give first 4 and last min(12, 10) - 1 = 9.
    const int last = std::min((bottomRight.row() + 1) * m_columns, itemCount()) - 1;
    QList<qint64> keys;
    // Clamped at 0 so that a window starting past the last item reserves nothing, and the loop
    // below does not run.
    keys.reserve(std::max(0, last - first + 1));
    for (int item = first; item <= last; ++item)
        keys.append(m_view->keyAt(item));
    m_rows.fetch(keys);
}

int LibraryItemModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Rounds up: 10 items in 4 columns need 3 rows.
    return (itemCount() + m_columns - 1) / m_columns;
}

int LibraryItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant LibraryItemModel::data(const QModelIndex &index, int role) const
{
    const int item = itemIndex(index);
    if (item < 0)
        return {};
    switch (role) {
    case KeyRole:
        return m_view->keyAt(item);
    case ItemIndexRole:
        return item;
    case SelectedRole:
        // The selection mark is the Status field read as a boolean.
        return field(item, QStringLiteral("Status")).toBool();
    case ThumbnailRole:
        return m_rows.thumbnail(m_view->keyAt(item));
    case FieldsRole: {
        const LibraryPanelRows::Row *row = m_rows.row(m_view->keyAt(item));
        return row ? row->fields : QVariantMap();
    }
    case Qt::DisplayRole:
        return field(item, QStringLiteral("Descp"));
    case Qt::ToolTipRole:
        return field(item, QStringLiteral("File"));
    default:
        return {};
    }
}

Qt::ItemFlags LibraryItemModel::flags(const QModelIndex &index) const
{
    if (itemIndex(index) < 0)
        return Qt::NoItemFlags;
    // Only cells that hold an item can be selected and dragged; the empty tail of the last row
    // cannot.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}
