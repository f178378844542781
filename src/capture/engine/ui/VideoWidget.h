#pragma once

#include <QPointer>
#include <QWidget>

class CaptureEngine;

// Shows an engine's picture (live preview or player), stretched to the
// widget. Clicks and double clicks become the engine's OnClick/OnDblClick;
// the engine's full-screen and picture-size requests act on this widget.
class VideoWidget : public QWidget {
    Q_OBJECT

public:
    explicit VideoWidget(CaptureEngine &engine, QWidget *parent = nullptr);

    CaptureEngine &engine() const { return m_engine; }
    bool isShowingFullScreen() const { return m_fullScreen; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setFullScreen(bool fullScreen);

    CaptureEngine &m_engine;
    bool m_fullScreen = false;
    QPointer<QWidget> m_formerParent;
    QRect m_formerGeometry;
};
