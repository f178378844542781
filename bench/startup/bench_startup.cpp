// Start-up time of Framewarden's main window against a bare Qt window.
//
//   bench_startup            5 runs of each kind (about half a minute)
//   bench_startup --full     30 runs of each kind
//
// Each run is a fresh process of this program, offscreen, timed from the
// process start until its window is shown (for Framewarden: until the loading
// sequence has finished); the process then exits untimed. Kinds: a bare
// QMainWindow, Framewarden's first run (no config.ini) and its normal run
// (config.ini present, empty catalogue).

#include "app/DialogPresenter.h"
#include "app/StartAhead.h"
#include "app/TFormMain.h"
#include "app/TForm_Splash.h"
#include "core/KeyringSecretStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

class AnsweringPresenter : public DialogPresenter {
public:
    DialogAnswer show(QWidget *, DialogKind, const QString &, DialogButtons buttons) override
    {
        return buttons == DialogButtons::YesNo ? DialogAnswer::Yes : DialogAnswer::Ok;
    }
    void showAbout(QWidget *, const QString &, const QString &) override { }
};

// Tells the timing parent that the window is up; the clock stops there, not
// when the process has finished tearing down.
void reportShown()
{
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
}

// Runs the event loop until ready() holds, without the fixed sleeps of the
// test library's polling wait (those would add up to 10 ms to either side).
bool waitFor(const std::function<bool()> &ready)
{
    QDeadlineTimer deadline(20000);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

int childBare(QApplication &app)
{
    QMainWindow window;
    window.resize(1022, 766);
    window.show();
    if (!waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }))
        return 2;
    reportShown();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}

int childShell(QApplication &app, StartAhead &ahead, const QString &folder, bool applyFirstRun)
{
    // The same steps as the program's own start.
    ahead.begin();
    ahead.waitForFonts();
    auto *splash = new TForm_Splash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    QApplication::setApplicationName(QStringLiteral("Framewarden "));
    AnsweringPresenter presenter;
    KeyringSecretStore secrets(QStringLiteral("Framewarden"));
    MainWindowSetup setup;
    setup.programFolder = folder;
    setup.presenter = &presenter;
    setup.secrets = &secrets;
    setup.splash = splash;
    TFormMain window(setup);
    window.show();
    if (!waitFor([&] { return window.isLoaded(); }))
        return 2;
    // The window's paint after loading is part of being shown.
    QApplication::processEvents();
    reportShown();
    if (applyFirstRun)
        window.control<QAbstractButton>(QStringLiteral("SB_ApplyPref"))->click();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}

double timeChild(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setReadChannel(QProcess::StandardOutput);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), args);
    double shownMs = -1;
    while (shownMs < 0 && p.waitForReadyRead(60000)) {
        if (p.canReadLine() && p.readLine().startsWith("shown"))
            shownMs = t.nsecsElapsed() / 1e6;
    }
    if (!p.waitForFinished(60000) || p.exitCode() != 0 || shownMs < 0) {
        std::fprintf(stderr, "child %s failed: %s\n", qPrintable(args.join(' ')),
            p.readAllStandardError().constData());
        return -1;
    }
    return shownMs;
}

// A private copy of the built program folder's shipped files.
bool copyProgramFolder(const QString &to)
{
    const QString from = QStringLiteral(FW_PROGRAM_DIR);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = QDir(from).relativeFilePath(file);
        if (QFileInfo(file).isExecutable())
            continue;
        QDir().mkpath(QFileInfo(to + rel).path());
        if (!QFile::copy(file, to + rel))
            return false;
    }
    return QFile::exists(to + QStringLiteral("System.dat"));
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

int driver(int runs)
{
    QList<double> bare, first, normal;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        if (!copyProgramFolder(folder)) {
            std::fprintf(stderr, "cannot copy the program folder %s\n", FW_PROGRAM_DIR);
            return 1;
        }
        bare << timeChild({ QStringLiteral("--child-bare") });
        first << timeChild({ QStringLiteral("--child-first"), folder });
        // The first run's Apply wrote config.ini: the next start is a normal one.
        if (!QFile::exists(folder + QStringLiteral("config.ini"))) {
            std::fprintf(stderr, "first run wrote no config.ini\n");
            return 1;
        }
        normal << timeChild({ QStringLiteral("--child-normal"), folder });
        if (bare.last() < 0 || first.last() < 0 || normal.last() < 0)
            return 1;
    }
    const double b = median(bare), f = median(first), n = median(normal);
    std::printf("runs per kind: %d (median wall time, process start to window shown)\n", runs);
    std::printf("bare Qt window:           %8.1f ms\n", b);
    std::printf("Framewarden first run:    %8.1f ms   ratio %.2fx\n", f, f / b);
    std::printf("Framewarden normal run:   %8.1f ms   ratio %.2fx\n", n, n / b);
    std::printf("target: at most 3.00x\n");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QStringLiteral("--child-bare")) {
        QApplication app(argc, argv);
        return childBare(app);
    }
    if (mode.startsWith(QStringLiteral("--child-"))) {
        // As the program's own main(): the ahead work starts first.
        StartAhead ahead;
        QApplication app(argc, argv);
        const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
        return childShell(app, ahead, folder, mode == QStringLiteral("--child-first"));
    }
    QCoreApplication app(argc, argv);
    return driver(mode == QStringLiteral("--full") ? 30 : 5);
}
