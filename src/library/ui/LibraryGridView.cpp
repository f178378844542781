/*
 * Shows library records as a grid of panels drawn by RecordPanelDelegate over a LibraryItemModel,
 * which maps each cell to an item number. Geometry flows from setPanelGeometry through fitted,
 * which fits the width in one-column mode and the height to the row count, then into the delegate,
 * the header section sizes and the model's column count. Mouse handling sorts each point into
 * check box, thumbnail or panel and turns it into signals; a left press on a thumbnail followed by
 * enough movement starts a drag that carries the item's key.
 */
#include "LibraryGridView.h"

#include "CategoryTreeView.h"
#include "library/LibraryItemModel.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>

// Hidden, fixed headers mean the cell sizes come only from setPanelGeometry's default section
// sizes. The viewport accepts drops so that item drags can be taken and discarded here.
LibraryGridView::LibraryGridView(LibraryKind kind, QWidget *parent)
    : QTableView(parent)
    , m_delegate(new RecordPanelDelegate(kind, this))
{
    setItemDelegate(m_delegate);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setMouseTracking(true);
    setTabKeyNavigation(false);
    setPanelGeometry(RecordPanelGeometry());
}

void LibraryGridView::setItemModel(LibraryItemModel *model)
{
    m_model = model;
    setModel(model);
    // Connected after setModel, which installs a new selection model. Only cells that map to an
    // item (>= 0) emit currentItemChanged.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) {
            const int item = m_model->itemIndex(current);
            if (item >= 0)
                emit currentItemChanged(item);
        });
    // Reapplies the geometry so the new model gets the column count.
    setPanelGeometry(panelGeometry());
}

RecordPanelGeometry LibraryGridView::fitted(RecordPanelGeometry g) const
{
    const int width = viewport()->width();
    // Example: one column and a viewport 600 wide (if 600 is above MinimumDetailWidth) give
    // gridPanelWidth 600, panelWidth 592 and the check box at 572. A 500-high viewport with 4 rows
    // gives a panelHeight of 125, unless that is below MinimumPanelHeight. With no rows or no size
    // yet, the requested values stay.
    if (g.columns == 1 && width > 0) {
        // Detail panels take the grid's width, the selection box at their right.
        g.gridPanelWidth = qMax(width, RecordPanelGeometry::MinimumDetailWidth);
        g.panelWidth = g.gridPanelWidth - 8;
        g.checkBoxLeft = g.panelWidth - 20;
    }
    if (m_rowCount > 0 && viewport()->height() > 0)
        g.panelHeight
            = qMax(viewport()->height() / m_rowCount, RecordPanelGeometry::MinimumPanelHeight);
    return g;
}

void LibraryGridView::setRowCount(int rows)
{
    // Negative counts become 0, which turns off fitting the height to the rows.
    m_rowCount = qMax(0, rows);
    setPanelGeometry(panelGeometry());
}

void LibraryGridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    const RecordPanelGeometry g = fitted(panelGeometry());
    // Applies only a changed geometry, so not every resize repaints and resets the model's
    // columns.
    if (!(g == panelGeometry()))
        setPanelGeometry(g);
}

void LibraryGridView::setPanelGeometry(const RecordPanelGeometry &requested)
{
    const RecordPanelGeometry g = fitted(requested);
    m_delegate->setGeometry(g);
    horizontalHeader()->setDefaultSectionSize(g.gridPanelWidth);
    verticalHeader()->setDefaultSectionSize(g.panelHeight);
    if (m_model)
        m_model->setColumns(g.columns);
    viewport()->update();
}

int LibraryGridView::currentItem() const
{
    // Returns -1 without a model, or when the current cell holds no item.
    return m_model ? m_model->itemIndex(currentIndex()) : -1;
}

void LibraryGridView::setCurrentItem(int item)
{
    if (!m_model)
        return;
    const QModelIndex index = m_model->indexOfItem(item);
    if (index.isValid())
        setCurrentIndex(index);
}

void LibraryGridView::setEmptyLook(bool empty)
{
    // Setting the same look again does nothing.
    if (m_emptyLook == empty)
        return;
    m_emptyLook = empty;
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(82, 82, 82));
    // When empty, the highlight matches the background, so no selection shows.
    p.setColor(QPalette::Highlight, empty ? QColor(82, 82, 82) : QColor(Qt::green));
    setPalette(p);
}

LibraryGridView::Part LibraryGridView::partAt(const QPoint &pos, int *item) const
{
    const QModelIndex index = indexAt(pos);
    *item = m_model ? m_model->itemIndex(index) : -1;
    if (*item < 0)
        return Part::None;
    const QPoint local = pos - visualRect(index).topLeft();
    const RecordPanelGeometry g = panelGeometry();
    // The check box hit area is grown by 2 pixels on each side and tested before the thumbnail, so
    // it wins where the two overlap; local is relative to the cell.
    if (g.checkBoxRect().adjusted(-2, -2, 2, 2).contains(local))
        return Part::CheckBox;
    if (g.thumbnailRect().contains(local))
        return Part::Thumbnail;
    return Part::Panel;
}

