#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class CaptureEngine;

// Winds the camcorder's tape to a time code, as a machine driven by a timer
// so the window stays live: wind fast towards a target more than 4 s ahead,
// rewind to one more than 2 s behind, play up to 1 s before it, pause, and
// step frame by frame onto it. Distances are measured along the tape in
// frames (a difference of the HHMMSSFF numbers would not be 4 s across a
// minute). Every reading is a fresh one from the
// camcorder. A code that is not on the tape (past its end, in a break) ends
// the search: at an end of the tape, or when the tape has come no nearer for
// kNoProgressMs.
class TapeSearch : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Found,
        AlreadyThere, // nothing was commanded
        Interrupted,
        NotFound,
        NoDevice,
        NoTape,
    };
    Q_ENUM(Outcome)

    static constexpr int kWindFrames = 4 * 25;
    static constexpr int kRewindFrames = 2 * 25;
    static constexpr int kPlayFrames = 25;
    static constexpr int kPollMs = 40;
    static constexpr int kPauseSettleMs = 300;
    static constexpr int kStepMs = 50;
    static constexpr int kNoProgressMs = 3000;

    explicit TapeSearch(CaptureEngine &engine, QObject *parent = nullptr);

    // target: the time-code number (HHMMSSFF as a decimal number). Ends with
    // finished(), at once when the tape is already there.
    void start(int target);
    // Leaves the tape where it is; finished(Interrupted).
    void cancel();
    bool isRunning() const { return m_phase != Phase::Idle; }

    // What the last fresh reading gave (BCD).
    quint32 lastReading() const { return m_reading; }

signals:
    void finished(TapeSearch::Outcome outcome);
    // The search has started moving the tape.
    void moving();

private:
    enum class Phase { Idle, Winding, Rewinding, Approaching, Settling, Stepping };

    int read(); // fresh time-code number, -1 when unreadable
    qint64 ahead() const; // frames the tape is past the target (negative: before)
    qint64 distance() const;
    void tick();
    bool checkTape(); // false when the search has ended
    bool checkProgress();
    void afterWind(bool wound);
    void afterRewind(bool rewound);
    void pauseThenStep();
    void wait(Phase phase, int ms);
    void finish(Outcome outcome);

    CaptureEngine &m_engine;
    QTimer m_timer;
    Phase m_phase = Phase::Idle;
    int m_target = 0;
    qint64 m_targetFrames = 0;
    int m_current = 0;
    quint32 m_reading = 0;
    qint64 m_best = 0;
    QElapsedTimer m_sinceBest;
};
