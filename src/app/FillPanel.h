#pragma once

#include <QFrame>

// A panel whose children marked with setFills() cover it entirely; the
// others keep the geometry they are given.
class FillPanel : public QFrame {
    Q_OBJECT
public:
    explicit FillPanel(const QString &name, QWidget *parent = nullptr, bool black = false);

    static void setFills(QWidget *child, bool fills);
    static void fitChildren(QWidget *panel);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;
};