void LibraryGridView::mousePressEvent(QMouseEvent *event)
{
    int item = -1;
    const Part part = partAt(event->position().toPoint(), &item);
    // Only a left press on a thumbnail arms a drag.
    m_pressItem = (part == Part::Thumbnail && event->button() == Qt::LeftButton) ? item : -1;
    m_pressPos = event->position().toPoint();
    // Presses on an item set it current directly and skip QTableView's own handling; only presses
    // on empty space reach the base class.
    if (item >= 0)
        setCurrentItem(item);
    else
        QTableView::mousePressEvent(event);
}

void LibraryGridView::mouseMoveEvent(QMouseEvent *event)
{
    int item = -1;
    if (partAt(event->position().toPoint(), &item) == Part::Thumbnail)
        emit thumbnailHovered();
    // The drag starts once the pointer has moved startDragDistance. m_pressItem is cleared first,
    // so one press starts at most one drag.
    if (m_pressItem >= 0 && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPos).manhattanLength()
            >= QApplication::startDragDistance()) {
        const int dragged = m_pressItem;
        m_pressItem = -1;
        startItemDrag(dragged);
    }
}

void LibraryGridView::startItemDrag(int item)
{
    auto *mime = new QMimeData;
    const QModelIndex index = m_model->indexOfItem(item);
    // The payload is the item key as decimal text under the category tree's item MIME type. The
    // thumbnail, scaled to 40×30, serves as the drag image, and exec returns when the drag ends.
    mime->setData(CategoryTreeView::itemMimeType(),
        QByteArray::number(index.data(LibraryItemModel::KeyRole).toLongLong()));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const QImage thumb = index.data(LibraryItemModel::ThumbnailRole).value<QImage>();
    if (!thumb.isNull())
        drag->setPixmap(QPixmap::fromImage(thumb.scaled(40, 30)));
    drag->exec(Qt::MoveAction);
}

void LibraryGridView::mouseReleaseEvent(QMouseEvent *event)
{
    int item = -1;
    const Part part = partAt(event->position().toPoint(), &item);
    // A release counts as a click only within startDragDistance of the press point.
    const bool clicked = (event->position().toPoint() - m_pressPos).manhattanLength()
        < QApplication::startDragDistance();
    m_pressItem = -1;
    if (part == Part::CheckBox && clicked)
        emit checkBoxReleased(item, event->modifiers().testFlag(Qt::ShiftModifier));
    // A thumbnail release focuses the grid and emits thumbnailReleased even after moving;
    // thumbnailClicked follows only a click.
    if (part == Part::Thumbnail) {
        if (clicked)
            emit thumbnailClicked(item);
        setFocus();
        emit thumbnailReleased();
    }
}

void LibraryGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    int item = -1;
    if (partAt(event->position().toPoint(), &item) == Part::Thumbnail)
        emit thumbnailDoubleClicked(item);
}

void LibraryGridView::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter go to enterPressed and never reach the table.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        return;
    }
    // Ctrl+A and Ctrl+U presses are swallowed so the table does not act on them; their releases
    // emit the select and deselect signals.
    if (event->modifiers().testFlag(Qt::ControlModifier)
        && (event->key() == Qt::Key_A || event->key() == Qt::Key_U))
        return;
    QTableView::keyPressEvent(event);
}

void LibraryGridView::keyReleaseEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (ctrl && event->key() == Qt::Key_A)
        emit selectAllKey();
    else if (ctrl && event->key() == Qt::Key_U)
        emit deselectAllKey();
    else
        emit otherKeyReleased();
    QTableView::keyReleaseEvent(event);
}

void LibraryGridView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only item drags are accepted, so only they can reach dropEvent.
    if (event->mimeData()->hasFormat(CategoryTreeView::itemMimeType()))
        event->acceptProposedAction();
}

void LibraryGridView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(CategoryTreeView::itemMimeType()))
        event->acceptProposedAction();
}

void LibraryGridView::paintEvent(QPaintEvent *event)
{
    // The cells about to be painted are read in one go.
    if (m_model && m_model->itemCount() > 0) {
        const QRect r = event->rect();
        const int last = m_model->rowCount() - 1;
        const int top = rowAt(r.top());
        const int bottom = rowAt(r.bottom());
        // rowAt gives -1 past the last row, in which case the window runs to the last row; a top
        // of -1 fetches nothing.
        if (top >= 0)
            m_model->fetchWindow(m_model->index(top, 0),
                m_model->index(bottom >= 0 ? bottom : last, m_model->columns() - 1));
    }
    QTableView::paintEvent(event);
}

void LibraryGridView::dropEvent(QDropEvent *event)
{
    // Dropping items back onto the grid does nothing.
    event->acceptProposedAction();
}
