/*
 * Carries out the category panel's Add, Rename and Remove on the tree model and on the library
 * items together, then saves the tree to the working file. Each action first checks the selection,
 * the typed name and the node's rules. On a failed check it returns early, with either a message
 * key or nothing set. Rename and Remove update the items before the tree, so a failed item update
 * leaves both as they were. Save runs last, and its result becomes Result::done.
 */
#include "CategoryEditor.h"

#include "CategoryPaths.h"
#include "CategoryTreeModel.h"
#include "LibraryTable.h"
#include "LibraryView.h"

CategoryEditor::CategoryEditor(
    CategoryTreeModel &model, LibraryTable &items, std::function<QString()> workingFile)
    : m_model(&model)
    , m_items(&items)
    , m_workingFile(std::move(workingFile))
{
}

bool CategoryEditor::save(QString *error, QString *keptAs)
{
    // A missing callback is treated the same as one that returns an empty path, so nothing is
    // written.
    const QString path = m_workingFile ? m_workingFile() : QString();
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("no database folder is open");
        return false;
    }
    return m_model->save(path, error, keptAs);
}

CategoryEditor::Result CategoryEditor::add(
    const QModelIndex &selected, const QString &boxText, const QString &promptText)
{
    Result r;
    const CategoryNode *parent = m_model->nodeAt(selected);
    if (!parent) {
        r.messageKey = QStringLiteral("STA002");
        return r;
    }
    const QString name = boxText.trimmed();
    // A box that still shows the prompt counts as no name, so clicking Add without typing brings
    // the prompt back instead of creating a category named after it.
    if (name.isEmpty() || boxText == promptText) {
        r.messageKey = QStringLiteral("MSG0095");
        return r;
    }
    // A parent that takes no children returns with done false and no message key. Such a parent is
    // a fixed top-level node other than " ALL CATEGORIES".
    if (!CategoryTree::canAddUnder(parent))
        return r;
    r.index = m_model->addCategory(selected, name);
    r.done = save(&r.error, &r.keptAs);
    return r;
}

CategoryEditor::Result CategoryEditor::rename(
    const QModelIndex &selected, const QString &boxText, const QString &promptText)
{
    Result r;
    const CategoryNode *node = m_model->nodeAt(selected);
    if (!node) {
        r.messageKey = QStringLiteral("STA003");
        return r;
    }
    if (boxText.trimmed().isEmpty() || boxText == node->text() || boxText == promptText) {
        r.messageKey = QStringLiteral("MSG0095");
        return r;
    }
    if (!CategoryTree::canRenameOrRemove(node))
        return r;
    const QString oldPath = CategoryTree::path(node);
    // Example: renaming the node at path "A->B" to "C" gives newPath "A->" plus "C", which is
    // "A->C", cut to 256 characters.
    const QString newPath = CategoryPaths::cut(
        CategoryTree::path(node->parent()) + CategoryPaths::separator() + boxText);
    if (!m_items->moveSubtree(oldPath, newPath)) {
        r.error = m_items->errorText();
        return r;
    }
    // The index is kept as a persistent index so it can follow the node if the rename moves it
    // among its sorted siblings.
    const QPersistentModelIndex kept(selected);
    m_model->renameCategory(selected, boxText);
    r.index = kept;
    r.done = save(&r.error, &r.keptAs);
    return r;
}

CategoryEditor::Result CategoryEditor::remove(const QModelIndex &selected)
{
    Result r;
    const CategoryNode *node = m_model->nodeAt(selected);
    if (!node) {
        r.messageKey = QStringLiteral("STA004");
        return r;
    }
    if (!CategoryTree::canRenameOrRemove(node))
        return r;
    // Items of the removed subtree are refiled into the recycle bin with Status false before the
    // node leaves the tree.
    const QVariantMap values { { LibraryView::categoryField(), CategoryPaths::recycleBin() },
        { QStringLiteral("Status"), false } };
    if (!m_items->updateSubtree(CategoryTree::path(node), values)) {
        r.error = m_items->errorText();
        return r;
    }
    m_model->removeCategory(selected);
    r.done = save(&r.error, &r.keptAs);
    return r;
}
