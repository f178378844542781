#pragma once

#include "CategoryNode.h"
#include "LibraryKind.h"

#include <QString>

#include <memory>

// A library's category tree: the invisible root, the four fixed top-level
// nodes and the user's categories below " ALL CATEGORIES". Kept sorted by
// text (ignoring case) after every load, add and rename.
class CategoryTree {
public:
    enum class LoadSource { WorkingFile, DefaultFile, Failed };

    explicit CategoryTree(LibraryKind kind);

    LibraryKind kind() const { return m_kind; }
    CategoryNode *root() const { return m_root.get(); }

    // The tree a library has when no tree file can be read.
    static std::unique_ptr<CategoryNode> builtInDefault(LibraryKind kind);

    // The working file when it exists, the default file otherwise. A file
    // that cannot be read leaves the tree as it was.
    LoadSource load(
        const QString &workingPath, const QString &defaultPath, QString *error = nullptr);
    // Replaces the working file. A file there that cannot be read as a tree
    // is kept aside first (keptAs gets its new name); when it cannot be
    // kept, nothing is written.
    bool save(
        const QString &workingPath, QString *error = nullptr, QString *keptAs = nullptr) const;

    void replaceRoot(std::unique_ptr<CategoryNode> root);
    void sort() { m_root->sortChildren(true); }

    // Top-level text down to the node, joined with "->", cut to 256 characters.
    static QString path(const CategoryNode *node);
    // The first node (depth first) whose path is path.
    CategoryNode *findByPath(const QString &path) const;

    // Categories can be added under " ALL CATEGORIES" and user categories only;
    // only user categories can be renamed or removed.
    static bool canAddUnder(const CategoryNode *node);
    static bool canRenameOrRemove(const CategoryNode *node);

    // A new user category (icons of this library), appended under parent.
    CategoryNode *addCategory(CategoryNode *parent, const QString &name) const;

private:
    LibraryKind m_kind;
    std::unique_ptr<CategoryNode> m_root;
};
