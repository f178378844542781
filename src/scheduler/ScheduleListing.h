#pragma once

#include "scheduler/ScheduleTask.h"

#include <QList>
#include <QStringList>

// One line of text per task, for scripts ("framewarden --remote schedule"):
//   daily | 08:00:00 | Record Video | video 0 audio 1 | channel - | pending
//   06/05/2008 | 14:30:00 | Record and Split TV Program 30 minutes | video 0 audio 0 | channel 5 |
//   FAILED
class ScheduleListing {
public:
    static QString line(const ScheduleTask &task);
    static QStringList lines(const QList<ScheduleTask> &tasks);
};
