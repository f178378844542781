/*
 * Drives the deck towards a time code through a single-shot timer. start reads the tape and picks
 * wind, rewind or play by how far off it is. Each tick then re-reads the code, checks the deck and
 * the progress, and either keeps the current phase polling or moves to the next one. Phases run in
 * the order winding, rewinding, approaching, settling and stepping. Any failed check calls finish,
 * which stops the timer, sets Idle and emits finished.
 */
#include "TapeSearch.h"

#include "TapeTimecode.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/engine/DvDeck.h"
#include "capture/engine/DvTimecode.h"

#include <limits>

TapeSearch::TapeSearch(CaptureEngine &engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
    // Every phase re-arms the timer itself, so a finished search stops ticking with no further
    // bookkeeping.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TapeSearch::tick);
}

int TapeSearch::read()
{
    m_reading = m_engine.GetTimecode();
    m_current = dvtimecode::number(m_reading);
    return m_current;
}

qint64 TapeSearch::ahead() const
{
    const qint64 here = dvtimecode::toFrames(m_reading);
    // An unreadable code counts as far behind, so the tape moves on.
    return here < 0 ? -std::numeric_limits<int>::max() : here - m_targetFrames;
}

qint64 TapeSearch::distance() const
{
    const qint64 here = dvtimecode::toFrames(m_reading);
    return here < 0 ? std::numeric_limits<qint64>::max() : qAbs(here - m_targetFrames);
}

void TapeSearch::start(int target)
{
    m_timer.stop();
    m_target = target;
    // Example: target 1000 (00:00:10 00) is 250 frames. A reading of 00:00:02 00 is 50 frames,
    // which gives ahead -200, below -100, so the deck winds.
    m_targetFrames = tapetimecode::framesOfNumber(target);
    read();
    if (m_current == m_target) {
        m_phase = Phase::Idle;
        emit finished(Outcome::AlreadyThere);
        return;
    }
    m_phase = Phase::Approaching; // running, until a phase of its own is set
    emit moving();
    // Progress is measured from this first reading; checkProgress ends the search if no later
    // reading beats it for kNoProgressMs.
    m_best = distance();
    m_sinceBest.start();
    if (ahead() < -kWindFrames) {
        m_engine.VCRSetMode(DvDeck::Wind);
        wait(Phase::Winding, kPollMs);
        return;
    }
    afterWind(false);
}

void TapeSearch::afterWind(bool)
{
    // Play is set whether or not winding happened, so a rewind starts from a playing deck and the
    // approach runs at play speed.
    m_engine.VCRSetMode(DvDeck::Play);
    if (ahead() > kRewindFrames) {
        m_engine.VCRSetMode(DvDeck::Rewind);
        wait(Phase::Rewinding, kPollMs);
        return;
    }
    afterRewind(false);
}

void TapeSearch::afterRewind(bool rewound)
{
    if (rewound)
        m_engine.VCRSetMode(DvDeck::Play);
    // With the target at 250 frames, play goes on up to a reading of 225 (ahead -25), and the
    // pause comes from 226 on.
    if (ahead() <= -kPlayFrames) {
        wait(Phase::Approaching, kPollMs);
        return;
    }
    pauseThenStep();
}

void TapeSearch::pauseThenStep()
{
    // The 300 ms settle lets the deck stop before the next tick compares the reading with the
    // target.
    m_engine.VCRSetMode(DvDeck::Pause);
    wait(Phase::Settling, kPauseSettleMs);
}

void TapeSearch::wait(Phase phase, int ms)
{
    m_phase = phase;
    m_timer.start(ms);
}

void TapeSearch::cancel()
{
    if (!isRunning())
        return;
    finish(Outcome::Interrupted);
}

void TapeSearch::finish(Outcome outcome)
{
    m_timer.stop();
    m_phase = Phase::Idle;
    emit finished(outcome);
}

bool TapeSearch::checkTape()
{
    const int state = m_engine.VCRSetMode(DvDeck::ReadState);
    if (state == DvDeck::NoDevice) {
        finish(Outcome::NoDevice);
        return false;
    }
    if (state == DvDeck::NoTape) {
        finish(Outcome::NoTape);
        return false;
    }
    // The transport stopped by itself while moving: an end of the tape.
    const bool moving
        = m_phase == Phase::Winding || m_phase == Phase::Rewinding || m_phase == Phase::Approaching;
    if (moving && state == DvDeck::Stopped) {
        finish(Outcome::NotFound);
        return false;
    }
    return true;
}

bool TapeSearch::checkProgress()
{
    // Only a strictly smaller distance counts. An unreadable reading gives the largest distance
    // and so never counts as progress.
    const qint64 d = distance();
    if (d < m_best) {
        m_best = d;
        m_sinceBest.restart();
        return true;
    }
    if (m_sinceBest.elapsed() < kNoProgressMs)
        return true;
    const int state = m_engine.VCRSetMode(DvDeck::ReadState);
    if (state == DvDeck::Playing || state == DvDeck::Winding || state == DvDeck::Rewinding)
        m_engine.VCRSetMode(DvDeck::Pause);
    finish(Outcome::NotFound);
    return false;
}

void TapeSearch::tick()
{
    if (!checkTape())
        return;
    read();
    if (!checkProgress())
        return;
    const qint64 diff = ahead();
    switch (m_phase) {
    case Phase::Winding:
        if (diff < -kWindFrames)
            m_timer.start(kPollMs);
        else
            afterWind(true);
        break;
    case Phase::Rewinding:
        if (diff > kRewindFrames)
            m_timer.start(kPollMs);
        else
            afterRewind(true);
        break;
    case Phase::Approaching:
        if (diff <= -kPlayFrames)
            m_timer.start(kPollMs);
        else
            pauseThenStep();
        break;
    case Phase::Settling:
    case Phase::Stepping:
        // This compares time-code numbers, not frames. A step goes back when the tape is past the
        // target and forward otherwise, including when the reading is unreadable.
        if (m_current == m_target) {
            finish(Outcome::Found);
            return;
        }
        m_engine.VCRSetMode(diff > 0 ? DvDeck::FrameBack : DvDeck::FrameForward);
        wait(Phase::Stepping, kStepMs);
        break;
    case Phase::Idle:
        break;
    }
}
