/*
 * Exercises the scheduler without a window: the key numbers stored for task times and dates,
 * TaskEntry's field checks, how ScheduleBook stores, replaces and selects rows, the clash and past
 * warnings, and ScheduleRunner firing tasks into a FakeRecorder. Each test gets a fresh program
 * folder and catalogue from init. The runner reads its time from m_now, which at and runFor set
 * and advance in 100 ms steps while calling tick, so every firing is decided by the test's clock
 * alone. Task status is read straight from the Schedule table, with NULL shown as "pending".
 */
#include "FakeRecorder.h"
#include "TestProgramFolder.h"
#include "core/DatabasePassword.h"
#include "database/Catalogue.h"
#include "database/Statement.h"
#include "scheduler/ScheduleBook.h"
#include "scheduler/ScheduleConflicts.h"
#include "scheduler/ScheduleListing.h"
#include "scheduler/ScheduleRunner.h"
#include "scheduler/TaskEntry.h"

#include <QSignalSpy>
#include <QtTest>

// Task keys, the editor's checks, the Schedule table and the runner, with a
// clock the test sets and a recorder that remembers what it was told.
class TestSchedulerLogic : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<Catalogue> m_catalogue;
    std::unique_ptr<ScheduleRunner> m_runner;
    FakeRecorder m_recorder;
    // The runner's clock: setClock hands it a lambda that returns this value, so only at and
    // runFor move time.
    QDateTime m_now;

    // The Schedule cursor that ScheduleBook edits and the runner was built on.
    Cursor &view() { return m_catalogue->KT_SCH(); }

    // Missing parts of the time string become empty strings through value(), which is how the
    // check tests feed incomplete times. Date, channel "5" and split "30" default to values the
    // tests rely on.
    static TaskEntry entryAt(const QString &time, int action = ScheduleTask::RecordVideo,
        const QDate &date = QDate(2008, 6, 5), bool daily = false)
    {
        const QStringList p = time.split(':');
        TaskEntry e;
        e.hour = p.value(0);
        e.minute = p.value(1);
        e.second = p.value(2);
        e.date = date;
        e.everyDay = daily;
        e.action = action;
        e.channel = "5";
        e.split = "30";
        return e;
    }
    void add(const TaskEntry &e)
    {
        // The entry must pass its own check first, so a failure here points at the test data, not
        // at ScheduleBook.
        QCOMPARE(e.check(), TaskEntry::Problem::None);
        QString error;
        QVERIFY2(ScheduleBook::add(view(), e.task(), &error), qPrintable(error));
    }
    // Rows come back in insertion order; a NULL status reads as "pending", the state of a task
    // that has not run.
    QStringList statuses()
    {
        QStringList out;
        Statement st(view().database(), "SELECT Status FROM Schedule ORDER BY rowid");
        while (st.step())
            out << (st.isNull(0) ? QString("pending") : st.text(0));
        return out;
    }
    // Ticks ten times a second from the current clock for the given seconds.
    void runFor(double seconds)
    {
        // Each step moves the clock 100 ms before ticking; for example, runFor(3) gives 30 ticks,
        // 3 seconds.
        for (int i = 0; i < int(seconds * 10); ++i) {
            m_now = m_now.addMSecs(100);
            m_runner->tick();
        }
    }
    // The text must match the format with milliseconds, or the clock becomes an invalid date.
    void at(const QString &when) { m_now = QDateTime::fromString(when, "yyyy-MM-dd HH:mm:ss.zzz"); }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        m_catalogue = std::make_unique<Catalogue>();
        QCOMPARE(
            m_catalogue->open(m_folder->filePath("Data"), DatabasePassword::builtIn()), QString());
        // The recorder is reset by assignment so its log, flags and messages start empty for each
        // test.
        m_recorder = FakeRecorder();
        m_runner = std::make_unique<ScheduleRunner>(view());
        m_runner->setClock([this] { return m_now; });
        m_runner->setRecorder(&m_recorder);
        // A short tuner settle keeps TV tasks from holding the runner for long.
        m_runner->setTunerSettleMs(10);
    }
    void cleanup()
    {
        // The runner goes first because it was built on the catalogue's cursor, and the catalogue
        // before the folder that holds its files.
        m_runner.reset();
        m_catalogue.reset();
        m_folder.reset();
    }

    void keys()
    {
        // Keys count down from 999999, so later times sort first: 14:30:00 read as 143000 gives
        // 999999 - 143000 = 856999. The date key 919394 likewise equals 999999 - 080605.
        QCOMPARE(ScheduleTask::timeKey(QTime(14, 30, 0)), 856999);
        QCOMPARE(ScheduleTask::dateKey(QDate(2008, 6, 5)), 919394);
        QCOMPARE(ScheduleTask::timeOfKey(856999), QTime(14, 30, 0));
        QVERIFY(!ScheduleTask::timeOfKey(-5).isValid());
        TaskEntry daily = entryAt("7:5:0", ScheduleTask::RecordVideo, {}, true);
        // A daily task stores 999999 as its date key, which keeps it apart from any dated task at
        // the same time.
        QCOMPARE(daily.task().aDate, 999999);
        QCOMPARE(daily.task().aTime, 999999 - 70500);
        QCOMPARE(TaskEntry::padded(" 7"), QString("07"));
        QCOMPARE(TaskEntry::padded("12"), QString("12"));
    }

    // Action 1 needs a split, 2 a channel, 3 both and 4 neither, as the rows show. Hour is checked
    // before minute, so ":99:99" reports Hour, and a split of 0 is refused like letters.
    void entryChecks_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("split");
        QTest::addColumn<int>("problem");
        using P = TaskEntry::Problem;
        QTest::newRow("7:5:0") << "7:5:0" << 0 << ""
                               << "" << int(P::None);
        QTest::newRow("hour 24") << "24:00:00" << 0 << ""
                                 << "" << int(P::Hour);
        QTest::newRow("minute 60") << "23:60:00" << 0 << ""
                                   << "" << int(P::Minute);
        QTest::newRow("second letters") << "23:59:x" << 0 << ""
                                        << "" << int(P::Second);
        QTest::newRow("empty hour first") << ":99:99" << 0 << ""
                                          << "" << int(P::Hour);
        QTest::newRow("channel abc") << "10:00:00" << 2 << "abc"
                                     << "" << int(P::Channel);
        QTest::newRow("channel empty") << "10:00:00" << 3 << ""
                                       << "5" << int(P::Channel);
        QTest::newRow("split empty") << "10:00:00" << 1 << ""
                                     << "" << int(P::Split);
        QTest::newRow("split letters") << "10:00:00" << 3 << "4"
                                       << "ten" << int(P::Split);
        QTest::newRow("split 0") << "10:00:00" << 1 << ""
                                 << "0" << int(P::Split);
        QTest::newRow("stop ignores the rest") << "10:00:00" << 4 << "abc"
                                               << "x" << int(P::None);
    }
    void entryChecks()
    {
        QFETCH(QString, time);
        QFETCH(int, action);
        TaskEntry e = entryAt(time, action);
        QFETCH(QString, channel);
        QFETCH(QString, split);
        // Channel and split replace the "5" and "30" that entryAt fills in.
        e.channel = channel;
        e.split = split;
        QFETCH(int, problem);
        QCOMPARE(int(e.check()), problem);
    }

    // Only the split action stores a Duration, only the TV action a channel, trimmed from " 12" to
    // "12", and the stop task stores no inputs at all. The action text includes the split minutes.
    void storedValues()
    {
        TaskEntry split = entryAt("7:5:0", ScheduleTask::RecordSplitVideo);
        split.videoInput = 1;
        split.audioInput = 2;
        add(split);
        TaskEntry tv = entryAt("08:00:00", ScheduleTask::RecordTv);
        tv.videoInput = 3;
        tv.channel = " 12";
        add(tv);
        add(entryAt("09:00:00", ScheduleTask::StopRecording));
        Statement st(view().database(),
            "SELECT Time, aDate, aTime, Action, Duration, VideoInput, AudioInput, Channel, "
            "Date FROM Schedule ORDER BY rowid");
        QStringList rows;
        while (st.step()) {
            QStringList cells;
            for (int i = 0; i < 9; ++i)
                cells << (st.isNull(i) ? QString("-") : st.text(i));
            rows << cells.join(',');
        }
        QCOMPARE(rows,
            QStringList({ "07:05:00,919394,929499,Record and Split Video 30 minutes,30,1,2,-,"
                          "2008-06-05",
                "08:00:00,919394,919999,Record TV Program,-,3,0,12,2008-06-05",
                "09:00:00,919394,909999,Stop Recording,-,-,-,-,2008-06-05" }));
    }

    // A dated task with the same date and time replaces the earlier one, while the daily one at
    // that time is kept beside it. Once the DONE row is filtered out of the view, a new add with
    // the same keys adds a row instead of overwriting the hidden one, which leaves three rows.
    void sameKeysReplaceOnlyWhatTheViewShows()
    {
        add(entryAt("14:30:00"));
        add(entryAt("14:30:00", ScheduleTask::StopRecording));
        add(entryAt("14:30:00", ScheduleTask::RecordVideo, {}, true));
        QCOMPARE(view().recordCount(), 2); // the daily one stays beside the one-time one
        QVERIFY(ScheduleBook::setStatus(view().database(), view().keyAt(0), "DONE", nullptr));
        view().setFilter(Filter().andNotEqual("Status", "DONE"));
        view().refresh();
        QCOMPARE(view().recordCount(), 1);
        add(entryAt("14:30:00"));
        view().setFilter({});
        view().refresh();
        QCOMPARE(view().recordCount(), 3);
        QCOMPARE(statuses(), QStringList({ "DONE", "pending", "pending" }));
    }

    // Tasks go one per minute from 00:00 to 16:39. The due query for 1:00 to 1:02 returns 1:00,
    // 1:01 and 1:02, so both ends count, and the earliest comes first.
    void aThousandTasks()
    {
        for (int i = 0; i < 1000; ++i) {
            const QTime t = QTime(0, 0).addSecs(i * 60);
            add(entryAt(t.toString("HH:mm:ss")));
        }
        QCOMPARE(view().recordCount(), 1000);
        QCOMPARE(ScheduleBook::notDone(view().database(), nullptr).size(), 1000);
        const QList<ScheduleTask> due = ScheduleBook::due(
            view().database(), QDate(2008, 6, 5), QTime(1, 0), QTime(1, 2), nullptr);
        QCOMPARE(due.size(), 3);
        QCOMPARE(due.first().time, QTime(1, 0));
    }

    // A task is past one second after its time but not a minute before it. Against a split TV
    // recording at 10:00 only b, on another channel at 10:20, is reported; the same-channel TV
    // task, the video task and the stop are not. The check also holds in the reverse direction.
    void warnings()
    {
        const ScheduleTask past = entryAt("14:30:00").task();
        QVERIFY(ScheduleConflicts::isPast(past, QDateTime(QDate(2008, 6, 5), QTime(14, 30, 1))));
        QVERIFY(!ScheduleConflicts::isPast(past, QDateTime(QDate(2008, 6, 5), QTime(14, 29))));
        TaskEntry a = entryAt("10:00:00", ScheduleTask::RecordSplitTv);
        a.split = "30";
        TaskEntry b = entryAt("10:20:00", ScheduleTask::RecordTv);
        b.channel = "7";
        TaskEntry c = b;
        c.channel = "5"; // same channel: continues the same programme
        TaskEntry d = entryAt("10:40:00", ScheduleTask::RecordVideo);
        TaskEntry e = entryAt("10:20:00", ScheduleTask::StopRecording);
        const QList<ScheduleTask> pending = { b.task(), c.task(), d.task(), e.task() };
        const QList<ScheduleTask> clashes = ScheduleConflicts::overlaps(a.task(), pending);
        QCOMPARE(clashes.size(), 1);
        QCOMPARE(clashes.first().channelNumber(), 7);
        QCOMPARE(ScheduleConflicts::overlaps(b.task(), { a.task() }).size(), 1);
    }

    void listing()
    {
        add(entryAt("14:30:00", ScheduleTask::RecordSplitTv));
        add(entryAt("08:00:00", ScheduleTask::RecordVideo, {}, true));
        add(entryAt("09:00:00", ScheduleTask::StopRecording));
        // View order: dated tasks by time, then the daily one.
        QVERIFY(ScheduleBook::setStatus(view().database(), view().keyAt(1), "DONE", nullptr));
        // The listing puts the daily task before the dated one, unlike the view, and leaves out
        // the DONE stop.
        QCOMPARE(ScheduleListing::lines(ScheduleBook::notDone(view().database(), nullptr)),
            QStringList({ "daily | 08:00:00 | Record Video | video 0 audio 0 | channel - | pending",
                "06/05/2008 | 14:30:00 | Record and Split TV Program 30 minutes | video 0 audio 0 "
                "| channel 5 | pending" }));
    }

    // ---- runner -------------------------------------------------------------------

    void oneTimeTaskRunsOnceInItsSecond()
    {
        // The clock starts at 14:29:58.050, so 19 ticks reach 14:29:59.950 with nothing fired, and
        // the next ten all fall within 14:30:00.
        add(entryAt("14:30:00"));
        QSignalSpy finished(m_runner.get(), &ScheduleRunner::taskFinished);
        at("2008-06-05 14:29:58.050");
        m_runner->switchOn();
        runFor(1.9);
        QVERIFY(m_recorder.log.isEmpty());
        runFor(1.0); // ten ticks inside 14:30:00
        // The runner connects a recorder that is not connected and sets both inputs before
        // pressing record.
        QCOMPARE(m_recorder.log, QStringList({ "connect", "video 0", "audio 0", "rec" }));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(statuses(), QStringList({ "DONE" }));
        runFor(3);
        QCOMPARE(m_recorder.log.size(), 4);
        QCOMPARE(m_runner->firedList().size(), 1);
        // The fired entry begins with the date key and then the time key of the task.
        QVERIFY(m_runner->firedList().first().startsWith("919394856999;"));
    }

    // The daily stop fires once on each day it is passed, and its status stays NULL so it remains
    // pending for the next day.
    void dailyTaskRunsEveryDay()
    {
        add(entryAt("00:00:30", ScheduleTask::StopRecording, {}, true));
        m_recorder.capturing = true;
        at("2008-06-05 00:00:20.000");
        m_runner->switchOn();
        runFor(15);
        QCOMPARE(m_recorder.log, QStringList({ "stop" }));
        at("2008-06-06 00:00:25.000");
        runFor(10);
        QCOMPARE(m_recorder.log, QStringList({ "stop", "stop" }));
        QCOMPARE(statuses(), QStringList({ "pending" }));
        QCOMPARE(m_runner->firedList().size(), 2);
    }

    void taskDueWhileTheProgramWasBusyStillRuns_data()
    {
        QTest::addColumn<QString>("resume");
        QTest::addColumn<bool>("runs");
        QTest::newRow("busy 5 s") << "2008-06-05 14:30:04.000" << true;
        QTest::newRow("busy 59 s") << "2008-06-05 14:30:59.000" << true;
        QTest::newRow("busy 2 min") << "2008-06-05 14:31:30.000" << false;
        QTest::newRow("over midnight") << "2008-06-06 00:00:10.000" << false;
    }
    // The clock stops at 14:29:59.000 and then jumps past the 14:30:00 task. One tick at the new
    // time decides whether it is still run: 59 s late it runs, 90 s late or the next day it does
    // not.
    void taskDueWhileTheProgramWasBusyStillRuns()
    {
        QFETCH(QString, resume);
        QFETCH(bool, runs);
        add(entryAt("14:30:00", ScheduleTask::StopRecording));
        at("2008-06-05 14:29:58.000");
        m_runner->switchOn();
        runFor(1);
        at(resume);
        runFor(0.1);
        QCOMPARE(m_recorder.log.size(), runs ? 1 : 0);
        QCOMPARE(statuses(), QStringList({ runs ? "DONE" : "pending" }));
    }

    // One jump over midnight must catch up both the task just before midnight and the one just
    // after it on the next date.
    void catchUpCrossesMidnight()
    {
        add(entryAt("23:59:58", ScheduleTask::StopRecording));
        add(entryAt("00:00:01", ScheduleTask::StopRecording, QDate(2008, 6, 6)));
        at("2008-06-05 23:59:50.000");
        m_runner->switchOn();
        runFor(0.5);
        at("2008-06-06 00:00:05.000");
        runFor(0.1);
        QCOMPARE(statuses(), QStringList({ "DONE", "DONE" }));
    }

    void oneTimeAndDailyAtTheSameSecondBothRun()
    {
        add(entryAt("08:00:00", ScheduleTask::RecordVideo, {}, true));
        TaskEntry once = entryAt("08:00:00", ScheduleTask::RecordSplitVideo);
        once.videoInput = 1;
        add(once);
        at("2008-06-05 07:59:59.500");
        m_runner->switchOn();
        runFor(1);
        // Table order: the dated task first; the second recording splits it.
        QCOMPARE(m_recorder.log,
            QStringList({ "connect", "video 1", "audio 0", "rec", "split every 1800000", "video 0",
                "audio 0", "split" }));
        QCOMPARE(statuses(), QStringList({ "pending", "DONE" }));
    }

    // From 14:29:01 the runner is off for 120 s, past the task's time. Switching on again at
    // 14:31:01 does not run a task that went past while it was off.
    void switchedOffOverTheDueTime()
    {
        add(entryAt("14:30:00", ScheduleTask::StopRecording));
        at("2008-06-05 14:29:00.000");
        m_runner->switchOn();
        runFor(1);
        m_runner->switchOff();
        runFor(120); // 14:31:01
        m_runner->switchOn();
        runFor(5);
        QVERIFY(m_recorder.log.isEmpty());
        QCOMPARE(statuses(), QStringList({ "pending" }));
    }

    // The failed start marks the dated task FAILED. Its report carries MSG0606 and the recorder's
    // own message, which is returned by endWatch.
    void failedStartIsMarkedFailed()
    {
        add(entryAt("14:30:00"));
        add(entryAt("14:30:00", ScheduleTask::RecordVideo, {}, true));
        m_recorder.startFails = true;
        QSignalSpy reports(m_runner.get(), &ScheduleRunner::report);
        at("2008-06-05 14:29:59.950");
        m_runner->switchOn();
        runFor(0.2);
        // The daily task stays pending for tomorrow.
        QCOMPARE(statuses(), QStringList({ "FAILED", "pending" }));
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports.first().at(0).toString(), QString("MSG0606"));
        QVERIFY(reports.first().at(1).toString().contains("Cannot create new folder"));
    }

    // The rows are damaged directly in the table: a bad Duration on 14:30:00 (key 856999), a bad
    // Channel on 14:30:01 and an unknown action on 14:30:02. Each is marked FAILED and reported
    // without any command reaching the recorder.
    void damagedRowsAreNotRun()
    {
        add(entryAt("14:30:00", ScheduleTask::RecordSplitVideo));
        add(entryAt("14:30:01", ScheduleTask::RecordTv));
        add(entryAt("14:30:02"));
        Database &db = view().database();
        QVERIFY(db.exec("UPDATE Schedule SET Duration = 'x' WHERE aTime = 856999"));
        QVERIFY(db.exec("UPDATE Schedule SET Channel = 'abc' WHERE aTime = 856998"));
        QVERIFY(db.exec("UPDATE Schedule SET ActionIndex = 9 WHERE aTime = 856997"));
        QSignalSpy reports(m_runner.get(), &ScheduleRunner::report);
        at("2008-06-05 14:29:59.950");
        m_runner->switchOn();
        runFor(3);
        QVERIFY(m_recorder.log.isEmpty());
        QCOMPARE(statuses(), QStringList({ "FAILED", "FAILED", "FAILED" }));
        QCOMPARE(reports.size(), 3);
        QVERIFY(reports.at(0).at(1).toString().contains("damaged record"));
    }

    // Tuning returns -2, no tuner, so the channel label falls back to "CH --" and STA009 is
    // reported. The runner stays busy for the settle time before recording. The split of 2 minutes
    // becomes 120000 ms, and the daily stop runs only after the TV task has finished.
    void tvTaskTunesThenRecordsAfterTheTunerSettles()
    {
        TaskEntry tv = entryAt("14:30:00", ScheduleTask::RecordSplitTv);
        tv.split = "2";
        add(tv);
        add(entryAt("14:30:00", ScheduleTask::StopRecording, {}, true));
        m_recorder.capturing = true;
        QSignalSpy reports(m_runner.get(), &ScheduleRunner::report);
        at("2008-06-05 14:29:59.950");
        m_runner->switchOn();
        runFor(0.2);
        QCOMPARE(m_recorder.log,
            QStringList(
                { "record command", "connect", "video 0", "audio 0", "CH 5", "tune 5", "CH --" }));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().at(0).toString(), QString("STA009"));
        QVERIFY(m_runner->isBusy());
        // The stop task waits for the TV task; the thread is not held meanwhile.
        QTRY_VERIFY(!m_runner->isBusy());
        QCOMPARE(m_recorder.log.mid(7), QStringList({ "split", "split every 120000", "stop" }));
        QCOMPARE(statuses(), QStringList({ "DONE", "pending" }));
    }
};

QTEST_GUILESS_MAIN(TestSchedulerLogic)
#include "tst_scheduler_logic.moc"
