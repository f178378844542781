/*
 * Panels whose children carry the fw_fills property give those children the panel's whole rect.
 * The static helpers let other widgets, such as the detached windows, apply the same rule.
 */
#include "app/FillPanel.h"

#include <QChildEvent>
#include <QTimer>

FillPanel::FillPanel(const QString &name, QWidget *parent, bool black)
    : QFrame(parent)
{
    setObjectName(name);
    if (black) {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::black);
        setPalette(p);
    }
}

void FillPanel::setFills(QWidget *child, bool fills)
{
    child->setProperty("fw_fills", fills);
    // The parent is refitted at once, so the change shows without waiting for a resize.
    if (child->parentWidget())
        fitChildren(child->parentWidget());
}

void FillPanel::fitChildren(QWidget *panel)
{
    const QRect area = panel->rect();
    for (QObject *o : panel->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        // Top-level children are separate windows and are left where they are.
        if (w && !w->isWindow() && w->property("fw_fills").toBool())
            w->setGeometry(area);
    }
}

void FillPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitChildren(this);
}

void FillPanel::childEvent(QChildEvent *event)
{
    QFrame::childEvent(event);
    if (event->added())
        fitChildren(this);
}
