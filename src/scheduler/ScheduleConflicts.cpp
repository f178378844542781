/*
 * Finds what Add warns about. isPast catches a dated task whose moment has gone. overlaps finds
 * pending recordings that share a day with the new task, use another input or channel, and start
 * inside one another's first split interval.
 */
#include "scheduler/ScheduleConflicts.h"

#include "scheduler/ScheduleBook.h"

namespace {

bool sameDays(const ScheduleTask &a, const ScheduleTask &b)
{
    return ScheduleBook::isDaily(a) || ScheduleBook::isDaily(b) || a.aDate == b.aDate;
}

bool differentSource(const ScheduleTask &a, const ScheduleTask &b)
{
    if (a.videoInput != b.videoInput || a.audioInput != b.audioInput)
        return true;
    const bool tvA = ScheduleTask::usesTv(a.actionIndex);
    const bool tvB = ScheduleTask::usesTv(b.actionIndex);
    // A TV task and a non-TV task always differ; two TV tasks differ by channel number.
    return tvA != tvB || (tvA && a.channelNumber() != b.channelNumber());
}

int secondOfDay(const ScheduleTask &t)
{
    const QTime time = ScheduleTask::timeOfKey(t.aTime);
    return time.isValid() ? time.msecsSinceStartOfDay() / 1000 : -1;
}

// b starts while a is recording its first split interval.
bool startsWithin(const ScheduleTask &a, const ScheduleTask &b)
{
    if (!ScheduleTask::usesSplit(a.actionIndex))
        return false;
    const int start = secondOfDay(a);
    const int other = secondOfDay(b);
    // A task at 14:30:00 (second 52200) split every 30 minutes covers seconds 52200 to 53999, so
    // 14:59:59 starts within it and 15:00:00 does not. The window does not wrap past midnight.
    return start >= 0 && other >= start && other < start + a.splitMinutes() * 60;
}

} // namespace

bool ScheduleConflicts::isPast(const ScheduleTask &task, const QDateTime &now)
{
    if (ScheduleBook::isDaily(task) || !task.date.isValid())
        return false;
    return QDateTime(task.date, task.time) < now;
}

QList<ScheduleTask> ScheduleConflicts::overlaps(
    const ScheduleTask &task, const QList<ScheduleTask> &pending)
{
    QList<ScheduleTask> out;
    if (!ScheduleTask::usesInputs(task.actionIndex))
        return out;
    for (const ScheduleTask &other : pending) {
        if (!other.isPending() || !ScheduleTask::usesInputs(other.actionIndex)
            || (other.aDate == task.aDate && other.aTime == task.aTime) || !sameDays(task, other)
            || !differentSource(task, other))
            continue;
        if (startsWithin(task, other) || startsWithin(other, task))
            out << other;
    }
    return out;
}
