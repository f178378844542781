#pragma once

#include <QScrollArea>

// A scroll area that scrolls up and down only: it asks for the width its
// page needs, so the window makes room for the page instead of showing a
// horizontal scroll bar.
class VerticalScrollArea : public QScrollArea {
public:
    explicit VerticalScrollArea(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
