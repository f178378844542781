// Start-up time of Framewarden's main window against a bare Qt window.
//
//   bench_startup            5 runs of each kind (about half a minute)
//   bench_startup --full     30 runs of each kind
//   bench_startup --runs N   N runs of each kind
//
// Each run is a fresh process of this program, offscreen, timed from the
// process start until its window is shown (for Framewarden: until the loading
// sequence has finished); the process then exits untimed. Kinds: a bare
// QMainWindow, Framewarden's first run (no config.ini) and its normal run
// (config.ini present, empty catalogue); each kind without and with the
// simulated devices (FRAMEWARDEN_SIMULATED_DEVICES=0 and 1).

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

double timeChild(const QStringList &args, bool simulatedDevices)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("FRAMEWARDEN_SIMULATED_DEVICES"),
        simulatedDevices ? QStringLiteral("1") : QStringLiteral("0"));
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

// The middle half of the values: their first and third quartiles.
QString quartiles(QList<double> v, const char *format)
{
    std::sort(v.begin(), v.end());
    if (v.isEmpty())
        return QStringLiteral("-");
    return QString::asprintf(format, v.at(v.size() / 4)) + QStringLiteral("..")
        + QString::asprintf(format, v.at((v.size() * 3) / 4));
}

// One mode's runs: the bare window's and Framewarden's, started alternately.
struct Mode {
    const char *name;
    bool simulatedDevices;
    QList<double> bare, first, normal;
    QList<double> firstRatio, normalRatio;
};

// One round of a mode on a fresh copy of the program folder: the bare
// window, the first run (no config.ini), then the normal run.
bool runRound(Mode &mode)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    if (!copyProgramFolder(folder)) {
        std::fprintf(stderr, "cannot copy the program folder %s\n", FW_PROGRAM_DIR);
        return false;
    }
    const bool sim = mode.simulatedDevices;
    const double bare = timeChild({ QStringLiteral("--child-bare") }, sim);
    const double first = timeChild({ QStringLiteral("--child-first"), folder }, sim);
    // The first run's Apply wrote config.ini: the next start is a normal one.
    if (first >= 0 && !QFile::exists(folder + QStringLiteral("config.ini"))) {
        std::fprintf(stderr, "first run wrote no config.ini\n");
        return false;
    }
    const double normal = timeChild({ QStringLiteral("--child-normal"), folder }, sim);
    if (bare <= 0 || first < 0 || normal < 0)
        return false;
    mode.bare << bare;
    mode.first << first;
    mode.normal << normal;
    mode.firstRatio << first / bare;
    mode.normalRatio << normal / bare;
    return true;
}

int driver(int runs)
{
    Mode modes[] = { { "without simulated devices", false, {}, {}, {}, {}, {} },
        { "with simulated devices", true, {}, {}, {}, {}, {} } };
    for (int i = 0; i < runs; ++i) {
        // The two modes take turns in opposite order, so that a load that
        // comes or goes while measuring falls on both alike.
        for (int m = 0; m < 2; ++m)
            if (!runRound(modes[(i + m) % 2]))
                return 1;
    }
    std::printf("runs per kind: %d (wall time, process start to window shown; medians, the "
                "middle half of the runs in brackets)\n",
        runs);
    // The bare window does not depend on the devices: both modes' bare runs
    // together are the reference.
    const QList<double> allBare = modes[0].bare + modes[1].bare;
    const double b = median(allBare);
    std::printf(
        "bare Qt window, both modes:  %7.1f ms (%s)\n", b, qPrintable(quartiles(allBare, "%.1f")));
    bool met = true;
    QStringList summary;
    for (const Mode &m : modes) {
        const double f = median(m.first), n = median(m.normal);
        std::printf("%s:\n", m.name);
        std::printf("  bare Qt window:          %7.1f ms (%s)\n", median(m.bare),
            qPrintable(quartiles(m.bare, "%.1f")));
        std::printf("  Framewarden normal run:  %7.1f ms (%s)  ratio %.2fx (per run %.2fx, %s)\n",
            n, qPrintable(quartiles(m.normal, "%.1f")), n / b, median(m.normalRatio),
            qPrintable(quartiles(m.normalRatio, "%.2f")));
        std::printf("  Framewarden first run:   %7.1f ms (%s)  ratio %.2fx (per run %.2fx, %s)\n",
            f, qPrintable(quartiles(m.first, "%.1f")), f / b, median(m.firstRatio),
            qPrintable(quartiles(m.firstRatio, "%.2f")));
        met = met && n / b <= 3.0 && f / b <= 3.0;
        summary << QString::asprintf("%s %.2fx/%.2fx (per run %s/%s)", m.name, n / b, f / b,
            qPrintable(quartiles(m.normalRatio, "%.2f")),
            qPrintable(quartiles(m.firstRatio, "%.2f")));
    }
    std::printf("start-up at most 3.00x a bare Qt window, normal/first run, median of %d: %s: "
                "%s\n",
        runs, qPrintable(summary.join(QStringLiteral(", "))), met ? "met" : "missed");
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
    int runs = mode == QStringLiteral("--full") ? 30 : 5;
    if (mode == QStringLiteral("--runs") && argc > 2)
        runs = std::max(1, QString::fromLocal8Bit(argv[2]).toInt());
    return driver(runs);
}
