#pragma once

#include "scheduler/ScheduleTask.h"

#include <QDate>
#include <QString>

// What the schedule editor holds when "Add" is pressed, checked and turned
// into a task.
//
//   TaskEntry e { "7", "5", "0", day, false, ScheduleTask::RecordVideo };
//   if (e.check() == TaskEntry::Problem::None) store(e.task()); // 07:05:00
struct TaskEntry {
    enum class Problem { None, Hour, Minute, Second, Channel, Split };

    QString hour;
    QString minute;
    QString second;
    QDate date;
    bool everyDay = false;
    int action = ScheduleTask::RecordVideo;
    int videoInput = 0;
    int audioInput = 0;
    QString channel;
    QString split;

    // The first value that cannot be stored, in the order hour, minute,
    // second, then the channel of a TV task and the interval of a split task.
    Problem check() const;
    // Hour, minute and second texts as stored: a one-character text gets a
    // leading "0".
    static QString padded(const QString &text);
    // A text read as an integer; -1 when it is not one.
    static int number(const QString &text);
    // The task to store (check() first).
    ScheduleTask task() const;
};
