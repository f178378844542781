/*
 * Builds, loads, saves and queries a library's category tree, leaving file reading and writing to
 * CategoryTreeFile. A tree is never empty: the constructor fills it with the built-in default, and
 * a failed load keeps what was there. A path is the node texts from the top level down, joined
 * with "->", which is the form items use in their Cat field. findByPath and the editing rules
 * therefore work on the same names the library stores.
 */
#include "CategoryTree.h"

#include "CategoryPaths.h"
#include "CategoryTreeFile.h"

#include <QFileInfo>
#include <QStringList>

CategoryTree::CategoryTree(LibraryKind kind)
    : m_kind(kind)
    , m_root(builtInDefault(kind))
{
}

std::unique_ptr<CategoryNode> CategoryTree::builtInDefault(LibraryKind kind)
{
    const LibraryTraits &traits = LibraryTraits::of(kind);
    auto root = std::make_unique<CategoryNode>();
    CategoryNode *all
        = root->appendChild(std::make_unique<CategoryNode>(CategoryPaths::allCategories(), 0, 1));
    root->appendChild(std::make_unique<CategoryNode>(CategoryPaths::general(), 4, 5));
    root->appendChild(std::make_unique<CategoryNode>(CategoryPaths::inbox(), 9, 9));
    root->appendChild(std::make_unique<CategoryNode>(CategoryPaths::recycleBin(), 10, 10));
    for (const QString &name : traits.defaultCategories) {
        all->appendChild(
            std::make_unique<CategoryNode>(name, traits.userImage, traits.userStateImage));
    }
    // Sorting here gives the defaults the same order a loaded tree gets from replaceRoot.
    root->sortChildren(true);
    return root;
}

CategoryTree::LoadSource CategoryTree::load(
    const QString &workingPath, const QString &defaultPath, QString *error)
{
    // Only existence decides the file. A working file that exists but cannot be read makes the
    // load fail without falling back to the default file.
    const bool working = QFileInfo::exists(workingPath);
    auto root = CategoryTreeFile::read(working ? workingPath : defaultPath, error);
    if (!root)
        return LoadSource::Failed;
    replaceRoot(std::move(root));
    return working ? LoadSource::WorkingFile : LoadSource::DefaultFile;
}

bool CategoryTree::save(const QString &workingPath, QString *error, QString *keptAs) const
{
    QString kept;
    // This runs before writing, so a working file that does not parse is copied aside rather than
    // lost when it is overwritten.
    if (!CategoryTreeFile::keepUnreadable(workingPath, &kept, error))
        return false;
    if (keptAs)
        *keptAs = kept;
    return CategoryTreeFile::write(*m_root, workingPath, error);
}

void CategoryTree::replaceRoot(std::unique_ptr<CategoryNode> root)
{
    m_root = std::move(root);
    sort();
}

QString CategoryTree::path(const CategoryNode *node)
{
    QStringList parts;
    // The loop stops before the invisible root, so a top-level node's path is its text alone and
    // the root's own path is empty.
    for (const CategoryNode *n = node; n && n->parent(); n = n->parent())
        parts.prepend(n->text());
    return CategoryPaths::cut(parts.join(CategoryPaths::separator()));
}

CategoryNode *CategoryTree::findByPath(const QString &wanted) const
{
    CategoryNode *found = nullptr;
    m_root->forEach([&](CategoryNode *n) {
        // Each visited node's path is rebuilt from scratch, so a lookup costs about the node count
        // times the depth. The !found test keeps the first match.
        if (!found && n != m_root.get() && path(n) == wanted)
            found = n;
    });
    return found;
}

bool CategoryTree::canAddUnder(const CategoryNode *node)
{
    if (!node || !node->parent())
        return false;
    // Level 1 holds the fixed top-level nodes. Among them only " ALL CATEGORIES" accepts children,
    // while every deeper node does.
    return node->level() > 1 || node->text() == CategoryPaths::allCategories();
}

bool CategoryTree::canRenameOrRemove(const CategoryNode *node)
{
    return node && node->level() > 1;
}

CategoryNode *CategoryTree::addCategory(CategoryNode *parent, const QString &name) const
{
    const LibraryTraits &traits = LibraryTraits::of(m_kind);
    return parent->appendChild(
        std::make_unique<CategoryNode>(name, traits.userImage, traits.userStateImage));
}
