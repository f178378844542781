#pragma once

#include <QRadioButton>

// A radio button whose caption wraps onto further lines when the button is
// narrower than the caption, instead of making its whole page scroll
// sideways. text() stays the caption as given.
class WrappingRadioButton : public QRadioButton {
    Q_OBJECT
public:
    WrappingRadioButton(const QString &caption, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Every line of the caption takes the click.
    bool hitButton(const QPoint &pos) const override;

private:
    // Where the caption goes when the button is `width` wide.
    QRect captionRect(int width) const;
};
