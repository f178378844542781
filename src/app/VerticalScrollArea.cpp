#include "app/VerticalScrollArea.h"

#include <QEvent>
#include <QScrollBar>

VerticalScrollArea::VerticalScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
}

QSize VerticalScrollArea::minimumSizeHint() const
{
    QSize hint = QScrollArea::minimumSizeHint();
    if (const QWidget *page = widget()) {
        const int width = page->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width()
            + 2 * frameWidth();
        hint.setWidth(qMax(hint.width(), width));
    }
    return hint;
}

bool VerticalScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The page's needs changed: so do ours.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
