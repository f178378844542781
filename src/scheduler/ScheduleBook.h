#pragma once

#include "scheduler/ScheduleTask.h"

#include <QList>
#include <QString>

class Cursor;
class Database;

// Reading and writing the Schedule table. Values are always bound, never
// pasted into SQL text.
class ScheduleBook {
public:
    static const QString &tableName(); // "Schedule"
    static const QString &done(); // "DONE"
    static const QString &failed(); // "FAILED"

    // Replaces the tasks of the view (only those it shows) that have the
    // task's two keys, and appends the task, in one transaction: on failure
    // the table is as before (error says why).
    static bool add(Cursor &view, const ScheduleTask &task, QString *error);

    // Pending tasks that fall due on day at a time from `from` to `to`
    // (both included, same day), earliest first and, within one second, in
    // table order (dated tasks before daily ones, then as added).
    static QList<ScheduleTask> due(
        Database &db, const QDate &day, const QTime &from, const QTime &to, QString *error);

    static bool setStatus(Database &db, qint64 key, const QString &status, QString *error);

    // Tasks that are not done (pending and failed), daily ones first, then
    // by date and time.
    static QList<ScheduleTask> notDone(Database &db, QString *error);

    // The moment a task read by due() is due on day.
    static bool isDaily(const ScheduleTask &task)
    {
        return task.everyDay || task.aDate == ScheduleTask::kEveryDayKey;
    }
};
