#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QVariantMap>

// One row of the Schedule table: when (a time of day, and a date or every
// day) and what (one of five actions with its inputs, channel and split
// interval).
//
// The keys code a date or time so that a later one gives a smaller number:
//   aDate = 999999 - YYMMDD (999999 for every day), aTime = 999999 - HHMMSS.
// 14:30:00 -> 856999, 5 June 2008 -> 919394.
struct ScheduleTask {
    enum Action { RecordVideo, RecordSplitVideo, RecordTv, RecordSplitTv, StopRecording };
    static constexpr int kEveryDayKey = 999999;

    qint64 key = -1; // rowid
    QDate date;
    QTime time;
    int aDate = 0;
    int aTime = 0;
    int actionIndex = 0;
    QString action;
    QString duration;
    bool everyDay = false;
    QString status;
    int videoInput = 0;
    int audioInput = 0;
    QVariant channel; // as stored; a damaged row may hold text

    static int dateKey(const QDate &date);
    static int timeKey(const QTime &time);
    // The time of day a time key stands for (invalid for a key out of range).
    static QTime timeOfKey(int aTime);

    // The captions of the five actions, in list order.
    static const QStringList &actionCaptions();
    static bool usesInputs(int action) { return action >= RecordVideo && action <= RecordSplitTv; }
    static bool usesTv(int action) { return action == RecordTv || action == RecordSplitTv; }
    static bool usesSplit(int action)
    {
        return action == RecordSplitVideo || action == RecordSplitTv;
    }
    static constexpr int kMaxSplitMinutes = 9999;

    // The row as read through a cursor or a query (field name -> value).
    static ScheduleTask fromRecord(qint64 key, const QVariantMap &record);
    // The field values "Add" writes (no Status: pending).
    QVariantMap toRecord() const;

    bool isPending() const { return status.trimmed().isEmpty(); }
    // The moment this task falls due on a day (it must be due that day).
    QDateTime dueOn(const QDate &day) const { return QDateTime(day, timeOfKey(aTime)); }
    // Why the stored values cannot be run ("" when they can): an action
    // outside the list, a split interval that is not a whole number of
    // minutes, a channel that is not a number, a time key out of range.
    QString damage() const;
    int splitMinutes() const;
    int channelNumber() const;
};
