#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Checks what a user sees of a window: every visible button, label and line
// edit at least as large as its minimum size hint and lying whole inside
// every panel that holds it, its text shown whole (or elided on purpose: the
// control carries the property "fw_elided" and a tooltip), no two visible
// sibling controls overlapping, and no scroll area that needs a horizontal
// scroll bar. Knows no control by name, so pages added later are checked as
// they are.
namespace LayoutCheck {

// The problems found in the window that holds root, each naming the control.
QStringList problems(QWidget *window);

// Shows every page of every tab widget and stacked widget of the window in
// turn (with the pages that hold it), calling visit with a name for what is
// shown. Restores the pages that were current.
void walkPages(QWidget *window, const std::function<void(const QString &page)> &visit);

// A readable path of object names from the window down to w.
QString pathOf(const QWidget *w);

} // namespace LayoutCheck
