#pragma once

#include "CategoryTree.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QList>

// Item model over a category tree, for the category panel and the search
// scope tree. Changes go through the model so views keep their selection and
// expansion: adds and removes are row changes, sorting a layout change.
class CategoryTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        PathRole = Qt::UserRole + 1,
        ImageIndexRole,
        StateImageIndexRole,
        LevelRole,
    };

    explicit CategoryTreeModel(LibraryKind kind, QObject *parent = nullptr);

    const CategoryTree &tree() const { return m_tree; }
    // The shared icon list the image indexes point into.
    void setIcons(const QList<QIcon> &icons);

    CategoryNode *nodeAt(const QModelIndex &index) const;
    QModelIndex indexOf(const CategoryNode *node) const;
    QModelIndex indexOfPath(const QString &path) const;
    QString pathOf(const QModelIndex &index) const;

    CategoryTree::LoadSource load(
        const QString &workingPath, const QString &defaultPath, QString *error = nullptr);
    bool save(
        const QString &workingPath, QString *error = nullptr, QString *keptAs = nullptr) const;
    void resetToBuiltInDefault();

    // Appends a user category under parent and sorts; the new node's index.
    QModelIndex addCategory(const QModelIndex &parent, const QString &name);
    void renameCategory(const QModelIndex &index, const QString &name);
    void removeCategory(const QModelIndex &index);
    void sort();

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    CategoryTree m_tree;
    QList<QIcon> m_icons;
};
