#pragma once

#include <QGridLayout>
#include <QHash>
#include <QRect>

// A grid whose cells are chosen by the object names of the widgets added to
// it, so a form that adds its controls with a plain addWidget() lands them
// where the panel's design puts them. A widget the table does not name goes
// into the next free cell below the named ones, row by row.
class NamedGridLayout : public QGridLayout {
public:
    // A cell: x = column, y = row, width and height = spans.
    using Cells = QHash<QString, QRect>;
    NamedGridLayout(QWidget *parent, const Cells &cells, int columns);

    using QGridLayout::addItem;
    using QGridLayout::addWidget;
    void addItem(QLayoutItem *item) override;

private:
    Cells m_cells;
    int m_columns;
    int m_next = 0; // running index of the unnamed cells
};
