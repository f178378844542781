#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>

class IView;
class QTimer;

// Plays a slide transition in the picture view: remembers what the view
// shows, lets the caller put the new picture in, then draws the frames
// between the two over the view for the given time and ends on the new
// picture as the view draws it.
class TransitionPlayer : public QObject {
    Q_OBJECT
public:
    explicit TransitionPlayer(IView &view, QObject *parent = nullptr);

    // Remembers the view's look; ends a transition still running.
    void prepare();
    // Runs kind (a SlideTransition kind) from the remembered look to the
    // view's current look over durationMs.
    void run(int kind, int durationMs);
    void finish();
    bool isRunning() const { return m_running; }
    int framesDrawn() const { return m_frames; }

signals:
    void finished();

private:
    QImage capture();
    void step();

    IView &m_view;
    QTimer *m_timer;
    QElapsedTimer m_clock;
    QImage m_from;
    QImage m_to;
    QImage m_frame;
    int m_kind = 0;
    int m_duration = 0;
    quint32 m_seed = 0;
    bool m_running = false;
    int m_frames = 0;
};
