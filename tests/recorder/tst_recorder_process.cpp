/*
 * End-to-end tests that start the built program as a separate process on a private program folder
 * and drive it only from outside. Each remote command starts a second short-lived instance with
 * "--remote", and that instance's exit code and trimmed standard output are the answer. The first
 * slot runs a fixed sequence of commands whose expectations depend on their order, then, once the
 * program has exited, reopens the catalogue itself and counts the video and picture records it
 * left behind. The second slot uses its own folder and only checks that "quit" ends a program laid
 * out in separate windows.
 */
#include "TestProgramFolder.h"
#include "core/DatabasePassword.h"
#include "core/IniFile.h"
#include "database/Catalogue.h"

#include <QProcess>
#include <QtTest>

// The program itself: "-StartRec" connects and records after start-up, and a
// second start with "--remote COMMAND" drives the running one.
class TestRecorderProcess : public QObject {
    Q_OBJECT

    TestProgramFolder m_folder;

    QString program() const
    {
        // The program binary is looked for inside the template program folder.
        return QDir(TestProgramFolder::templatePath()).filePath("framewarden");
    }

    struct Answer {
        // -1 stands for an answer whose process did not exit normally, for example one that was
        // killed on timeout.
        int code = -1;
        QString out;
    };

    Answer remote(const QString &command)
    {
        // Each command runs in a fresh process. It is given up to 60 s, and a process still
        // running after that is killed and waited for, so that the QProcess is never destroyed
        // while it runs.
        QProcess p;
        p.start(program(), { "--program-folder", m_folder.path(), "--remote", command });
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
        }
        // The exit code is only meaningful after a normal exit, which is why a crash or a kill
        // reports -1.
        return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()).trimmed() };
    }

    int count(Catalogue &c, const QString &table, QStringList *lengths = nullptr)
    {
        // The cursor is closed before it is pointed at another table, and the empty filter makes
        // every record visible.
        Cursor &kt = c.KT();
        kt.close();
        kt.setTableName(table);
        kt.setFilter({});
        // -1 means the table could not be opened, which is different from a table that has no
        // records.
        if (!kt.open())
            return -1;
        // The loop is only there to collect the Length column; the count itself comes from
        // recordCount().
        for (kt.first(); !kt.eof(); kt.next())
            if (lengths)
                *lengths << kt.value("Length").toString();
        const int n = kt.recordCount();
        kt.close();
        return n;
    }

private slots:
    void startRecThenRemoteCommands()
    {
        QFile ini(m_folder.filePath("config.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The settings are written before the first start, so the program records at 320x240 and
        // 15 frames per second.
        ini.write("[CAPTURE SETTING]\nScreen X=320\nScreen Y=240\nFrame Rate=15\n");
        ini.close();

        Answer none = remote("status");
        // With no program running, the remote instance answers with exit code 2.
        QCOMPARE(none.code, 2); // nothing running yet

        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        // "-StartRec" makes the program connect and start recording by itself once it has started
        // up.
        app.start(program(), { "-StartRec", "--program-folder", m_folder.path() });
        QVERIFY(app.waitForStarted(10000));

        QString status;
        QElapsedTimer t;
        t.start();
        // Polls every half second, for up to 90 s, until the program answers that it is recording.
        while (t.elapsed() < 90000 && !status.contains("recording=yes")) {
            QTest::qWait(500);
            status = remote("status").out;
        }
        // The file being written has to be under the program folder's Video/ folder.
        QVERIFY2(status.contains("connected=yes recording=yes file=" + m_folder.path() + "Video/"),
            qPrintable(status));

        const Answer refused = remote("quit");
        // "quit" is refused with exit code 1 and the stop-first message while a recording is
        // running.
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.out.contains("Recording is in progress. Please stop it before exit."),
            qPrintable(refused.out));

        // Waiting a little over a second before the split and again afterwards gives each of the
        // two video files some recorded time.
        QTest::qWait(1200);
        QVERIFY(remote("split").out.startsWith("OK recording"));
        QTest::qWait(1200);
        QCOMPARE(remote("capture-frame").out, QString("OK frame stored"));
        QCOMPARE(remote("stop").out, QString("OK stopped"));
        QVERIFY(remote("status").out.startsWith("connected=yes recording=no"));
        QCOMPARE(remote("disconnect").out, QString("OK disconnected"));
        // Once the device is disconnected, "rec" answers with an ERROR line; the connect that
        // follows restores the device before "quit".
        QVERIFY(remote("rec").out.startsWith("ERROR"));
        QCOMPARE(remote("connect").out, QString("OK connected"));
        const Answer unknown = remote("reboot");
        // An unknown word gives exit code 1, the same code as a refused "quit".
        QCOMPARE(unknown.code, 1);
        QVERIFY(unknown.out.startsWith("ERROR unknown command"));

        QCOMPARE(remote("quit").out, QString("OK quitting"));
        QVERIFY(app.waitForFinished(30000));
        QCOMPARE(app.exitCode(), 0);

        // The catalogue password comes from the settings the program left in config.ini, and an
        // empty error string means the catalogue opened.
        IniFile settings(m_folder.filePath("config.ini"));
        settings.load();
        Catalogue catalogue;
        QCOMPARE(
            catalogue.open(m_folder.filePath("Data"), DatabasePassword::fromSettings(settings)),
            QString());
        QStringList lengths;
        // Two video records are expected, one for the part before the split and one for the part
        // after it, and each stored length is under ten seconds.
        QCOMPARE(count(catalogue, "V_Lib", &lengths), 2);
        for (const QString &l : lengths)
            QVERIFY2(l.startsWith("00:00:0"), qPrintable(l));
        // The single picture record comes from the "capture-frame" command.
        QCOMPARE(count(catalogue, "I_Lib"), 1);
    }

    // EXIT ends the program in the separate-window layout too: the detached
    // windows, which refuse the user's close, go with the main window.
    void exitEndsTheProgramWithDetachedWindows()
    {
        // A folder of its own, so this layout's settings never reach m_folder.
        TestProgramFolder folder;
        QFile ini(folder.filePath("config.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[CAPTURE SETTING]\nScreen X=320\nScreen Y=240\n"
                  "[WINDOW SETTING]\nDefault=0\nWindow=1\nDual=0\n");
        ini.close();
        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(program(), { "--program-folder", folder.path() });
        QVERIFY(app.waitForStarted(10000));
        auto ask = [&](const QString &command) {
            QProcess p;
            p.start(program(), { "--program-folder", folder.path(), "--remote", command });
            if (!p.waitForFinished(60000)) {
                p.kill();
                p.waitForFinished();
            }
            return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        };
        QElapsedTimer t;
        t.start();
        // Only waits until the program answers status at all, since no recording is needed here.
        while (t.elapsed() < 90000 && !ask("status").startsWith("connected="))
            QTest::qWait(500);
        QCOMPARE(ask("quit"), QString("OK quitting"));
        // A program that is still running is killed before the verdict, so a failure does not
        // leave a stray process behind.
        const bool ended = app.waitForFinished(30000);
        if (!ended) {
            app.kill();
            app.waitForFinished();
        }
        QVERIFY2(ended, "the program kept running after EXIT");
        QCOMPARE(app.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRecorderProcess)
#include "tst_recorder_process.moc"
