/*
 * Exposes a CategoryTree to Qt views as a one-column tree whose indexes carry the CategoryNode
 * objects themselves as internal pointers. The tree's invisible root maps to the invalid index, so
 * its children are the top-level rows. Edits call the tree and wrap each change in the matching
 * row-insert, row-remove, data-changed or layout signals, and every add or rename ends with
 * sort(). Loading and resetting replace the whole tree inside a model reset, which drops every
 * index that views hold.
 */
#include "CategoryTreeModel.h"

CategoryTreeModel::CategoryTreeModel(LibraryKind kind, QObject *parent)
    : QAbstractItemModel(parent)
    , m_tree(kind)
{
}

void CategoryTreeModel::setIcons(const QList<QIcon> &icons)
{
    m_icons = icons;
    // With no rows, index(rowCount() - 1, 0) would ask for row -1, so the signal is only sent when
    // there is a row to name.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), { Qt::DecorationRole });
}

CategoryNode *CategoryTreeModel::nodeAt(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    return static_cast<CategoryNode *>(index.internalPointer());
}

QModelIndex CategoryTreeModel::indexOf(const CategoryNode *node) const
{
    // A null node and the root both give the invalid index; for the root, that is what views use
    // as the top-level parent.
    if (!node || !node->parent())
        return {};
    // The const_cast is needed only because createIndex takes a non-const pointer; nodeAt casts it
    // back to a node.
    return createIndex(node->row(), 0, const_cast<CategoryNode *>(node));
}

QModelIndex CategoryTreeModel::indexOfPath(const QString &path) const
{
    return indexOf(m_tree.findByPath(path));
}

QString CategoryTreeModel::pathOf(const QModelIndex &index) const
{
    return CategoryTree::path(nodeAt(index));
}

CategoryTree::LoadSource CategoryTreeModel::load(
    const QString &workingPath, const QString &defaultPath, QString *error)
{
    // Loading replaces the nodes that existing indexes point at, so the reset has to enclose it.
    beginResetModel();
    const auto source = m_tree.load(workingPath, defaultPath, error);
    endResetModel();
    return source;
}

bool CategoryTreeModel::save(const QString &workingPath, QString *error, QString *keptAs) const
{
    return m_tree.save(workingPath, error, keptAs);
}

void CategoryTreeModel::resetToBuiltInDefault()
{
    beginResetModel();
    m_tree.replaceRoot(CategoryTree::builtInDefault(m_tree.kind()));
    endResetModel();
}

QModelIndex CategoryTreeModel::addCategory(const QModelIndex &parent, const QString &name)
{
    CategoryNode *parentNode = nodeAt(parent);
    // An invalid parent gives null here, so a top-level category cannot be added through the root.
    if (!parentNode)
        return {};
    // The new row is announced at the end of the parent's children; sort() then moves it into
    // place as a layout change, and indexOf finds the node's final row.
    const int row = parentNode->childCount();
    beginInsertRows(parent, row, row);
    CategoryNode *added = m_tree.addCategory(parentNode, name);
    endInsertRows();
    sort();
    return indexOf(added);
}

void CategoryTreeModel::renameCategory(const QModelIndex &index, const QString &name)
{
    CategoryNode *node = nodeAt(index);
    if (!node)
        return;
    node->setText(name);
    emit dataChanged(index, index);
    sort();
}

void CategoryTreeModel::removeCategory(const QModelIndex &index)
{
    CategoryNode *node = nodeAt(index);
    if (!node)
        return;
    beginRemoveRows(index.parent(), index.row(), index.row());
    node->parent()->takeChild(index.row());
    endRemoveRows();
}

void CategoryTreeModel::sort()
{
    emit layoutAboutToBeChanged();
    // Sorting moves nodes between rows without changing which node an index points at, so each
    // persistent index is recreated at its node's new row; this is how views keep their selection
    // and expansion.
    const QModelIndexList before = persistentIndexList();
    m_tree.sort();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before) {
        auto *node = static_cast<CategoryNode *>(old.internalPointer());
        after.append(createIndex(node->row(), old.column(), node));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

QModelIndex CategoryTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0)
        return {};
    // The invalid parent stands for the tree's root, whose children are the top-level rows.
    const CategoryNode *parentNode = parent.isValid() ? nodeAt(parent) : m_tree.root();
    CategoryNode *child = parentNode ? parentNode->child(row) : nullptr;
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex CategoryTreeModel::parent(const QModelIndex &child) const
{
    const CategoryNode *node = nodeAt(child);
    // Top-level nodes have the root as their parent, and the root maps to the invalid index rather
    // than to a row of its own.
    if (!node || !node->parent() || node->parent() == m_tree.root())
        return {};
    return indexOf(node->parent());
}

int CategoryTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children; asking for the children of any other column gives none.
    if (parent.column() > 0)
        return 0;
    const CategoryNode *node = parent.isValid() ? nodeAt(parent) : m_tree.root();
    return node ? node->childCount() : 0;
}

int CategoryTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant CategoryTreeModel::data(const QModelIndex &index, int role) const
{
    const CategoryNode *node = nodeAt(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->text();
    case Qt::DecorationRole: {
        const int image = node->imageIndex();
        // An image index outside the icon list, including -1 or any index before setIcons() is
        // called, gives no icon instead of reading out of range.
        return image >= 0 && image < m_icons.size() ? QVariant(m_icons.at(image)) : QVariant();
    }
    case PathRole:
        return CategoryTree::path(node);
    case ImageIndexRole:
        return node->imageIndex();
    case StateImageIndexRole:
        return node->stateImageIndex();
    case LevelRole:
        return node->level();
    default:
        return {};
    }
}

Qt::ItemFlags CategoryTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid item accepts drops; no item is draggable or editable here.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}
