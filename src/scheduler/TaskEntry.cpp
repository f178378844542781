/*
 * Turns the editor's texts into a task to store. number() reads each text, check() stops at the
 * first field that cannot be stored, and task() builds the ScheduleTask with its date and time
 * keys, its caption and the inputs, channel and interval its action uses. task() reads the texts
 * without checking them again, so check() must return None first.
 */
#include "scheduler/TaskEntry.h"

int TaskEntry::number(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are dropped: " 7 " gives 7, while "7a" or "" gives -1, which every range
    // below refuses.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : -1;
}

QString TaskEntry::padded(const QString &text)
{
    const QString t = text.trimmed();
    // "7" becomes "07"; "12" and "" stay as they are.
    return t.size() == 1 ? QStringLiteral("0") + t : t;
}

TaskEntry::Problem TaskEntry::check() const
{
    const int h = number(hour);
    if (h < 0 || h > 23)
        return Problem::Hour;
    const int m = number(minute);
    if (m < 0 || m > 59)
        return Problem::Minute;
    const int s = number(second);
    if (s < 0 || s > 59)
        return Problem::Second;
    bool ok = false;
    if (ScheduleTask::usesTv(action)) {
        // Only TV actions need a channel, and any integer passes; its range is left to the tuner.
        channel.trimmed().toInt(&ok);
        if (!ok)
            return Problem::Channel;
    }
    if (ScheduleTask::usesSplit(action)) {
        const int minutes = split.trimmed().toInt(&ok);
        // "0", "10000" and "ten" are all refused.
        if (!ok || minutes < 1 || minutes > ScheduleTask::kMaxSplitMinutes)
            return Problem::Split;
    }
    return Problem::None;
}

ScheduleTask TaskEntry::task() const
{
    ScheduleTask t;
    // Hour "7", minute "5", second "0" give 07:05:00, whose time key is 999999 - 070500 = 929499.
    t.time = QTime(number(hour), number(minute), number(second));
    t.everyDay = everyDay;
    t.date = everyDay ? QDate() : date;
    // A daily task keeps no date and takes the every-day key, so its rows sort apart from dated
    // ones.
    t.aDate = everyDay ? ScheduleTask::kEveryDayKey : ScheduleTask::dateKey(date);
    t.aTime = ScheduleTask::timeKey(t.time);
    t.actionIndex = action;
    t.action = ScheduleTask::actionCaptions().value(action);
    if (ScheduleTask::usesSplit(action)) {
        t.duration = split.trimmed();
        // An interval of "30" appends " 30 minutes" to the action's caption.
        t.action += QStringLiteral(" ") + t.duration + QStringLiteral(" minutes");
    }
    if (ScheduleTask::usesInputs(action)) {
        t.videoInput = videoInput;
        t.audioInput = audioInput;
    }
    if (ScheduleTask::usesTv(action))
        t.channel = channel.trimmed().toInt();
    return t;
}
