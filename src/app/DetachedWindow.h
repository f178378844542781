#pragma once

#include <QWidget>

// The player, recorder and picture windows used by the separate-window and
// second-monitor layouts. Always on top, black; the user cannot close them
// (returning to the default layout hides them).
class DetachedWindow : public QWidget {
    Q_OBJECT
public:
    DetachedWindow(const QString &name, const QString &caption, QWidget *owner);

    // Sets the client area size.
    void setClientSize(int width, int height) { resize(width, height); }
    void setBorderless(bool borderless);

signals:
    void resized();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;
};
