#pragma once

#include <QLabel>
#include <QPainter>
#include <QStyle>

// A one-line label that fits any width: text too long for it is cut short
// with an ellipsis, and the whole text is its tooltip. text() stays whole.
class ElidingLabel : public QLabel {
public:
    explicit ElidingLabel(QWidget *parent = nullptr)
        : QLabel(parent)
    {
        setProperty("fw_elided", true);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    QSize minimumSizeHint() const override
    {
        return { fontMetrics().horizontalAdvance(QStringLiteral("...")),
            QLabel::minimumSizeHint().height() };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (toolTip() != text())
            setToolTip(text());
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
        style()->drawItemText(&painter, area, int(alignment()) | Qt::TextSingleLine, palette(),
            isEnabled(), shown, foregroundRole());
    }
};
