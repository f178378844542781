/*
 * Writes message-table texts, or raw text, into a borrowed label and tints it by kind. The label
 * and the table are held by reference, so both must outlive the status line.
 */
#include "app/StatusLine.h"

#include "core/MessageTable.h"

#include <QLabel>

StatusLine::StatusLine(QLabel &label, const MessageTable &messages)
    : m_label(label)
    , m_messages(messages)
{
}

void StatusLine::show(const QString &key, Colour colour)
{
    showText(m_messages.text(key), colour);
}

void StatusLine::showText(const QString &text, Colour colour)
{
    setColour(colour);
    m_label.setText(text);
}

void StatusLine::setColour(Colour colour)
{
    QColor c;
    switch (colour) {
    case Colour::Keep:
        // Keep returns before the palette is touched, so the colour from the previous call stays.
        return;
    case Colour::Hint:
        c = Qt::blue;
        break;
    case Colour::Error:
        c = Qt::red;
        break;
    case Colour::Normal:
        c = Qt::black;
        break;
    }
    QPalette p = m_label.palette();
    p.setColor(QPalette::WindowText, c);
    m_label.setPalette(p);
}

QString StatusLine::text() const
{
    return m_label.text();
}
