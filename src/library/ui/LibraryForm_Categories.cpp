// The category panel of a library page: the tree, Add/Rename/Remove, the
// drops onto nodes, the panel toggles and the panel heights.

#include "CategoryTreeView.h"
#include "LibraryForm.h"
#include "LibraryGridView.h"
#include "LibraryHost.h"
#include "library/CategoryEditor.h"
#include "library/CategoryPaths.h"
#include "library/CategoryTreeModel.h"
#include "library/LibraryItemModel.h"
#include "library/LibraryView.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int DefaultPanelHeight = 262;

} // namespace

// Builds the category panel as a grid: the tree across all five columns in row 0, the category
// name edit in row 1, the five buttons in row 2 and the item count in row 3. Mouse tracking and
// the event filter on the frame let eventFilter resize the panel by dragging its lower edge. Every
// control name goes through controlName, so the picture page gets its own names.
QWidget *LibraryForm::buildCategoryPanel()
{
    m_catPanel = new QFrame(this);
    m_catPanel->setObjectName(controlName(QStringLiteral("Panel_vCat")));
    m_catPanel->setFixedHeight(DefaultPanelHeight);
    m_catPanel->setMouseTracking(true);
    m_catPanel->installEventFilter(this);
    auto *grid = new QGridLayout(m_catPanel);
    m_catTree = new CategoryTreeView(m_catPanel);
    m_catTree->setObjectName(controlName(QStringLiteral("ElTree_vCat")));
    m_catTree->setModel(m_catModel);
    m_catTree->setAcceptsItems(true);
    grid->addWidget(m_catTree, 0, 0, 1, 5);
    m_categoryEdit = new QLineEdit(m_catPanel);
    m_categoryEdit->setObjectName(controlName(QStringLiteral("LMEdit_vCategory")));
    // The name edit stays disabled until ElTree_vCatMouseUp selects a node that can be renamed or
    // removed.
    m_categoryEdit->setEnabled(false);
    grid->addWidget(m_categoryEdit, 1, 0, 1, 5);
    const QList<std::pair<QString, QString>> buttons { { QStringLiteral("SB_vCatNew"),
                                                           QStringLiteral("Add") },
        { QStringLiteral("SB_vCatRename"), QStringLiteral("Rename") },
        { QStringLiteral("SB_vCatDelete"), QStringLiteral("Remove") },
        { QStringLiteral("SB_vCatExpand"), QStringLiteral("Expand All") },
        { QStringLiteral("SB_vCatCollapse"), QStringLiteral("Collapse All") } };
    for (int i = 0; i < buttons.size(); ++i) {
        auto *b = new QPushButton(buttons[i].second, m_catPanel);
        b->setObjectName(controlName(buttons[i].first));
        // Only Expand All and Collapse All (indices 3 and 4) start enabled; Add, Rename and Remove
        // wait for ElTree_vCatMouseUp to judge the selected node.
        b->setEnabled(i >= 3);
        grid->addWidget(b, 2, i);
    }
    grid->addWidget(new QLabel(QStringLiteral("ITEMS: "), m_catPanel), 3, 0);
    m_itemCount = new QLabel(QStringLiteral("0"), m_catPanel);
    m_itemCount->setObjectName(controlName(QStringLiteral("LMLabel_vItemCount")));
    grid->addWidget(m_itemCount, 3, 1, 1, 4);
    return m_catPanel;
}

// Wires the buttons by their video names through onClick, then the tree's release and drop
// signals; buildCategoryPanel must have run first so these controls exist.
void LibraryForm::connectCategoryPanel()
{
    onClick(QStringLiteral("SB_vCatNew"), &LibraryForm::SB_vCatNewClick);
    onClick(QStringLiteral("SB_vCatRename"), &LibraryForm::SB_vCatRenameClick);
    onClick(QStringLiteral("SB_vCatDelete"), &LibraryForm::SB_vCatDeleteClick);
    onClick(QStringLiteral("SB_vCatExpand"), &LibraryForm::SB_vCatExpandClick);
    onClick(QStringLiteral("SB_vCatCollapse"), &LibraryForm::SB_vCatCollapseClick);
    connect(m_catTree, &CategoryTreeView::nodeReleased, this, &LibraryForm::ElTree_vCatMouseUp);
    connect(m_catTree, &CategoryTreeView::itemsDropped, this, &LibraryForm::ElTree_vCatDragDrop);
}

