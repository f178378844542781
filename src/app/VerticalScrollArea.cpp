#include "app/VerticalScrollArea.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>

VerticalScrollArea::VerticalScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
}

QSize VerticalScrollArea::minimumSizeHint() const
{
    QSize hint = QScrollArea::minimumSizeHint();
    if (const QWidget *page = widget()) {
        // Room for the vertical scroll bar however the style draws it.
        const int bar = qMax(verticalScrollBar()->sizeHint().width(),
            style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
        const int width = page->minimumSizeHint().width() + bar + 2 * frameWidth() + 2;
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
