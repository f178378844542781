// The Debian package: built with cpack from this build, unpacked into a
// scratch root, checked file by file, validated, and the unpacked program
// started the way a user starts it.

#include "TestProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    // Stays -1 when the program never started, timed out or crashed. Output is still collected
    // after a kill.
    int exitCode = -1;
    QString out;
    QString err;
};

// The two-minute default suits most tools; cpack and apt pass longer timeouts.
Run run(const QString &program, const QStringList &args, int timeoutMs = 120000,
    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    if (!p.waitForStarted(30000))
        return r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    } else if (p.exitStatus() == QProcess::NormalExit) {
        r.exitCode = p.exitCode();
    }
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Whether a process has a file open.
bool hasOpen(qint64 pid, const QString &path)
{
    const QString fds = QString("/proc/%1/fd").arg(pid);
    for (const QFileInfo &fd :
        QDir(fds).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == path)
            return true;
    return false;
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QString m_deb;
    QString m_root; // the package unpacked
    // Raw dpkg-deb output, the Package line followed by the Depends line, searched as plain text
    // by the dependency test.
    QString m_depends;

    QString rooted(const QString &path) const { return m_root + '/' + path; }

    // A user with an empty home and no display.
    QProcessEnvironment userEnvironment(const QString &home, bool display) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Drops the variables that would point the program at this machine's display, settings or
        // runtime folder. After that, only HOME and XDG_DATA_HOME decide where user data goes.
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                 "FRAMEWARDEN_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR" })
            env.remove(QLatin1String(name));
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/data");
        // The offscreen platform lets a window be made without any real display.
        if (display)
            env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        const QString out = m_work.filePath("out");
        // cpack may take up to 1,500,000 ms; main raises QTest's per-function limit to 1,700,000
        // ms so the test is not aborted first.
        const Run cpack = run(FW_CPACK,
            { "-G", "DEB", "-B", out, "--config", FW_BUILD_DIR "/CPackConfig.cmake" }, 1500000);
        QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.out + cpack.err));
        const QStringList debs = QDir(out).entryList({ "framewarden_*.deb" }, QDir::Files);
        // Exactly one package must come out, so m_deb is unambiguous.
        QCOMPARE(debs.size(), 1);
        // The name must carry version 4.4, package revision 1 and an architecture, for example
        // framewarden_4.4-1_amd64.deb.
        QVERIFY2(QRegularExpression("^framewarden_4\\.4-1_[a-z0-9]+\\.deb$")
                     .match(debs.first())
                     .hasMatch(),
            qPrintable(debs.first()));
        m_deb = out + '/' + debs.first();

        // dpkg-deb -f prints the requested control fields as "Field: value" lines, in the order
        // asked.
        const Run fields = run("dpkg-deb", { "-f", m_deb, "Package", "Depends" });
        QCOMPARE(fields.exitCode, 0);
        QVERIFY(fields.out.startsWith("Package: framewarden\n"));
        m_depends = fields.out;

        m_root = m_work.filePath("root");
        // dpkg -x only extracts the files; nothing is installed or configured on this system.
        const Run unpack = run("dpkg", { "-x", m_deb, m_root });
        QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.err));
    }

    void laysOutEveryFile()
    {
        QStringList expected = { "usr/lib/framewarden/framewarden",
            "usr/share/framewarden/System.dat", "usr/share/framewarden/Data/DATA.DAT",
            "usr/share/framewarden/Data/IO.DAT", "usr/share/framewarden/Data/SYSSNT.DAT",
            "usr/share/framewarden/vDefault.cat", "usr/share/framewarden/iDefault.cat",
            "usr/share/framewarden/Help/help.htm", "usr/share/applications/" FW_APP_ID ".desktop",
            "usr/share/metainfo/" FW_APP_ID ".metainfo.xml",
            "usr/share/icons/hicolor/scalable/apps/framewarden.svg",
            "usr/share/man/man1/framewarden.1.gz" };
        // The FW_HAS_ flags are fixed at build time, so optional helpers are expected only when
        // they were built.
        if (FW_HAS_SCAN)
            expected << "usr/lib/framewarden/framewarden-scan";
        if (FW_HAS_SEND)
            expected << "usr/lib/framewarden/Send";
        if (FW_HAS_PATCHRUN)
            expected << "usr/lib/framewarden/Patchrun";
        for (const QString &path : expected) {
            QFileInfo info(rooted(path));
            QVERIFY2(info.isFile() && info.size() > 0, qPrintable(path));
        }
        QVERIFY(QFileInfo(rooted("usr/lib/framewarden/framewarden")).isExecutable());

        // The command is a relative link, so the unpacked tree works anywhere.
        const QFileInfo command(rooted("usr/bin/framewarden"));
        QVERIFY(command.isSymLink());
        // symLinkTarget returns an absolute path. It lands inside m_root only when the link is
        // relative.
        QCOMPARE(QFile::symLinkTarget(command.filePath()),
            QFileInfo(rooted("usr/lib/framewarden/framewarden")).absoluteFilePath());

        // Several bitmap sizes of the icon, each really of its size.
        int sizes = 0;
        for (const QString &dir :
            QDir(rooted("usr/share/icons/hicolor")).entryList({ "*x*" }, QDir::Dirs)) {
            // Folders are named like 48x48. The part before the first x, 48, is the width and
            // height the PNG must have.
            const int n = dir.section('x', 0, 0).toInt();
            const QImage icon(rooted("usr/share/icons/hicolor/" + dir + "/apps/framewarden.png"));
            QCOMPARE(icon.size(), QSize(n, n));
            ++sizes;
        }
        // At least four bitmap sizes must be present.
        QVERIFY(sizes >= 4);

        // The shipped files are exactly the program folder's own, nothing
        // a used program folder would add.
        QDirIterator it(rooted("usr/share/framewarden"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next();
            QVERIFY2(!name.endsWith("config.ini") && !name.endsWith(".cat.bak"), qPrintable(name));
        }
        QVERIFY(!QFile::exists(rooted("usr/share/framewarden/vCategories.cat")));
    }

    void entryAndMetainfoValidate()
    {
        const Run desktop = run(
            "desktop-file-validate", { rooted("usr/share/applications/" FW_APP_ID ".desktop") });
        QVERIFY2(desktop.exitCode == 0, qPrintable(desktop.out + desktop.err));
        const Run meta = run("appstreamcli",
            { "validate", "--no-net", rooted("usr/share/metainfo/" FW_APP_ID ".metainfo.xml") });
        QVERIFY2(meta.exitCode == 0, qPrintable(meta.out + meta.err));
    }

    // The libraries come from dpkg-shlibdeps; the GStreamer elements the
    // engine makes at run time come from the plugin packages named beside
    // them. Each element is traced to its plugin file and that file's package.
    void dependsNameWhatTheProgramLoads()
    {
        // These come from linking. The loop below covers plugins loaded only at run time, which
        // linking cannot reveal.
        for (const char *library : { "libqt6widgets6", "libgstreamer1.0-0", "libsqlcipher0" })
            QVERIFY2(m_depends.contains(library), qPrintable(m_depends));
        const QStringList elements = { "videotestsrc", "audiotestsrc", "appsink", "videoconvert",
            "videoscale", "videorate", "videoflip", "tee", "playbin", "decodebin", "textoverlay",
            "avimux", "asfmux", "avenc_wmv2", "avenc_wmav2", "jpegenc", "x264enc", "v4l2src",
            "pulsesrc", "filesink" };
        // gst-inspect-1.0 prints a Filename line for an element that lives in a plugin file;
        // capture 1 is that path.
        const QRegularExpression file(
            "^\\s*Filename\\s+(\\S+)", QRegularExpression::MultilineOption);
        for (const QString &element : elements) {
            const Run inspect = run("gst-inspect-1.0", { element });
            QVERIFY2(inspect.exitCode == 0, qPrintable(element));
            const QString plugin = file.match(inspect.out).captured(1);
            if (plugin.isEmpty())
                continue; // built into the core library
            // With /lib a link to /usr/lib, dpkg knows the file by one of its names.
            Run owner = run("dpkg", { "-S", QFileInfo(plugin).canonicalFilePath() });
            if (owner.exitCode != 0)
                owner = run("dpkg", { "-S", plugin });
            QVERIFY2(owner.exitCode == 0, qPrintable(plugin));
            // dpkg -S prints "package: path", or "package:arch: path" for multiarch packages. The
            // text before the first colon is the name without the architecture.
            const QString package = owner.out.section(':', 0, 0).trimmed();
            // The name must stand alone in Depends: start, space or comma before it, and space,
            // comma, parenthesis or end after it. A longer package name that merely begins with it
            // does not count.
            QVERIFY2(
                QRegularExpression("(^|[ ,])" + QRegularExpression::escape(package) + "([ ,(]|$)",
                    QRegularExpression::MultilineOption)
                    .match(m_depends)
                    .hasMatch(),
                qPrintable(element + " needs " + package + "\n" + m_depends));
        }
    }

    // apt accepts the package and every dependency is satisfiable here.
    void aptCanInstallIt()
    {
        if (QStandardPaths::findExecutable("apt-get").isEmpty())
            QSKIP("no apt-get");
        // --simulate resolves dependencies and prints "Inst" lines without changing the system.
        const Run apt = run("apt-get", { "install", "--simulate", "-q", m_deb }, 300000);
        QVERIFY2(apt.exitCode == 0, qPrintable(apt.out + apt.err));
        QVERIFY2(apt.out.contains("Inst framewarden"), qPrintable(apt.out));
    }

    void commandLineNeedsNoDisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("text");
        QTest::newRow("help") << QStringList { "--help" } << 0 << "Remote commands:";
        QTest::newRow("version") << QStringList { "--version" } << 0 << "Framewarden 4.4";
        QTest::newRow("unknown option")
            << QStringList { "--record-everything" } << 2 << "unknown option '--record-everything'";
    }
    void commandLineNeedsNoDisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, text);
        QTemporaryDir home;
        // Runs through usr/bin, the relative link, with an empty home and no display.
        const Run r
            = run(rooted("usr/bin/framewarden"), args, 60000, userEnvironment(home.path(), false));
        QCOMPARE(r.exitCode, exitCode);
        // Both streams are searched together, since help text and error text go to different ones.
        QVERIFY2((r.out + r.err).contains(text), qPrintable(r.out + r.err));
        // Nothing of a first run happened.
        QVERIFY(!QFile::exists(home.filePath("data/framewarden")));
    }

    // The unpacked program on an empty data folder: the user's program
    // folder is made from the shipped files and its catalogue opens; then
    // the program is asked to quit through the remote channel.
    void firstRunMakesTheUsersProgramFolder()
    {
        QTemporaryDir home;
        const QProcessEnvironment env = userEnvironment(home.path(), true);
        const QString folder = home.filePath("data/framewarden");
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(rooted("usr/bin/framewarden"));
        QVERIFY(program.waitForStarted(30000));
        const QString catalogue = folder + "/Data/DATA.DAT";
        // Waits until the program holds the user's catalogue open, or until it stops. The state
        // check below tells which happened and shows stderr if it stopped.
        QTRY_VERIFY_WITH_TIMEOUT(
            hasOpen(program.processId(), catalogue) || program.state() == QProcess::NotRunning,
            180000);
        QVERIFY2(program.state() == QProcess::Running, program.readAllStandardError().constData());
        for (const char *shipped : { "System.dat", "vDefault.cat", "iDefault.cat", "Help/help.htm",
                 "Data/IO.DAT", "Data/SYSSNT.DAT" })
            QVERIFY2(QFileInfo(folder + '/' + shipped).isFile(), shipped);

        // A second run with --remote reaches the running program through the same environment; its
        // status reply begins with connected=no.
        const Run status = run(rooted("usr/bin/framewarden"), { "--remote", "status" }, 60000, env);
        QVERIFY2(status.exitCode == 0 && status.out.startsWith("connected=no"),
            qPrintable(status.out + status.err));
        const Run quit = run(rooted("usr/bin/framewarden"), { "--remote", "quit" }, 60000, env);
        QVERIFY2(quit.exitCode == 0, qPrintable(quit.out + quit.err));
        // After the remote quit, the program must end normally with code 0 within a minute.
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

int main(int argc, char *argv[])
{
    // Building the package may take longer than one test function usually may.
    qputenv("QTEST_FUNCTION_TIMEOUT", "1700000");
    QCoreApplication app(argc, argv);
    TestPackage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_package.moc"
