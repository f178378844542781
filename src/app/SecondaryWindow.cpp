/*
 * Makes an owned, titled top-level window that starts hidden.
 */
#include "app/SecondaryWindow.h"

SecondaryWindow::SecondaryWindow(const QString &name, const QString &caption, QWidget *owner)
    : QWidget(owner, Qt::Window)
{
    setObjectName(name);
    setWindowTitle(caption);
    hide();
}
