/*
 * Gives grids a row count: every grid gets the rowCount property. A QListView also gets a GridRows
 * filter on its viewport, which refits its layout grid whenever the viewport resizes.
 */
#include "app/GridRows.h"

#include <QEvent>
#include <QListView>

namespace {
const char *const kRows = "fw_rows";
}

void GridRows::apply(QWidget *grid, int rows)
{
    if (!grid)
        return;
    // A library grid takes it through its property; any grid shows it there.
    grid->setProperty("rowCount", rows);
    auto *list = qobject_cast<QListView *>(grid);
    if (!list)
        return;
    // fw_rows is absent only on the first call, so each list gets exactly one filter, which the
    // list owns.
    if (!list->property(kRows).isValid())
        list->viewport()->installEventFilter(new GridRows(list));
    list->setProperty(kRows, rows);
    fit(list);
}

void GridRows::fit(QWidget *grid)
{
    auto *list = static_cast<QListView *>(grid);
    const int rows = list->property(kRows).toInt();
    if (rows <= 0)
        return;
    // For example, a 400 by 300 viewport with 4 rows gives cells of 400 by 75.
    const QSize cell(list->viewport()->width(), list->viewport()->height() / rows);
    if (list->gridSize() != cell)
        list->setGridSize(cell);
}

bool GridRows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        fit(static_cast<QWidget *>(parent()));
    return QObject::eventFilter(watched, event);
}