QString LibraryForm::workingTreeFile() const
{
    // Never a name relative to wherever the program was started.
    const QString folder = m_host.databaseFolder();
    if (folder.isEmpty())
        return {};
    // An empty result means there is no working file; otherwise the kind's working tree file name
    // is appended directly to the database folder.
    return folder + LibraryTraits::of(m_kind).workingTreeFile;
}

QString LibraryForm::defaultTreeFile() const
{
    return m_host.programFolder() + LibraryTraits::of(m_kind).defaultTreeFile;
}

// Hands both the working and the default tree file to the model's load. Only the Failed outcome
// reaches the status line, as the host's message followed by the loader's error text.
void LibraryForm::loadTree(CategoryTreeModel &model)
{
    QString error;
    if (model.load(workingTreeFile(), defaultTreeFile(), &error)
        == CategoryTree::LoadSource::Failed) {
        m_host.showStatus(
            m_host.message(QStringLiteral("MSG0140")) + error, LibraryHost::StatusColour::Error);
    }
}

// The editor fills in either an error or the name the tree was kept under, and reportSave turns
// that into a status message.
void LibraryForm::saveTree()
{
    QString error, keptAs;
    m_editor->save(&error, &keptAs);
    reportSave(error, keptAs);
}

// An error takes precedence over keptAs, and both are shown in the error colour. When both are
// empty, nothing is shown.
void LibraryForm::reportSave(const QString &error, const QString &keptAs)
{
    if (!error.isEmpty()) {
        m_host.showStatus(
            m_host.message(QStringLiteral("MSG0240")) + error, LibraryHost::StatusColour::Error);
    } else if (!keptAs.isEmpty()) {
        m_host.showStatus(
            m_host.message(QStringLiteral("MSG0241")) + keptAs, LibraryHost::StatusColour::Error);
    }
}

void LibraryForm::setRecycleBinButtons()
{
    // Follows the view: "Empty recycle bin" only while the recycle bin itself
    // is shown, never over search hits or another category.
    const bool recycleBinShown = m_view->showsRecycleBin();
    control(QStringLiteral("SB_VEmpty"))->setVisible(recycleBinShown);
    control(QStringLiteral("SB_VDelete"))->setVisible(!recycleBinShown);
}

// Ignores releases while the tree lacks focus. Otherwise it enables Add by canAddUnder and
// Rename/Remove by canRenameOrRemove, shows the node's category and refreshes the page.
void LibraryForm::ElTree_vCatMouseUp()
{
    if (!m_catTree->hasFocus())
        return;
    const QModelIndex index = m_catTree->currentIndex();
    const CategoryNode *node = m_catModel->nodeAt(index);
    if (!node)
        return;
    // Items selected in the previous category are deselected before the view switches.
    m_view->deselectAll();
    const bool user = CategoryTree::canRenameOrRemove(node);
    control(QStringLiteral("SB_vCatNew"))->setEnabled(CategoryTree::canAddUnder(node));
    control(QStringLiteral("SB_vCatRename"))->setEnabled(user);
    control(QStringLiteral("SB_vCatDelete"))->setEnabled(user);
    // For a node that cannot be renamed, the edit keeps its previous enabled state and text.
    if (user) {
        m_categoryEdit->setEnabled(true);
        m_categoryEdit->setText(node->text());
    }
    m_view->showCategory(CategoryTree::path(node));
    refreshPage();
    // With 12 items, item 11 becomes current. An empty category leaves the current item as it was.
    if (m_view->itemCount() > 0)
        m_grid->setCurrentItem(m_view->itemCount() - 1);
}

// Adds a category under the selected node, named from the edit box. When the editor answers
// MSG0095, the prompt goes into the edit box instead of the status line, so the user types the
// name there; any other key is shown as a hint. A valid result index expands the parent so the new
// node shows.
void LibraryForm::SB_vCatNewClick()
{
    const QString prompt = m_host.message(QStringLiteral("MSG0095"));
    const QModelIndex selected = m_catTree->currentIndex();
    const auto r = m_editor->add(selected, m_categoryEdit->text(), prompt);
    if (r.messageKey == QLatin1String("MSG0095"))
        m_categoryEdit->setText(prompt);
    else if (!r.messageKey.isEmpty())
        status(r.messageKey, true);
    if (r.index.isValid())
        m_catTree->expand(selected);
    reportSave(r.error, r.keptAs);
}

