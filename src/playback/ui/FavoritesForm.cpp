/*
 * Builds the favourites page over a shared cursor: a wrapping button bar, a list view fed by
 * FavoritesModel and a record panel for the current row. Edits go through FavoritesBook, and the
 * host reports any failure. Cursor events all lead to KT_FAVAfterRefresh, which reloads the model,
 * restores the current row and refreshes the panel. Moving the grid's selection moves the cursor,
 * and m_refreshing stops a reload from feeding back into the cursor. An event filter turns keys,
 * focus and mouse events on the grid, the description field and the pictures into page actions.
 */
#include "FavoritesForm.h"

#include "FavoritesModel.h"
#include "FlowLayout.h"
#include "PlaybackHost.h"
#include "database/Cursor.h"
#include "playback/FavoritesBook.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

#define S QStringLiteral

QToolButton *toolButton(QWidget *parent, const QString &name, const QString &caption,
    const QString &hint = QString(), bool toggle = false)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    // Without a hint, the caption also serves as the tooltip.
    b->setToolTip(hint.isEmpty() ? caption : hint);
    b->setCheckable(toggle);
    return b;
}

// kTeal is the record panel's resting style and kFocused its hover style. Both select the panel by
// its object name, so renaming Panel_FavHolder disables them.
const QString kTeal = S("QFrame#Panel_FavHolder { background: teal; color: silver; }");
const QString kFocused = S("QFrame#Panel_FavHolder { background: black; color: yellow; }");

} // namespace

FavoritesForm::FavoritesForm(PlaybackHost &host, Cursor &page, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_page(page)
    , m_book(std::make_unique<FavoritesBook>(page))
{
    setObjectName(S("FavoritesForm"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(buildBar());
    m_grid = new QListView(this);
    m_grid->setObjectName(S("DBCtrlGrid_Fav"));
    m_model = new FavoritesModel(*m_book, this);
    m_grid->setModel(m_model);
    m_grid->setIconSize(QSize(52, 38));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Grid key events go to eventFilter, which handles Enter, Ctrl+A and Ctrl+U.
    m_grid->installEventFilter(this);
    l->addWidget(m_grid, 1);
    // The record panel and its labels must exist before the first refresh below, because the
    // refresh writes to them.
    l->addWidget(buildRecordPanel());

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) {
            // The model reset during a reload changes the current index; m_refreshing keeps that
            // change from moving the cursor, while showCurrent still runs.
            if (!m_refreshing && current.isValid())
                m_page.moveTo(current.row());
            showCurrent();
        });
    connect(m_grid, &QListView::doubleClicked, this, [this] { emit playRequested(); });
    // Every cursor event that can change the rows ends in the same refresh.
    for (auto signal : { &Cursor::afterRefresh, &Cursor::afterOpen, &Cursor::afterClose,
             &Cursor::afterDelete, &Cursor::afterPost })
        connect(&m_page, signal, this, &FavoritesForm::KT_FAVAfterRefresh);
    // The first refresh fills the grid and panel in case the cursor is already open.
    KT_FAVAfterRefresh();
}

FavoritesForm::~FavoritesForm() = default;

QWidget *FavoritesForm::buildBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(S("Panel_FavBar"));
    // The bar wraps onto more lines when the page is narrow.
    auto *l = new FlowLayout(bar);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(new QLabel(S("Search in the item description:"), bar));
    m_search = new QLineEdit(bar);
    m_search->setObjectName(S("LMEdit_FSearch"));
    l->addWidget(m_search, true);
    // Each entry ties a button's object name and caption to its click slot. KT_FAVAfterRefresh
    // finds the layout buttons by these names, so the names must stay as they are.
    const struct {
        const char *name, *caption;
        void (FavoritesForm::*slot)();
    } buttons[] = { { "SB_FSearch", "Search", &FavoritesForm::SB_FSearchClick },
        { "SB_FBack", "Back", &FavoritesForm::SB_FBackClick },
        { "SB_FSelectAll", "Select all", &FavoritesForm::SB_FSelectAllClick },
        { "SB_FUnselectAll", "Deselect all", &FavoritesForm::SB_FUnselectAllClick },
        { "SB_FDelete", "Delete item", &FavoritesForm::SB_FDeleteClick },
        { "SB_FListView", "Thumbnail view", &FavoritesForm::SB_FListViewClick },
        { "SB_FDetailView", "Detail view", &FavoritesForm::SB_FDetailViewClick } };
    for (const auto &b : buttons) {
        auto *btn = toolButton(bar, QLatin1String(b.name), QLatin1String(b.caption));
        connect(btn, &QToolButton::clicked, this, b.slot);
        l->addWidget(btn);
    }
    // The play-selected toggle gets no connection in this form.
    l->addWidget(toolButton(bar, S("SB_SeqPlay"), S("Play Selected"),
        S("Play selected favorite parts of video sequentially"), true));
    return bar;
}

