/*
 * A tree view that lets one node be chosen by mouse or by arrow keys, and that reports drops of
 * library items onto a node. Drops are off until setAcceptsItems(true). The drag checks and the
 * drop check test the same flag and the same MIME format, so a drop that gets through carries the
 * dragged item's key as decimal text.
 */
#include "CategoryTreeView.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>

CategoryTreeView::CategoryTreeView(QWidget *parent)
    : QTreeView(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Built-in drag and drop stays off; item drops go through the overridden drag handlers once
    // setAcceptsItems enables them.
    setDragDropMode(QAbstractItemView::NoDragDrop);
}

QString CategoryTreeView::itemMimeType()
{
    return QStringLiteral("application/x-framewarden-library-item");
}

void CategoryTreeView::setAcceptsItems(bool accepts)
{
    m_acceptsItems = accepts;
    setAcceptDrops(accepts);
    // The viewport gets the same flag, because drag events over the tree arrive at the viewport of
    // the scroll area.
    viewport()->setAcceptDrops(accepts);
}

void CategoryTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    emit nodeReleased();
}

void CategoryTreeView::keyReleaseEvent(QKeyEvent *event)
{
    QTreeView::keyReleaseEvent(event);
    // Only Up and Down count as choosing a node; other keys emit nothing.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        emit nodeReleased();
}

void CategoryTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_acceptsItems && event->mimeData()->hasFormat(itemMimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CategoryTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_acceptsItems && event->mimeData()->hasFormat(itemMimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CategoryTreeView::dropEvent(QDropEvent *event)
{
    if (!m_acceptsItems || !event->mimeData()->hasFormat(itemMimeType())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QModelIndex target = indexAt(event->position().toPoint());
    bool ok = false;
    // Text that does not parse as a number is passed on as -1. A drop onto empty space is accepted
    // but emits nothing.
    const qint64 key = event->mimeData()->data(itemMimeType()).toLongLong(&ok);
    if (target.isValid())
        emit itemsDropped(target, ok ? key : -1);
}
