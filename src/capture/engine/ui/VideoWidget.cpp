/*
 * Paints the engine's current picture scaled to fill the widget, or black when there is no
 * picture, and turns left clicks and double clicks into engine notifications. An engine
 * full-screen request makes the widget a top-level full-screen window and records its parent and
 * geometry. Leaving full screen, by double click, Escape or the engine, puts the widget back where
 * it was.
 */
#include "VideoWidget.h"

#include "capture/engine/CaptureEngine.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

VideoWidget::VideoWidget(CaptureEngine &engine, QWidget *parent)
    : QWidget(parent)
    , m_engine(engine)
{
    // Each paint covers the whole widget with the picture or a black fill, so Qt need not clear
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Frames arrive already thinned to what the window keeps up with: each is
    // painted at once rather than through a second trip round the event loop.
    connect(&engine, &CaptureEngine::PictureChanged, this, qOverload<>(&QWidget::repaint));
    connect(&engine, &CaptureEngine::FullScreenRequested, this, &VideoWidget::setFullScreen);
    connect(&engine, &CaptureEngine::PictureSizeRequested, this,
        [this](int w, int h) { resize(std::max(w, 1), std::max(h, 1)); });
}

void VideoWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage picture = m_engine.CurrentPicture();
    if (picture.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.drawImage(rect(), picture);
}

void VideoWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_engine.NotifyClick();
    QWidget::mousePressEvent(event);
}

void VideoWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // In full screen, a double click with any button only leaves full screen, and the engine is
    // not told.
    if (m_fullScreen) {
        setFullScreen(false);
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_engine.NotifyDblClick();
}

void VideoWidget::keyPressEvent(QKeyEvent *event)
{
    if (m_fullScreen && event->key() == Qt::Key_Escape) {
        setFullScreen(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void VideoWidget::setFullScreen(bool fullScreen)
{
    if (fullScreen == m_fullScreen)
        return;
    m_fullScreen = fullScreen;
    if (fullScreen) {
        // The parent and geometry are recorded before setParent(nullptr), which detaches the
        // widget from its layout position.
        m_formerParent = parentWidget();
        m_formerGeometry = geometry();
        setParent(nullptr, Qt::Window);
        showFullScreen();
        setFocus();
        return;
    }
    showNormal();
    // m_formerParent is a QPointer. If the old parent was destroyed in the meantime it reads null,
    // and the widget stays a top-level window.
    setParent(m_formerParent, m_formerParent ? Qt::Widget : Qt::Window);
    setGeometry(m_formerGeometry);
    show();
}
