#include "LibraryItemModel.h"

#include "LibraryView.h"
#include "database/Cursor.h"

LibraryItemModel::LibraryItemModel(LibraryView &view, QObject *parent)
    : QAbstractTableModel(parent)
    , m_view(&view)
    , m_fields(2000)
    , m_thumbnails(400)
{
    connect(m_view, &LibraryView::refreshed, this, &LibraryItemModel::reload);
}

QStringList LibraryItemModel::panelFields(LibraryKind kind)
{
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

void LibraryItemModel::setColumns(int columns)
{
    if (columns < 1 || columns == m_columns)
        return;
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void LibraryItemModel::reload()
{
    beginResetModel();
    m_fields.clear();
    m_thumbnails.clear();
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
    const int item = index.row() * m_columns + index.column();
    return item < itemCount() ? item : -1;
}

QModelIndex LibraryItemModel::indexOfItem(int item) const
{
    if (item < 0 || item >= itemCount())
        return {};
    return index(item / m_columns, item % m_columns);
}

int LibraryItemModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return (itemCount() + m_columns - 1) / m_columns;
}

int LibraryItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariantMap LibraryItemModel::fields(qint64 key) const
{
    if (const QVariantMap *cached = m_fields.object(key))
        return *cached;
    auto *record = new QVariantMap(m_view->cursor().record(key, panelFields(m_view->kind())));
    const QVariantMap copy = *record;
    m_fields.insert(key, record);
    return copy;
}

QImage LibraryItemModel::thumbnail(qint64 key) const
{
    if (const QImage *cached = m_thumbnails.object(key))
        return *cached;
    const QString field = LibraryTraits::of(m_view->kind()).thumbnailField;
    const QByteArray bytes = m_view->cursor().record(key, { field }).value(field).toByteArray();
    ++m_thumbnailLoads;
    auto *image = new QImage(QImage::fromData(bytes));
    const QImage copy = *image;
    m_thumbnails.insert(key, image, 1);
    return copy;
}

QVariant LibraryItemModel::data(const QModelIndex &index, int role) const
{
    const int item = itemIndex(index);
    if (item < 0)
        return {};
    const qint64 key = m_view->keyAt(item);
    switch (role) {
    case KeyRole:
        return key;
    case ItemIndexRole:
        return item;
    case SelectedRole:
        return fields(key).value(QStringLiteral("Status")).toBool();
    case ThumbnailRole:
        return thumbnail(key);
    case FieldsRole:
        return fields(key);
    case Qt::DisplayRole:
        return fields(key).value(QStringLiteral("Descp"));
    case Qt::ToolTipRole:
        return fields(key).value(QStringLiteral("File"));
    default:
        return {};
    }
}

Qt::ItemFlags LibraryItemModel::flags(const QModelIndex &index) const
{
    if (itemIndex(index) < 0)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}
