/*
 * Runs the built program as a separate process to check its remote "schedule" command from the
 * outside. A catalogue is first filled with four tasks and one marked DONE, and a small config.ini
 * is written. Asking before the program runs gets exit code 2. The program is then started, and
 * the test keeps asking until it answers with exit code 0, checks the printed lines, and stops it
 * with "quit".
 */
#include "TestProgramFolder.h"
#include "core/DatabasePassword.h"
#include "database/Catalogue.h"
#include "scheduler/ScheduleBook.h"
#include "scheduler/TaskEntry.h"

#include <QProcess>
#include <QtTest>

// "framewarden --remote schedule" asks the running program for the tasks
// still to run and prints them, one line each.
class TestSchedulerProcess : public QObject {
    Q_OBJECT

    TestProgramFolder m_folder;

    QString program() const
    {
        // The program binary is taken from the template folder of TestProgramFolder.
        return QDir(TestProgramFolder::templatePath()).filePath("framewarden");
    }

    // Runs one remote command against this test's program folder. The process is killed after 60 s
    // without finishing, and a crash or kill returns -1 instead of an exit code; stdout comes back
    // as its non-empty lines.
    QPair<int, QStringList> remote(const QString &command)
    {
        QProcess p;
        p.start(program(), { "--program-folder", m_folder.path(), "--remote", command });
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
        }
        const int code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return { code,
            QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts) };
    }

private slots:
    void listsWhatWillRun()
    {
        {
            Catalogue catalogue;
            QCOMPARE(
                catalogue.open(m_folder.filePath("Data"), DatabasePassword::builtIn()), QString());
            const QDate day(2031, 3, 9);
            // A split TV task at 21:15 on channel 12, split 45, video input 1; a daily recording
            // at 06:00; a stop at 22:00; and a stop dated 2001.
            TaskEntry tv { "21", "15", "0", day, false, ScheduleTask::RecordSplitTv, 1, 0, "12",
                "45" };
            TaskEntry daily { "6", "0", "0", day, true, ScheduleTask::RecordVideo, 0, 0, {}, {} };
            TaskEntry stop { "22", "0", "0", day, false, ScheduleTask::StopRecording, 0, 0, {},
                {} };
            TaskEntry old { "5", "0", "0", QDate(2001, 1, 1), false, ScheduleTask::StopRecording, 0,
                0, {}, {} };
            for (const TaskEntry &e : { tv, daily, stop, old })
                QVERIFY(ScheduleBook::add(catalogue.KT_SCH(), e.task(), nullptr));
            // The row marked DONE is the 2001 stop, since the listing below shows the other three.
            QVERIFY(ScheduleBook::setStatus(
                catalogue.EDB(), catalogue.KT_SCH().keyAt(2), "DONE", nullptr));
        }
        QFile ini(m_folder.filePath("config.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[CAPTURE SETTING]\nScreen X=320\nScreen Y=240\n");
        ini.close();

        QCOMPARE(remote("schedule").first, 2); // nothing running yet
        QProcess app;
        // The program's own output goes to the test's console, so it is visible when the test
        // fails.
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(program(), { "--program-folder", m_folder.path() });
        QVERIFY(app.waitForStarted(10000));

        QPair<int, QStringList> answer { -1, {} };
        QElapsedTimer t;
        t.start();
        // The program needs time to start, so the command is repeated every 500 ms for up to 90 s
        // until it answers with 0.
        while (t.elapsed() < 90000 && answer.first != 0) {
            QTest::qWait(500);
            answer = remote("schedule");
        }
        QCOMPARE(answer.first, 0);
        QCOMPARE(answer.second,
            QStringList({ "daily | 06:00:00 | Record Video | video 0 audio 0 | channel - | pending",
                "03/09/2031 | 21:15:00 | Record and Split TV Program 45 minutes | video 1 audio 0 "
                "| channel 12 | pending",
                "03/09/2031 | 22:00:00 | Stop Recording | no inputs | channel - | pending" }));

        // The program confirms "quit" before it exits, and it must be gone within 30 s.
        QCOMPARE(remote("quit").second, QStringList({ "OK quitting" }));
        QVERIFY(app.waitForFinished(30000));
    }
};

QTEST_GUILESS_MAIN(TestSchedulerProcess)
#include "tst_scheduler_process.moc"
