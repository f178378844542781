#pragma once

#include "RecordPanelDelegate.h"

#include <QPoint>
#include <QTableView>

#include <optional>

class LibraryItemModel;

// The scrolling grid of record panels. Only the painted cells ask the
// model for their fields and thumbnails. Reports the clicks on a panel's
// selection box and thumbnail, starts item drags from the thumbnail, and
// the keys the pages act on.
class LibraryGridView : public QTableView {
    Q_OBJECT
    // How many rows of panels share the grid's height (0: panels keep their
    // own height). The main window sets it when it is resized.
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount)
public:
    LibraryGridView(LibraryKind kind, QWidget *parent = nullptr);

    void setItemModel(LibraryItemModel *model);
    LibraryItemModel *itemModel() const { return m_model; }

    // The geometry in use: detail panels as wide as the grid, rows as high
    // as the row count gives them.
    RecordPanelGeometry panelGeometry() const { return m_delegate->geometry(); }
    void setPanelGeometry(const RecordPanelGeometry &g);

    int rowCount() const { return m_rowCount; }
    void setRowCount(int rows);

    int currentItem() const;
    void setCurrentItem(int item);
    // Looks for an empty view: the background grey as the highlight.
    void setEmptyLook(bool empty);

signals:
    void checkBoxReleased(int item, bool shift);
    void thumbnailClicked(int item);
    void thumbnailDoubleClicked(int item);
    void thumbnailReleased();
    void thumbnailHovered();
    void currentItemChanged(int item);
    void enterPressed();
    void selectAllKey();
    void deselectAllKey();
    void otherKeyReleased();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    RecordPanelGeometry fitted(RecordPanelGeometry g) const;

    enum class Part { None, Thumbnail, CheckBox, Panel };
    Part partAt(const QPoint &pos, int *item) const;
    void startItemDrag(int item);

    LibraryItemModel *m_model = nullptr;
    RecordPanelDelegate *m_delegate;
    QPoint m_pressPos;
    int m_pressItem = -1;
    std::optional<bool> m_emptyLook;
    int m_rowCount = 0;
};
