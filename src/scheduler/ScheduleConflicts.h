#pragma once

#include "scheduler/ScheduleTask.h"

#include <QDateTime>
#include <QList>

// What "Add" warns about without refusing: a one-time task whose moment has
// passed, and pending recordings on another channel or input that start
// within the new task's split interval (or that are running, by their own
// interval, when it starts).
class ScheduleConflicts {
public:
    static bool isPast(const ScheduleTask &task, const QDateTime &now);
    // The pending tasks the new one clashes with.
    static QList<ScheduleTask> overlaps(
        const ScheduleTask &task, const QList<ScheduleTask> &pending);
};
