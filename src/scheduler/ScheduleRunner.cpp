/*
 * Turns clock ticks into task runs. tickAt works once per wall-clock second, and collect asks
 * ScheduleBook::due about each day of the unseen span, queuing tasks whose fired key is new.
 * runQueue starts queued tasks one at a time. A TV task holds the queue through a single-shot
 * settle timer until recordTv, and every path ends in finish, which marks one-time tasks and
 * clears the busy flag.
 */
#include "scheduler/ScheduleRunner.h"

#include "database/Cursor.h"
#include "scheduler/ScheduleBook.h"
#include "scheduler/TaskRecorder.h"

#include <QTimer>

namespace {

QDateTime wholeSecond(const QDateTime &t)
{
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

// The day part makes a daily task's key new each day, while a second look at the same moment finds
// the old key.
QString firedKey(const ScheduleTask &task, const QDate &day)
{
    return QStringLiteral("%1%2;%3").arg(ScheduleTask::dateKey(day)).arg(task.aTime).arg(task.key);
}

} // namespace

ScheduleRunner::ScheduleRunner(Cursor &view, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_clock(&QDateTime::currentDateTime)
    , m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    connect(m_settle, &QTimer::timeout, this, &ScheduleRunner::recordTv);
}

ScheduleRunner::~ScheduleRunner() = default;

void ScheduleRunner::switchOn()
{
    // The current second counts; anything earlier fell due while off.
    m_lastChecked = wholeSecond(now()).addSecs(-1);
    m_lastTickSecond = std::numeric_limits<qint64>::min();
    m_on = true;
}

void ScheduleRunner::switchOff()
{
    // The fired keys are kept, so a task begun before switching off does not run again if its
    // moment is looked at after switching back on.
    m_on = false;
    // Tasks that have not begun yet stay pending.
    m_queue.clear();
}

QStringList ScheduleRunner::firedList() const
{
    QStringList out(m_fired.cbegin(), m_fired.cend());
    out.sort();
    return out;
}

void ScheduleRunner::tick()
{
    if (m_on)
        tickAt(now());
}

void ScheduleRunner::tickAt(const QDateTime &at)
{
    if (!m_on)
        return;
    // Nine ticks in ten fall in a second already looked at.
    const qint64 second = wallSecond(at);
    if (second == m_lastTickSecond)
        return;
    m_lastTickSecond = second;
    const QDateTime whole = wholeSecond(at);
    // After the clock is set back, the seconds from the new time to the old mark are looked at
    // again, and the fired keys keep tasks already run from repeating.
    if (whole <= m_lastChecked) {
        if (whole < m_lastChecked)
            m_lastChecked = whole; // the clock was set back
        return;
    }
    // With the last look at 10:00:00 and now 10:05:00, from is the later of 10:00:01 and 10:04:01.
    // Only 10:04:01 to 10:05:00 is searched, and tasks due earlier are passed over.
    const QDateTime from = qMax(m_lastChecked.addSecs(1), whole.addSecs(1 - kCatchUpSeconds));
    m_lastChecked = whole;
    // The mark has already moved, so seconds passed while the view is closed or empty are not
    // looked at later.
    if (!m_view.isOpen() || m_view.isEmpty())
        return;
    collect(from, whole);
    runQueue();
}

void ScheduleRunner::collect(const QDateTime &from, const QDateTime &to)
{
    // A span across midnight is split by day: 23:59:30 to 00:00:29 becomes 23:59:30 to 23:59:59 on
    // the first day and 00:00:00 to 00:00:29 on the next.
    for (QDate day = from.date(); day <= to.date(); day = day.addDays(1)) {
        const QTime first = day == from.date() ? from.time() : QTime(0, 0);
        const QTime last = day == to.date() ? to.time() : QTime(23, 59, 59);
        QString error;
        const QList<ScheduleTask> due
            = ScheduleBook::due(m_view.database(), day, first, last, &error);
        if (!error.isEmpty())
            emit report(QStringLiteral("MSG0607"), error);
        for (const ScheduleTask &task : due) {
            const QString key = firedKey(task, day);
            if (m_fired.contains(key))
                continue;
            m_fired.insert(key);
            m_queue.append(task);
        }
    }
}

void ScheduleRunner::runQueue()
{
    // Tasks that end at once clear m_busy inside begin, so the loop goes on. A TV task leaves it
    // set, and recordTv resumes the queue.
    while (!m_busy && !m_queue.isEmpty()) {
        m_busy = true;
        begin(m_queue.takeFirst());
    }
}

void ScheduleRunner::begin(const ScheduleTask &task)
{
    const QString damage = task.damage();
    if (!damage.isEmpty()) {
        finish(task, QStringLiteral("damaged record (%1)").arg(damage));
        return;
    }
    if (!m_recorder) {
        finish(task, QStringLiteral("the recorder is not available"));
        return;
    }
    m_recorder->beginWatch();
    switch (task.actionIndex) {
    case ScheduleTask::RecordVideo:
    case ScheduleTask::RecordSplitVideo:
        beginRecording(task);
        break;
    case ScheduleTask::RecordTv:
    case ScheduleTask::RecordSplitTv:
        beginTv(task);
        break;
    // Any other action, such as StopRecording, stops recording and counts as done.
    default:
        m_recorder->record(false);
        m_recorder->endWatch();
        finish(task, {});
        break;
    }
}

void ScheduleRunner::beginRecording(const ScheduleTask &task)
{
    if (!m_recorder->isConnected())
        m_recorder->connect();
    m_recorder->setVideoInput(task.videoInput);
    m_recorder->setAudioInput(task.audioInput);
    if (m_recorder->tvPanelDown())
        m_recorder->releaseTvPanel();
    m_recorder->record(true);
    finishRecording(task);
}

void ScheduleRunner::beginTv(const ScheduleTask &task)
{
    if (m_recorder->isCapturing())
        m_recorder->runRecordCommand();
    if (!m_recorder->isConnected())
        m_recorder->connect();
    m_recorder->setVideoInput(task.videoInput);
    m_recorder->setAudioInput(task.audioInput);
    const int channel = task.channelNumber();
    m_recorder->setChannelText(QStringLiteral("CH ") + QString::number(channel));
    // A failed tune is reported, but the recording still starts after the wait.
    if (m_recorder->tuneChannel(channel) < 0) {
        m_recorder->setChannelText(QStringLiteral("CH --"));
        emit report(QStringLiteral("STA009"), {});
    }
    // The tuner settles before the recording starts; the program goes on
    // meanwhile.
    m_tvTask = task;
    m_waiting = true;
    m_settle->start(m_settleMs);
}

void ScheduleRunner::recordTv()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    if (m_recorder)
        m_recorder->record(true);
    finishRecording(m_tvTask);
    runQueue();
}

