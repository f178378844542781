/*
 * Draws a radio button's caption as word-wrapped text in the style's contents column and reports a
 * height that grows with the number of wrapped lines. The size policy turns on height-for-width.
 * heightForWidth measures the caption in the column that captionRect gives for a trial width,
 * minimumSizeHint uses the indicator plus a 120-pixel column, and paintEvent draws the indicator
 * without text and then the caption.
 */
#include "app/WrappingRadioButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int kWrapFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter;
// The narrowest caption column before words are cut.
constexpr int kMinimumCaptionWidth = 120;

} // namespace

WrappingRadioButton::WrappingRadioButton(const QString &caption, QWidget *parent)
    : QRadioButton(caption, parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect WrappingRadioButton::captionRect(int width) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the width is a trial value; the current height is kept for placing the column.
    option.rect = QRect(0, 0, width, height());
    return style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
}

QSize WrappingRadioButton::minimumSizeHint() const
{
    // The indicator's share is the unwrapped size hint's width minus the caption's one-line
    // advance.
    const int indicator = sizeHint().width() - fontMetrics().horizontalAdvance(text());
    const int width = indicator + kMinimumCaptionWidth;
    return { width, heightForWidth(width) };
}

bool WrappingRadioButton::hasHeightForWidth() const
{
    return true;
}

int WrappingRadioButton::heightForWidth(int width) const
{
    const QRect column = captionRect(width);
    // The measuring box is 100000 high, so height never limits the wrap. Its width is at least 1,
    // so a column squeezed to nothing still measures.
    const QRect text = fontMetrics().boundingRect(
        QRect(0, 0, std::max(column.width(), 1), 100000), kWrapFlags, QRadioButton::text());
    // The result never drops below the plain one-line button height.
    return std::max(QRadioButton::sizeHint().height(), text.height() + 2);
}

void WrappingRadioButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The style draws the indicator with an empty text, and the wrapped caption is drawn over the
    // contents rectangle afterwards.
    option.text.clear();
    painter.drawControl(QStyle::CE_RadioButton, option);
    const QRect column = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    painter.drawItemText(
        column, kWrapFlags, option.palette, isEnabled(), caption, QPalette::WindowText);
}

bool WrappingRadioButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}
