#pragma once

#include <QTreeView>

// A category tree: one selected node, no in-place editing. Reports the
// mouse and Up/Down key releases that choose a node, and drops of library
// items onto the node under the pointer.
class CategoryTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit CategoryTreeView(QWidget *parent = nullptr);

    // The drag data a library grid puts on the items it drags.
    static QString itemMimeType();
    void setAcceptsItems(bool accepts);

signals:
    void nodeReleased();
    void itemsDropped(const QModelIndex &target, qint64 draggedKey);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool m_acceptsItems = false;
};