void ScheduleRunner::finishRecording(const ScheduleTask &task)
{
    const QStringList said = m_recorder ? m_recorder->endWatch() : QStringList();
    // Success is judged by whether capture is running once watching ends. The recorder's messages
    // from the watch become the failure text.
    const bool started = m_recorder && m_recorder->isCapturing();
    if (m_recorder && ScheduleTask::usesSplit(task.actionIndex))
        m_recorder->startSplitTimer(task.splitMinutes() * 60000);
    QString failure;
    if (!started) {
        failure = said.join(QLatin1Char(' ')).simplified();
        if (failure.isEmpty())
            failure = QStringLiteral("the recording did not start");
    }
    finish(task, failure);
}

void ScheduleRunner::finish(const ScheduleTask &task, const QString &failure)
{
    QString status;
    // Daily tasks get no status, so they stay pending and the signal carries an empty status.
    if (!ScheduleBook::isDaily(task)) {
        status = failure.isEmpty() ? ScheduleBook::done() : ScheduleBook::failed();
        QString error;
        if (!ScheduleBook::setStatus(m_view.database(), task.key, status, &error))
            emit report(QStringLiteral("MSG0607"), error);
        m_view.refresh();
    }
    if (!failure.isEmpty())
        emit report(QStringLiteral("MSG0606"), failure);
    m_busy = false;
    emit taskFinished(task.key, status, failure);
}