// Uses the same prompt handling as Add. After a successful rename the view is pointed at the
// node's new path and refreshed, because the shown category's path has changed.
void LibraryForm::SB_vCatRenameClick()
{
    const QString prompt = m_host.message(QStringLiteral("MSG0095"));
    const auto r = m_editor->rename(m_catTree->currentIndex(), m_categoryEdit->text(), prompt);
    if (r.messageKey == QLatin1String("MSG0095"))
        m_categoryEdit->setText(prompt);
    else if (!r.messageKey.isEmpty())
        status(r.messageKey, true);
    reportSave(r.error, r.keptAs);
    if (r.index.isValid()) {
        m_view->showCategory(m_catModel->pathOf(r.index));
        refreshPage();
    }
}

// With no node selected, STA004 is shown and nothing is asked. The question comes before the
// editor removes anything; a No answer leaves the tree untouched.
void LibraryForm::SB_vCatDeleteClick()
{
    const QModelIndex selected = m_catTree->currentIndex();
    if (!selected.isValid()) {
        status(QStringLiteral("STA004"), true);
        return;
    }
    if (m_host.askYesNo(this, QStringLiteral("MSG0018"), true) == LibraryHost::Answer::No)
        return;
    const auto r = m_editor->remove(selected);
    reportSave(r.error, r.keptAs);
    refreshPage();
}

void LibraryForm::SB_vCatExpandClick()
{
    m_catTree->expandAll();
}

void LibraryForm::SB_vCatCollapseClick()
{
    m_catTree->collapseAll();
}

// Files the dragged record, identified by its key, into the category at the drop target. Drops
// outside any node are ignored. The page refreshes even after a failure, so it shows the table as
// it now stands.
void LibraryForm::ElTree_vCatDragDrop(const QModelIndex &target, qint64 draggedKey)
{
    if (!target.isValid())
        return;
    if (!m_view->fileInto(m_catModel->pathOf(target), draggedKey))
        m_host.showStatus(m_view->errorText(), LibraryHost::StatusColour::Error);
    refreshPage();
}

// Toggles the category panel. An open search panel is closed first, leaving the search view and
// unchecking its button, so only one panel shows at a time. Checking reloads the tree from file
// before showing it; unchecking saves the tree before hiding it.
void LibraryForm::SB_VCategoryClick()
{
    auto *category = control<QToolButton>(QStringLiteral("SB_VCategory"));
    if (m_searchPanel->isVisible()) {
        m_view->leaveSearchView();
        refreshPage();
        m_searchPanel->hide();
        control<QToolButton>(QStringLiteral("SB_VSearch"))->setChecked(false);
    }
    if (category->isChecked()) {
        loadTree(*m_catModel);
        m_catPanel->show();
    } else {
        saveTree();
        m_catPanel->hide();
    }
}

// Hides the category panel and unchecks its button. Opening search reloads the scope tree and
// resets the scope to all categories, raises the panel over its siblings and switches the view to
// search results. Closing search leaves that view; both paths refresh.
void LibraryForm::SB_VSearchClick()
{
    auto *search = control<QToolButton>(QStringLiteral("SB_VSearch"));
    m_catPanel->hide();
    control<QToolButton>(QStringLiteral("SB_VCategory"))->setChecked(false);
    if (search->isChecked()) {
        loadTree(*m_scopeModel);
        m_scopeTree->setToolTip(CategoryPaths::allCategories());
        m_searchPanel->show();
        m_searchPanel->raise();
        m_view->enterSearchView();
    } else {
        m_searchPanel->hide();
        m_view->leaveSearchView();
    }
    refreshPage();
}

// ---- description editing, panel heights ------------------------------------

