#include "LibraryItemModel.h"

#include "LibraryView.h"
#include "database/CursorModel.h"

LibraryItemModel::LibraryItemModel(LibraryView &view, QObject *parent)
    : QAbstractTableModel(parent)
    , m_view(&view)
    , m_fields(panelFields(view.kind()) << LibraryTraits::of(view.kind()).thumbnailField)
{
    m_source = new CursorModel(view.cursor(), m_fields, this);
    connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this,
            &LibraryItemModel::beginResetModel);
    connect(m_source, &QAbstractItemModel::modelReset, this, &LibraryItemModel::endResetModel);
    m_source->reload();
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

int LibraryItemModel::thumbnailLoads() const
{
    return m_source->picturesDecoded();
}

QVariant LibraryItemModel::sourceValue(int item, const QString &field, int role) const
{
    return m_source->data(m_source->index(item, int(m_fields.indexOf(field))), role);
}

QVariantMap LibraryItemModel::fields(int item) const
{
    QVariantMap values;
    for (const QString &field : m_fields.first(m_fields.size() - 1))
        values.insert(field, sourceValue(item, field, Qt::EditRole));
    return values;
}

void LibraryItemModel::setColumns(int columns)
{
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
        return sourceValue(item, QStringLiteral("Status"), Qt::EditRole).toBool();
    case ThumbnailRole:
        return sourceValue(item, m_fields.last(), CursorModel::ImageRole);
    case FieldsRole:
        return fields(item);
    case Qt::DisplayRole:
        return sourceValue(item, QStringLiteral("Descp"), Qt::EditRole);
    case Qt::ToolTipRole:
        return sourceValue(item, QStringLiteral("File"), Qt::EditRole);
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