QWidget *FavoritesForm::buildRecordPanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(S("Panel_FavHolder"));
    panel->setStyleSheet(kTeal);
    panel->setFixedHeight(44);
    auto *l = new QHBoxLayout(panel);
    l->setContentsMargins(2, 2, 2, 2);
    const QString hint = S("Use \"ENTER\" and \"ESC\" key to lock/unlock item");
    // Both pictures share a size, scaling, a hint and the event filter that gives hover styling,
    // focus return and double-click play.
    for (QLabel **picture : { &m_in, &m_out }) {
        *picture = new QLabel(panel);
        (*picture)->setFixedSize(52, 38);
        (*picture)->setScaledContents(true);
        (*picture)->setToolTip(hint);
        (*picture)->installEventFilter(this);
        l->addWidget(*picture);
    }
    m_in->setObjectName(S("DBImage_Min"));
    m_out->setObjectName(S("DBImage_Mout"));
    l->addWidget(new QLabel(S("LENGTH:"), panel));
    m_length = new QLabel(panel);
    m_length->setObjectName(S("DBText_FavLength"));
    l->addWidget(m_length);
    l->addWidget(new QLabel(S("DESCPTION:"), panel));
    m_description = new QLineEdit(panel);
    m_description->setObjectName(S("DBEdit_FAVdescp"));
    m_description->installEventFilter(this);
    l->addWidget(m_description, 1);
    m_selected = new QCheckBox(panel);
    m_selected->setObjectName(S("DBCheckBox_Fav"));
    connect(m_selected, &QCheckBox::clicked, this, [this] {
        DBCheckBox_FavMouseUp(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    });
    l->addWidget(m_selected);
    // Kept so that refreshes and searches can hide the panel and the hover filter can restyle it.
    m_record = panel;
    return panel;
}

void FavoritesForm::setCurrentRow(int row)
{
    m_grid->setCurrentIndex(m_model->index(row));
}

void FavoritesForm::reportFailure()
{
    m_host.show(this, PlaybackHost::Kind::Error, m_book->errorText(), false);
}

void FavoritesForm::showCurrent()
{
    // A closed or empty cursor, or one with no current row, blanks every field and unchecks the
    // box.
    const bool has = m_page.isOpen() && !m_page.isEmpty() && m_page.recNo() >= 0;
    m_in->setPixmap(has ? QPixmap::fromImage(
                        FavoritesBook::decodePicture(m_page.value(S("MinFrame")).toByteArray()))
                        : QPixmap());
    m_out->setPixmap(has ? QPixmap::fromImage(
                         FavoritesBook::decodePicture(m_page.value(S("MoutFrame")).toByteArray()))
                         : QPixmap());
    m_length->setText(has ? m_page.value(S("Length")).toString() : QString());
    // The description is not overwritten while it has focus, so a refresh does not discard text
    // being typed.
    if (!m_description->hasFocus())
        m_description->setText(has ? m_page.value(S("Descp")).toString() : QString());
    m_selected->setChecked(has && m_page.value(S("Status")).toBool());
}

void FavoritesForm::setTabCaption()
{
    // Walks up to the nearest QTabWidget ancestor and relabels the tab that holds this page with
    // the book's count, such as "Favorites (12)". The walk stops at the first tab widget it meets,
    // even if none of its tabs holds the page.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *tabs = qobject_cast<QTabWidget *>(w);
        if (!tabs)
            continue;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(this))
                tabs->setTabText(i, S("Favorites (%1)").arg(m_book->count()));
        return;
    }
}

void FavoritesForm::KT_FAVAfterRefresh()
{
    m_refreshing = true;
    // The row is read before the reload because the model reset clears the view's current index.
    const int row = m_page.isOpen() ? m_page.recNo() : -1;
    m_model->reload();
    if (row >= 0)
        m_grid->setCurrentIndex(m_model->index(row));
    m_refreshing = false;
    const bool any = m_page.isOpen() && !m_page.isEmpty();
    m_record->setVisible(any);
    // Both layout buttons are disabled when the page is empty; they are found by the names given
    // in buildBar.
    for (const char *name : { "SB_FListView", "SB_FDetailView" })
        findChild<QWidget *>(QLatin1String(name))->setEnabled(any);
    // A red selection marks a page with rows; grey marks an empty one.
    m_grid->setStyleSheet(any ? S("QListView { selection-background-color: red; }")
                              : S("QListView { selection-background-color: rgb(82, 82, 82); }"));
    m_grid->setProperty("recordCount", m_book->count());
    setTabCaption();
    showCurrent();
}