void LibraryForm::showCurrentDescription()
{
    // Only the video page has an info panel, so on the picture page this returns at once.
    if (!m_infoPanel)
        return;
    const int item = m_grid->currentItem();
    // With no current item (-1) the map is empty, so the memo and every field are cleared. The
    // memo is rewritten only when its text differs, which keeps the cursor in an unchanged text.
    const QVariantMap f = item >= 0
        ? m_grid->itemModel()->indexOfItem(item).data(LibraryItemModel::FieldsRole).toMap()
        : QVariantMap();
    const QString description = f.value(QStringLiteral("Descp")).toString();
    if (m_memo->toPlainText() != description)
        m_memo->setPlainText(description);
    // An empty view leaves every field blank.
    for (auto it = m_infoFields.constBegin(); it != m_infoFields.constEnd(); ++it)
        it.value()->setText(f.value(it.key()).toString());
}

// Sets the editing colours; Memo_DescpExit sets the resting ones. eventFilter calls both on focus
// changes and mouse releases.
void LibraryForm::Memo_DescpClick()
{
    QPalette p = m_memo->palette();
    p.setColor(QPalette::Base, QColor(0, 0, 128));
    p.setColor(QPalette::Text, Qt::white);
    m_memo->setPalette(p);
}

// Any key release enables Update. Return or Enter saves at once and restores the resting colours;
// eventFilter swallows the key press for these keys, so no line break reaches the memo.
void LibraryForm::Memo_DescpKeyUp(int key)
{
    m_infoPanel->findChild<QPushButton *>(QStringLiteral("SB_VUpdate"))->setEnabled(true);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        SB_VUpdateClick();
        Memo_DescpExit();
    }
}

void LibraryForm::Memo_DescpExit()
{
    QPalette p = m_memo->palette();
    p.setColor(QPalette::Base, QColor(0x64, 0x64, 0xFF));
    p.setColor(QPalette::Text, Qt::white);
    m_memo->setPalette(p);
}

// Saves the memo as the current item's description, cut to its first 255 characters. With no
// current item nothing is saved, but Update is disabled either way.
void LibraryForm::SB_VUpdateClick()
{
    const int item = m_grid->currentItem();
    if (item >= 0) {
        const QString text = m_memo->toPlainText().left(255);
        if (!m_view->setDescription(m_view->keyAt(item), text))
            m_host.showStatus(m_view->errorText(), LibraryHost::StatusColour::Error);
        refreshPage();
    }
    m_infoPanel->findChild<QPushButton *>(QStringLiteral("SB_VUpdate"))->setEnabled(false);
}

// Resizes a panel by its bottom edge. nearEdge covers the lowest five pixels: with height 262, y
// runs from 257 to 262. A left press there starts the drag and is consumed. Moves with the left
// button held set the height to y, but never below 40. The release ends the drag and is consumed
// only if a drag was running; other moves just switch the cursor.
bool LibraryForm::dragPanelHeight(QWidget *panel, QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    const int y = int(mouse->position().y());
    const bool nearEdge = y >= panel->height() - 5 && y <= panel->height();
    if (event->type() == QEvent::MouseButtonPress && nearEdge
        && mouse->button() == Qt::LeftButton) {
        m_draggingHeight = true;
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const bool was = m_draggingHeight;
        m_draggingHeight = false;
        return was;
    }
    if (m_draggingHeight && (mouse->buttons() & Qt::LeftButton)) {
        panel->setFixedHeight(qMax(40, y));
        return true;
    }
    if (nearEdge)
        panel->setCursor(Qt::SplitVCursor);
    else
        panel->unsetCursor();
    return false;
}

// Sends mouse events on the two panels to dragPanelHeight. Focus, mouse and key events on the memo
// or its viewport go to the memo handlers; the viewport is watched because it receives the mouse.
bool LibraryForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((watched == m_catPanel || watched == m_searchPanel)
        && (type == QEvent::MouseMove || type == QEvent::MouseButtonPress
            || type == QEvent::MouseButtonRelease))
        return dragPanelHeight(static_cast<QWidget *>(watched), event);
    if (m_memo && (watched == m_memo || watched == m_memo->viewport())) {
        // The cast is only read for key press and release events.
        auto *key = static_cast<QKeyEvent *>(event);
        if (type == QEvent::MouseButtonRelease || type == QEvent::FocusIn)
            Memo_DescpClick();
        else if (type == QEvent::FocusOut)
            Memo_DescpExit();
        else if (type == QEvent::KeyPress
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            return true;
        else if (type == QEvent::KeyRelease)
            Memo_DescpKeyUp(key->key());
    }
    return QWidget::eventFilter(watched, event);
}
