#pragma once

#include <QObject>

class QWidget;

// Gives a record grid the row count the main window's resize rule works out:
// the rows share the grid's height. Library grids take the count as their
// "rowCount" property; a plain list view gets a layout grid of that height,
// kept as wide as the view.
class GridRows : public QObject {
    Q_OBJECT
public:
    static void apply(QWidget *grid, int rows);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    static void fit(QWidget *grid);
};