void FavoritesForm::SB_FSearchClick()
{
    // The panel is hidden during the search and shown again only if the result has rows.
    m_record->hide();
    if (!m_book->search(m_search->text()))
        reportFailure();
    m_record->setVisible(!m_page.isEmpty());
}

void FavoritesForm::SB_FBackClick()
{
    if (!m_book->back())
        reportFailure();
}

void FavoritesForm::SB_FSelectAllClick()
{
    if (!m_book->setAllSelected(true))
        reportFailure();
}

void FavoritesForm::SB_FUnselectAllClick()
{
    if (!m_book->setAllSelected(false))
        reportFailure();
}

void FavoritesForm::SB_FDeleteClick()
{
    // With nothing selected the user gets an error and no confirmation. Deleting also requires a
    // Yes answer.
    if (m_book->selectedInTable() == 0) {
        m_host.show(this, PlaybackHost::Kind::Error, m_host.message(S("MSG0034")), false);
        return;
    }
    if (m_host.show(this, PlaybackHost::Kind::Confirmation, m_host.message(S("MSG0035")), true)
        != PlaybackHost::Answer::Yes)
        return;
    if (!m_book->removeSelected())
        reportFailure();
}

void FavoritesForm::SB_FListViewClick()
{
    if (m_grid->viewMode() == QListView::IconMode)
        return;
    m_grid->setViewMode(QListView::IconMode);
    // Three columns: each cell is a third of the viewport's width, so a 600 px viewport gives
    // 200×60 cells. The width is taken once, at the switch.
    m_grid->setGridSize(QSize(m_grid->viewport()->width() / 3, 60));
    m_grid->setWrapping(true);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setProperty("columns", 3);
}

void FavoritesForm::SB_FDetailViewClick()
{
    if (m_grid->viewMode() == QListView::ListMode)
        return;
    // Switching to the detail layout also puts the record panel back to its teal style.
    m_record->setStyleSheet(kTeal);
    m_grid->setViewMode(QListView::ListMode);
    m_grid->setGridSize(QSize());
    m_grid->setWrapping(false);
    m_grid->setProperty("columns", 1);
}

void FavoritesForm::DBCheckBox_FavMouseUp(bool shift)
{
    // A recNo below 0 means there is no current row, so the click is ignored. The Shift state is
    // passed on to the book.
    const int row = m_page.recNo();
    if (row < 0)
        return;
    if (!m_book->setSelected(row, m_selected->isChecked(), shift))
        reportFailure();
}

void FavoritesForm::DBEdit_FAVdescpEnter()
{
    m_description->setStyleSheet(S("background: white; color: black;"));
}

void FavoritesForm::DBEdit_FAVdescpExit()
{
    m_description->setStyleSheet(S("background: teal; color: silver;"));
    const int row = m_page.recNo();
    // Only a changed description is saved. The model is then reloaded and the row made current
    // again, so the grid shows the new text.
    if (row < 0 || m_page.value(S("Descp")).toString() == m_description->text())
        return;
    if (!m_book->setDescription(row, m_description->text()))
        reportFailure();
    m_model->reload();
    m_grid->setCurrentIndex(m_model->index(row));
}

void FavoritesForm::DBCtrlGrid_FavEnter()
{
    // Enter on an empty page does nothing.
    if (!m_page.isEmpty())
        emit playRequested();
}

bool FavoritesForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_grid && type == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return and Enter are consumed so that the list view does not act on them as well.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            DBCtrlGrid_FavEnter();
            return true;
        }
    } else if (watched == m_grid && type == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+A and Ctrl+U act on key release and are passed on, not consumed.
        if (key->modifiers() & Qt::ControlModifier) {
            if (key->key() == Qt::Key_A)
                SB_FSelectAllClick();
            else if (key->key() == Qt::Key_U)
                SB_FUnselectAllClick();
        }
    } else if (watched == m_description) {
        if (type == QEvent::FocusIn)
            DBEdit_FAVdescpEnter();
        else if (type == QEvent::FocusOut)
            DBEdit_FAVdescpExit();
    } else if (watched == m_in || watched == m_out) {
        if (type == QEvent::Enter) {
            m_record->setStyleSheet(kFocused);
            m_in->setCursor(Qt::PointingHandCursor);
            m_out->setCursor(Qt::PointingHandCursor);
        } else if (type == QEvent::Leave) {
            m_record->setStyleSheet(kTeal);
            m_in->unsetCursor();
            m_out->unsetCursor();
        } else if (type == QEvent::MouseButtonRelease) {
            // Handing focus to the grid also triggers the description's focus-out save if the
            // description was being edited.
            m_grid->setFocus();
        } else if (type == QEvent::MouseButtonDblClick && watched == m_in) {
            emit playRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
