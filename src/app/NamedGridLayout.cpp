/*
 * NamedGridLayout::addItem places each item by its widget's object name from the cell table; any
 * other item is numbered in turn and goes below the named area. In the recorder's one-column grid,
 * the preset edit takes (0,0) and the first two unnamed buttons land in rows 1 and 2.
 */
#include "app/NamedGridLayout.h"

#include <QWidget>

NamedGridLayout::NamedGridLayout(QWidget *parent, const Cells &cells, int columns)
    : QGridLayout(parent)
    , m_cells(cells)
    , m_columns(qMax(1, columns))
{
}

void NamedGridLayout::addItem(QLayoutItem *item)
{
    const QWidget *w = item->widget();
    // Items with no widget, such as spacers, and widgets whose names are not in the table both
    // take the unnamed path.
    const auto cell = w ? m_cells.constFind(w->objectName()) : m_cells.constEnd();
    if (cell != m_cells.constEnd()) {
        QGridLayout::addItem(item, cell->y(), cell->x(), cell->height(), cell->width());
        return;
    }
    int firstFree = 0;
    // The first free row is the largest row plus row span over all cells, worked out again on
    // every call.
    for (const QRect &c : std::as_const(m_cells))
        firstFree = qMax(firstFree, c.y() + c.height());
    const int index = m_next++;
    QGridLayout::addItem(item, firstFree + index / m_columns, index % m_columns);
}
