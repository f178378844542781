/*
 * Animates a change of the picture view. prepare grabs the current look, the caller changes the
 * view, and run grabs the new look. While the transition runs, a paint hook draws m_frame over the
 * whole view, and a 20 ms timer rebuilds the frame from the elapsed time. finish removes the hook,
 * frees the images and emits finished.
 */
#include "pictures/ui/TransitionPlayer.h"

#include "pictures/SlideTransition.h"
#include "pictures/ui/IView.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>

namespace {
constexpr int kFrameMs = 20;
}

TransitionPlayer::TransitionPlayer(IView &view, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &QTimer::timeout, this, &TransitionPlayer::step);
}

QImage TransitionPlayer::capture()
{
    // The view as it paints itself, without any transition on top.
    m_view.setPaintHook({});
    if (m_view.width() <= 0 || m_view.height() <= 0)
        return {};
    return m_view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TransitionPlayer::prepare()
{
    finish();
    m_from = capture();
}

void TransitionPlayer::run(int kind, int durationMs)
{
    m_to = capture();
    // If either grab is empty (a zero-sized view) or there is no duration, the new picture simply
    // appears and finished is emitted at once.
    if (kind == SlideTransition::None || m_from.isNull() || m_to.isNull() || durationMs <= 0) {
        m_from = {};
        emit finished();
        return;
    }
    m_kind = kind;
    m_duration = durationMs;
    m_seed = QRandomGenerator::global()->generate();
    m_running = true;
    m_frames = 0;
    m_frame = SlideTransition::frame(m_kind, m_from, m_to, 0.0, m_seed);
    m_view.setPaintHook(
        [this](QPainter &p, const QRectF &) { p.drawImage(QRectF(m_view.rect()), m_frame); });
    m_clock.start();
    m_timer->start();
}

void TransitionPlayer::step()
{
    // t runs from 0 to 1 over the duration; at 250 ms of 500 ms, t is 0.5.
    const double t = double(m_clock.elapsed()) / m_duration;
    if (t >= 1.0) {
        finish();
        return;
    }
    m_frame = SlideTransition::frame(m_kind, m_from, m_to, t, m_seed);
    ++m_frames;
    m_view.update();
}

void TransitionPlayer::finish()
{
    if (!m_running)
        return;
    m_running = false;
    m_timer->stop();
    m_view.setPaintHook({});
    m_from = m_to = m_frame = {};
    emit finished();
}
