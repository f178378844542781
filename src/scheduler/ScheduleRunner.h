#pragma once

#include "scheduler/ScheduleTask.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <limits>

class Cursor;
class QTimer;
class TaskRecorder;

// Runs the due tasks of the schedule. tick() is called ten times a second
// while the scheduler is on; once per second of the clock it looks up the
// pending tasks due since the last look (at most the last catch-up seconds,
// and never before the scheduler was switched on), so a task still runs when
// the program was busy over its second. Every due task runs, one after the
// other in table order; a fired list keeps a task from running twice for one
// due moment. One-time tasks end "DONE", or "FAILED" when their recording
// did not start; daily tasks stay pending.
//
//   ScheduleRunner runner(catalogue.KT_SCH());
//   runner.setRecorder(&recorder);
//   runner.switchOn();
//   connect(timer, &QTimer::timeout, &runner, &ScheduleRunner::tick);
class ScheduleRunner : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int kCatchUpSeconds = 60;
    static constexpr int kTunerSettleMs = 1000;

    explicit ScheduleRunner(Cursor &view, QObject *parent = nullptr);
    ~ScheduleRunner() override;

    void setClock(Clock clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock(); }
    void setRecorder(TaskRecorder *recorder) { m_recorder = recorder; }
    // The wait between tuning a channel and starting the recording.
    void setTunerSettleMs(int ms) { m_settleMs = ms; }

    void switchOn();
    void switchOff();
    bool isOn() const { return m_on; }
    // True while a task runs (a TV task waits for its channel).
    bool isBusy() const { return m_busy; }
    // Date key + time key + ";" + record key of every task run so far.
    QStringList firedList() const;

public slots:
    void tick();

public:
    // The same, with the clock already read by the caller.
    void tickAt(const QDateTime &at);
    // A number for the second of the clock's date and time as shown. Unlike
    // the seconds since the epoch, it needs no time zone look-up (which
    // makes the C library read the zone file again).
    static qint64 wallSecond(const QDateTime &t)
    {
        return t.date().toJulianDay() * 86400 + t.time().msecsSinceStartOfDay() / 1000;
    }

signals:
    // A message for the status line (key of the message table, then detail).
    void report(const QString &key, const QString &detail);
    // A task ran; status is what it was marked with ("" for daily tasks).
    void taskFinished(qint64 key, const QString &status, const QString &failure);

private:
    void collect(const QDateTime &from, const QDateTime &to);
    void runQueue();
    void begin(const ScheduleTask &task);
    void beginRecording(const ScheduleTask &task);
    void beginTv(const ScheduleTask &task);
    void recordTv();
    void finishRecording(const ScheduleTask &task);
    void finish(const ScheduleTask &task, const QString &failure);

    Cursor &m_view;
    Clock m_clock;
    TaskRecorder *m_recorder = nullptr;
    int m_settleMs = kTunerSettleMs;
    bool m_on = false;
    bool m_busy = false;
    bool m_waiting = false;
    QDateTime m_lastChecked;
    qint64 m_lastTickSecond = std::numeric_limits<qint64>::min();
    QSet<QString> m_fired;
    QList<ScheduleTask> m_queue;
    ScheduleTask m_tvTask;
    QTimer *m_settle;
};
