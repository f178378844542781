/*
 * Flows items left to right into lines that wrap at the given width. arrange does both the
 * measuring for heightForWidth and the placing for setGeometry, so the height reported and the
 * geometry applied come from the same pass. m_items and m_stretch are parallel lists indexed
 * alike, and the layout deletes its items when it is destroyed.
 */
#include "FlowLayout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent)
    : QLayout(parent)
{
}

FlowLayout::~FlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop; each item taken is deleted
    // here.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addWidget(QWidget *widget, bool stretch)
{
    // addChildWidget hands the widget to the layout's parent widget, and invalidate makes the
    // parent lay out again with the new item.
    addChildWidget(widget);
    m_items.append(new QWidgetItem(widget));
    m_stretch.append(stretch);
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    // Every entry in m_items needs a matching m_stretch entry, because arrange reads both lists by
    // the same index.
    m_stretch.append(false);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // value gives null for an index out of range, which is how Qt's walks over count and itemAt
    // come to an end.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // Both lists lose the same index so they stay aligned.
    m_stretch.removeAt(index);
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // apply false only measures; the rectangle's height is never read, only its width.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest single item.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // Spacing goes only between items: widths 40 and 60 with spacing 6 give 106.
        width += item->sizeHint().width() + (width > 0 ? spacing() : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // A negative spacing is treated as no gap.
    const int gap = std::max(0, spacing());
    int y = area.y();
    int first = 0;
    while (first < m_items.size()) {
        // Take items for this line while they fit (always at least one).
        int last = first;
        int used = 0;
        int lineHeight = 0;
        bool stretchOnLine = false;
        for (; last < m_items.size(); ++last) {
            const QLayoutItem *item = m_items.at(last);
            if (item->isEmpty())
                continue;
            const int w = item->sizeHint().width();
            const int next = used + (used > 0 ? gap : 0) + w;
            // The first visible item of a line is always taken, even when wider than the area.
            // With width 100, gap 6 and widths 50, 40, 30: 50, then 96, then 132 breaks, so the
            // line holds two items.
            if (used > 0 && next > area.width())
                break;
            used = next;
            lineHeight = std::max(lineHeight, item->sizeHint().height());
            stretchOnLine = stretchOnLine || m_stretch.at(last);
        }
        if (apply) {
            // A line with a stretching item hands its leftover width to that item; the clamp below
            // keeps any item from passing the right edge.
            const int extra = stretchOnLine ? std::max(0, area.width() - used) : 0;
            int x = area.x();
            for (int i = first; i < last; ++i) {
                QLayoutItem *item = m_items.at(i);
                if (item->isEmpty())
                    continue;
                int w = item->sizeHint().width() + (m_stretch.at(i) ? extra : 0);
                w = std::min(w, area.right() + 1 - x);
                // Items are centred vertically in their line: line height 30 and item height 20
                // give an offset of 5.
                item->setGeometry(QRect(x, y + (lineHeight - item->sizeHint().height()) / 2, w,
                    item->sizeHint().height()));
                x += w + gap;
            }
        }
        y += lineHeight + gap;
        first = last;
    }
    const QMargins m = contentsMargins();
    // The gap after the last line is taken back and the margins added: two lines of height 20 with
    // gap 6 give 46 plus margins, and no items give only the margins.
    return y - (y > area.y() ? gap : 0) - area.y() + m.top() + m.bottom();
}
