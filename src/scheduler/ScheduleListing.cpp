/*
 * Turns a task into one text line of six fields joined by " | ": when, time, action, inputs,
 * channel and status.
 */
#include "scheduler/ScheduleListing.h"

#include "scheduler/ScheduleBook.h"

namespace {

// Stored texts may hold anything; a line stays one line.
QString oneLine(QString text)
{
    // Replacing '|' keeps the field separator unambiguous, and simplified() folds newlines and
    // runs of spaces into single spaces.
    text.replace(QLatin1Char('|'), QLatin1Char('/'));
    return text.simplified();
}

} // namespace

QString ScheduleListing::line(const ScheduleTask &t)
{
    const bool daily = ScheduleBook::isDaily(t);
    const QString when = daily ? QStringLiteral("daily")
        : t.date.isValid()     ? t.date.toString(QStringLiteral("MM/dd/yyyy"))
                               : QStringLiteral("no date");
    const QTime time = ScheduleTask::timeOfKey(t.aTime);
    // The time comes from the aTime key, falling back to the stored time when the key is out of
    // range.
    const QString at = (time.isValid() ? time : t.time).toString(QStringLiteral("HH:mm:ss"));
    const bool inputs = ScheduleTask::usesInputs(t.actionIndex);
    const QString io = inputs
        ? QStringLiteral("video %1 audio %2").arg(t.videoInput).arg(t.audioInput)
        : QStringLiteral("no inputs");
    const QString channel = ScheduleTask::usesTv(t.actionIndex)
        ? QStringLiteral("channel ") + oneLine(t.channel.toString())
        : QStringLiteral("channel -");
    const QString status = t.isPending() ? QStringLiteral("pending") : oneLine(t.status);
    // The time text is empty only when both times are invalid, since an invalid QTime gives an
    // empty string.
    return QStringList { when, at.isEmpty() ? QStringLiteral("no time") : at, oneLine(t.action), io,
        channel, status }
        .join(QStringLiteral(" | "));
}

QStringList ScheduleListing::lines(const QList<ScheduleTask> &tasks)
{
    QStringList out;
    for (const ScheduleTask &t : tasks)
        out << line(t);
    return out;
}
