/*
 * Top-level, always-on-top black window that stays hidden until a layout command shows it. It
 * stretches the children marked by FillPanel::setFills on every resize and whenever a child is
 * added, and it reports each resize through resized().
 */
#include "app/DetachedWindow.h"

#include "app/FillPanel.h"

#include <QChildEvent>
#include <QCloseEvent>

DetachedWindow::DetachedWindow(const QString &name, const QString &caption, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(name);
    setWindowTitle(caption);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    resize(328, 267);
    hide();
}

void DetachedWindow::setBorderless(bool borderless)
{
    setWindowFlag(Qt::FramelessWindowHint, borderless);
}

void DetachedWindow::closeEvent(QCloseEvent *event)
{
    // Close requests are refused; the layout commands hide the window.
    event->ignore();
}

void DetachedWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The children are refitted before resized() is emitted, so listeners already see them at the
    // new size.
    FillPanel::fitChildren(this);
    emit resized();
}

void DetachedWindow::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (event->added())
        FillPanel::fitChildren(this);
}
