/*
 * Converts between stored records and ScheduleTask and checks a task for values it cannot run
 * with. Moments are encoded as keys counting down from kEveryDayKey: a date key is kEveryDayKey
 * less yymmdd, and a time key is kEveryDayKey less hhmmss. Later moments therefore have smaller
 * keys, and kEveryDayKey itself marks a daily date.
 */
#include "scheduler/ScheduleTask.h"

namespace {

bool wholeNumber(const QVariant &value, int *out)
{
    bool ok = false;
    // Surrounding spaces are allowed, so " 30 " gives 30, while "30.5" or an empty text fails and
    // leaves out untouched.
    const int n = value.toString().trimmed().toInt(&ok);
    if (ok && out)
        *out = n;
    return ok;
}

} // namespace

int ScheduleTask::dateKey(const QDate &date)
{
    // 2008-06-05 gives 80605, so the key is kEveryDayKey minus 80605. The year is taken modulo
    // 100, so 1908 and 2008 share a key.
    return kEveryDayKey - ((date.year() % 100) * 10000 + date.month() * 100 + date.day());
}

int ScheduleTask::timeKey(const QTime &time)
{
    return kEveryDayKey - (time.hour() * 10000 + time.minute() * 100 + time.second());
}

QTime ScheduleTask::timeOfKey(int aTime)
{
    const int hhmmss = kEveryDayKey - aTime;
    // Values from 000000 to 235959 pass, but 126100 also passes and gives QTime(12, 61, 0), which
    // is invalid.
    if (hhmmss < 0 || hhmmss > 235959)
        return {};
    return QTime(hhmmss / 10000, hhmmss / 100 % 100, hhmmss % 100);
}

const QStringList &ScheduleTask::actionCaptions()
{
    static const QStringList captions = { QStringLiteral("Record Video"),
        QStringLiteral("Record and Split Video"), QStringLiteral("Record TV Program"),
        QStringLiteral("Record and Split TV Program"), QStringLiteral("Stop Recording") };
    return captions;
}

ScheduleTask ScheduleTask::fromRecord(qint64 key, const QVariantMap &r)
{
    ScheduleTask t;
    t.key = key;
    t.date = r.value(QStringLiteral("Date")).toDate();
    t.time = r.value(QStringLiteral("Time")).toTime();
    t.aDate = r.value(QStringLiteral("aDate")).toInt();
    t.aTime = r.value(QStringLiteral("aTime")).toInt();
    t.actionIndex = r.value(QStringLiteral("ActionIndex")).toInt();
    t.action = r.value(QStringLiteral("Action")).toString();
    t.duration = r.value(QStringLiteral("Duration")).toString();
    t.everyDay = r.value(QStringLiteral("EveryDayEvent")).toBool();
    t.status = r.value(QStringLiteral("Status")).toString();
    t.videoInput = r.value(QStringLiteral("VideoInput")).toInt();
    t.audioInput = r.value(QStringLiteral("AudioInput")).toInt();
    t.channel = r.value(QStringLiteral("Channel"));
    return t;
}

QVariantMap ScheduleTask::toRecord() const
{
    QVariantMap r;
    // Fields the action does not use are left out. The channel is written as its parsed number, so
    // non-numeric text becomes 0.
    if (!everyDay)
        r.insert(QStringLiteral("Date"), date);
    r.insert(QStringLiteral("Time"), time);
    r.insert(QStringLiteral("aDate"), aDate);
    r.insert(QStringLiteral("aTime"), aTime);
    r.insert(QStringLiteral("ActionIndex"), actionIndex);
    r.insert(QStringLiteral("Action"), action);
    if (usesSplit(actionIndex))
        r.insert(QStringLiteral("Duration"), duration);
    r.insert(QStringLiteral("EveryDayEvent"), everyDay);
    if (usesInputs(actionIndex)) {
        r.insert(QStringLiteral("VideoInput"), videoInput);
        r.insert(QStringLiteral("AudioInput"), audioInput);
    }
    if (usesTv(actionIndex))
        r.insert(QStringLiteral("Channel"), channelNumber());
    return r;
}

int ScheduleTask::splitMinutes() const
{
    int n = 0;
    return wholeNumber(duration, &n) ? n : 0;
}

int ScheduleTask::channelNumber() const
{
    int n = 0;
    return wholeNumber(channel, &n) ? n : 0;
}

QString ScheduleTask::damage() const
{
    // The first problem found is returned, and an empty text means the task can run. A split task
    // needs 1 to kMaxSplitMinutes whole minutes, and a TV task with no channel value passes.
    if (actionIndex < RecordVideo || actionIndex > StopRecording)
        return QStringLiteral("unknown action %1").arg(actionIndex);
    if (!timeOfKey(aTime).isValid())
        return QStringLiteral("time key %1 out of range").arg(aTime);
    int n = 0;
    if (usesSplit(actionIndex) && (!wholeNumber(duration, &n) || n < 1 || n > kMaxSplitMinutes))
        return QStringLiteral("split interval \"%1\" is not a number of minutes").arg(duration);
    if (usesTv(actionIndex) && !channel.isNull() && !wholeNumber(channel, &n))
        return QStringLiteral("channel \"%1\" is not a number").arg(channel.toString());
    return {};
}
