// The command line: help, version and errors end the process at once, with
// no window, no display and no lock; the remote commands are listed.

#include "TestProgramFolder.h"
#include "app/CommandLine.h"
#include "capture/RemoteCommand.h"
#include "core/SingleInstance.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using Action = CommandLine::Action;
// Registers the enum with Qt's meta-type system so a QTest data column can hold it.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

struct Run {
    // Stays -1 when the program did not finish in time or crashed, so those cases fail every
    // exit-code comparison.
    int exitCode = -1;
    QString out;
    QString err;
};

// The built program, started without any display.
Run runProgram(const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display variables and no forced platform, a program that tried to open a window
    // would fail. Success therefore shows the command line ends before any GUI starts.
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        env.remove(QLatin1String(name));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(TestProgramFolder::templatePath() + "/framewarden", args);
    Run run;
    // A hung program is killed and waited for so no process outlives the test; the empty Run then
    // fails the checks.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

QStringList remoteWords()
{
    // words() is one comma-space separated string; splitting gives the list that help and the man
    // page are checked against.
    return RemoteCommand::words().split(", ");
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("detail"); // remote word or part of the error

        QTest::newRow("nothing") << QStringList {} << Action::Run << QString();
        QTest::newRow("help") << QStringList { "--help" } << Action::Help << QString();
        QTest::newRow("short help") << QStringList { "-h" } << Action::Help << QString();
        // Help wins wherever it appears, even after options that would otherwise start a run.
        QTest::newRow("help after others") << QStringList { "-StartRec", "--program-folder", "/x",
            "--help" } << Action::Help << QString();
        QTest::newRow("version") << QStringList { "--version" } << Action::Version << QString();
        QTest::newRow("unknown") << QStringList { "--bogus" } << Action::Error
                                 << "unknown option '--bogus'";
        QTest::newRow("start rec") << QStringList { "-StartRec" } << Action::Run << QString();
        QTest::newRow("start rec second")
            << QStringList { "x", "-StartRec" } << Action::Run << QString();
        QTest::newRow("start rec other case")
            << QStringList { "-startrec" } << Action::Error << "unknown option '-startrec'";
        QTest::newRow("folder") << QStringList { "--program-folder", "/x" } << Action::Run
                                << QString();
        QTest::newRow("folder with =")
            << QStringList { "--program-folder=/x" } << Action::Run << QString();
        QTest::newRow("folder without value")
            << QStringList { "--program-folder" } << Action::Error << "needs a value";
        // Qt's own options are accepted. The row also expects --bogus, placed right after
        // -qwindowtitle, to be taken as that option's value rather than reported as unknown.
        QTest::newRow("qt options") << QStringList { "-platform", "offscreen", "--style=fusion",
            "-reverse", "-qwindowtitle", "--bogus" }
                                    << Action::Run << QString();
        // The remote word is lower-cased: REC comes back as rec.
        QTest::newRow("remote") << QStringList { "--remote", "REC" } << Action::Remote << "rec";
        QTest::newRow("remote with =")
            << QStringList { "--remote=capture-frame" } << Action::Remote << "capture-frame";
        // Parsing does not check the word against the known remote commands.
        QTest::newRow("remote, word for the program to judge")
            << QStringList { "--remote", "reboot" } << Action::Remote << "reboot";
        QTest::newRow("remote without command")
            << QStringList { "--remote" } << Action::Error << "needs a value";
    }
    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(Action, action);
        QFETCH(QString, detail);
        // parse takes argv-style input and skips the first entry, so a program name is put first.
        const CommandLine line = CommandLine::parse(QStringList { "framewarden" } + args);
        QCOMPARE(line.action(), action);
        if (action == Action::Remote)
            QCOMPARE(line.remoteWord(), detail);
        if (action == Action::Error)
            QVERIFY2(line.error().contains(detail), qPrintable(line.error()));
    }

    // --help and the man page name every option and every remote command.
    void helpAndManPageListEverything()
    {
        QFile man(TestProgramFolder::sourcePath() + "/resources/desktop/framewarden.1");
        QVERIFY(man.open(QIODevice::ReadOnly));
        // troff escapes the dashes
        const QString page = QString::fromUtf8(man.readAll()).remove('\\');
        const QString help = CommandLine::helpText();
        const QStringList options
            = { "-StartRec", "--program-folder", "--remote", "--help", "--version" };
        for (const QString &word : remoteWords() + options) {
            QVERIFY2(help.contains(word), qPrintable(word));
            QVERIFY2(page.contains(word), qPrintable(word));
        }
        // Without this lower bound, an empty or cut-short word list would let the loop pass while
        // checking only the options.
        QVERIFY(remoteWords().size() >= 8);
    }

    void programEndsAtOnceWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("help") << QStringList { "--help" } << 0 << "Remote commands:" << QString();
        QTest::newRow("version") << QStringList { "--version" } << 0 << "Framewarden 4.4"
                                 << QString();
        QTest::newRow("unknown option")
            << QStringList { "--bogus" } << CommandLine::kUsageError << QString()
            << "framewarden: unknown option '--bogus'\nTry 'framewarden --help'";
    }
    void programEndsAtOnceWithoutDisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);

        // A running program holds this folder's lock: the command line
        // neither waits for it nor talks to it.
        TestProgramFolder folder;
        SingleInstance running(folder.path());
        // The test's own instance must own the lock first, so the child runs against a lock that
        // is already held.
        QCOMPARE(running.acquire(), SingleInstance::Start::Owner);
        // Records any remote command the child might send to the lock owner.
        QSignalSpy commands(&running, &SingleInstance::commandReceived);
        // Snapshot of entry names, so the end check shows the child added or removed nothing in
        // the folder.
        const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries);

        const Run run = runProgram(args + QStringList { "--program-folder", folder.path() });
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.out.contains(out), qPrintable(run.out));
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        // On an error nothing goes to standard output; the message is on standard error only.
        if (exitCode != 0)
            QVERIFY(run.out.isEmpty());
        // Delivers any pending incoming command before counting, so a message sent just before the
        // child exited would still be counted.
        QCoreApplication::processEvents();
        QCOMPARE(commands.count(), 0);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries), before);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
