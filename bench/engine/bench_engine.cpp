// Live capture cost: the engine recording 640×480 at 30 fps from the simulated
// camera with preview, against the same pipeline run by gst-launch-1.0 at the
// same time. Prints CPU time ratio, dropped frames, preview frame rate and
// resident memory growth of each run, and ends with the median steady-state
// ratio of the AVI runs and its spread.
//
//   bench_engine                 20 s per run, 3 runs of each format (default)
//   bench_engine --seconds 30 --runs 5 --only avi
//   bench_engine --seconds 60    full run
//   bench_engine --seconds 600   memory soak
//   bench_engine --interrupt     how much of a killed recording still plays
#include "MediaProbe.h"
#include "ProcessCpu.h"
#include "ReferencePipeline.h"
#include "capture/engine/CaptureEngine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

// Steady-state CPU of the AVI recording, engine over reference.
constexpr double kAviTarget = 1.15;

// Returns the resident size in kB from the VmRSS line of /proc/self/status. "VmRSS:   123456 kB"
// becomes 123456. It returns 0 when the file cannot be read or the line is absent.
long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Returns the position of the first device whose name matches, or -1 when none does.
int indexOf(CaptureEngine &engine, bool video, const char *name)
{
    const int count = video ? engine.GetVideoDeviceCount() : engine.GetAudioDeviceCount();
    for (int i = 0; i < count; ++i) {
        if ((video ? engine.GetVideoDeviceName(i) : engine.GetAudioDeviceName(i))
            == QLatin1String(name))
            return i;
    }
    return -1;
}

// The engine side, run in a child process so its CPU time can be read apart.
int runEngineChild(const QString &file, int seconds, int argc, char **argv)
{
    // The child has its own application and engine, so the parent's CPU figure for it contains
    // only the engine side.
    QGuiApplication app(argc, argv);
    CaptureEngine engine;
    engine.SetVideoDeviceIndex(indexOf(engine, true, "Framewarden Test Camera"));
    engine.SetAudioDeviceIndex(indexOf(engine, false, "Framewarden Test Microphone"));
    engine.SetVideoFormat(640, 480);
    engine.SetCaptureRate(30);
    engine.SetVideoCodecIndex(0); // Motion JPEG (ignored for .wmv)
    engine.SetVideoCodecQuality(80);
    engine.SetPreview(true);
    if (!engine.SetConnected(true)) {
        std::fprintf(stderr, "connect failed: %s\n", qPrintable(engine.LastError()));
        return 2;
    }
    engine.SetCapFilename(file);
    if (!engine.StartCapture()) {
        std::fprintf(stderr, "start failed: %s\n", qPrintable(engine.LastError()));
        return 3;
    }
    long rssStart = 0;
    // The baseline makes the preview rate count only frames shown during the recording.
    const quint64 previewStart = engine.PreviewFrameCount();
    QElapsedTimer clock;
    clock.start();
    // Memory is read once the pipeline has settled (after 5 s).
    QTimer::singleShot(std::min(5000, seconds * 1000 / 4), &app, [&] { rssStart = rssKb(); });
    // At the end the child stops the recording and prints one key=value line. The parent reads it
    // with field(), then the event loop quits.
    QTimer::singleShot(seconds * 1000, &app, [&] {
        engine.StopCapture();
        const double elapsed = clock.elapsed() / 1000.0;
        std::printf("preview_fps=%.2f dropped=%llu rss_start_kb=%ld rss_end_kb=%ld\n",
            (engine.PreviewFrameCount() - previewStart) / elapsed,
            static_cast<unsigned long long>(engine.DroppedFrameCount()), rssStart, rssKb());
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}

struct RunResult {
    // The whole life of the process as reported by wait4.
    double cpuSeconds = 0;
    double steadyCpuSeconds = 0; // from warm-up to shortly before the end
    // The length of the steady window in seconds, the same for both sides.
    double steadySeconds = 0;
    QString output;
    // True only for a normal exit with status 0.
    bool ok = false;
};

struct Child {
    // -1 when the pipe or the fork failed.
    pid_t pid = -1;
    int out = -1;
};

// Starts a program with its standard output on a pipe.
Child spawn(const QString &program, const QStringList &args)
{
    // The child's standard output goes to the pipe, and the parent keeps only the read end.
    Child child;
    int out[2];
    if (pipe(out) != 0)
        return child;
    child.pid = fork();
    if (child.pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        // The byte arrays stay alive in storage so the argv pointers are still valid when execvp
        // runs.
        std::vector<QByteArray> storage;
        storage.push_back(QFile::encodeName(program));
        for (const QString &a : args)
            storage.push_back(a.toUtf8());
        std::vector<char *> argv;
        for (QByteArray &s : storage)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only if exec fails. _exit leaves without running the copied parent's cleanup.
        _exit(127);
    }
    // The parent closes the write end, so read sees end of file once the child and its descendants
    // close theirs.
    close(out[1]);
    child.out = out[0];
    return child;
}

// Reads the child's output until it ends, and its CPU time.
void collect(const Child &child, RunResult *result)
{
    // Reads until end of file, then wait4 reaps the child and returns its own CPU use.
    QByteArray collected;
    char buffer[4096];
    ssize_t n;
    while ((n = read(child.out, buffer, sizeof buffer)) > 0)
        collected.append(buffer, static_cast<int>(n));
    close(child.out);
    int status = 0;
    rusage usage {};
    wait4(child.pid, &status, 0, &usage);
    result->cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result->output = QString::fromUtf8(collected);
    result->ok = WIFEXITED(status) && (WEXITSTATUS(status) == 0);
}

// Runs the engine child and the reference side by side for `seconds`, so a
// machine busy with other work weighs on both alike. The child ends by itself;
// the reference gets SIGINT (gst-launch -e turns it into a clean end of file).
// Steady state: from 3 s in until 1 s before the end.
void runBoth(const QString &self, const QStringList &engineArgs, const QStringList &referenceArgs,
    int seconds, RunResult *engine, RunResult *reference)
{
    // With seconds 20: a warm-up of 3 s, a steady window of 16 s, then 1 s more before SIGINT goes
    // to the reference at about 20 s.
    const Child e = spawn(self, engineArgs);
    const Child r = spawn(QStringLiteral("gst-launch-1.0"), referenceArgs);
    const int warmUp = 3;
    usleep(warmUp * 1000000u);
    const double engineAtWarmUp = processCpu(e.pid);
    const double referenceAtWarmUp = processCpu(r.pid);
    usleep(static_cast<useconds_t>(seconds - warmUp - 1) * 1000000u);
    engine->steadyCpuSeconds = processCpu(e.pid) - engineAtWarmUp;
    reference->steadyCpuSeconds = processCpu(r.pid) - referenceAtWarmUp;
    // seconds minus 4. main's floor of 5 s leaves at least a 1 s window.
    engine->steadySeconds = reference->steadySeconds = seconds - warmUp - 1;
    usleep(1000000u);
    // Checking the pid keeps a failed spawn from calling kill(-1, …), which would signal every
    // process the user may signal.
    if (r.pid > 0)
        kill(r.pid, SIGINT);
    // collect blocks until each child's output ends, so the engine child, which stops by itself,
    // is read first.
    collect(e, engine);
    collect(r, reference);
}

// Splits the output on whitespace and returns the text after key=. "dropped=0" with key dropped
// gives "0". A missing key gives an empty string, which converts to 0.
QString field(const QString &output, const QString &key)
{
    for (const QString &part : output.simplified().split(QLatin1Char(' '))) {
        if (part.startsWith(key + QLatin1Char('=')))
            return part.mid(key.size() + 1);
    }
    return {};
}

// Returns the steady-state CPU ratio engine / reference.
double compare(const QString &self, const QString &dir, bool wmv, int seconds)
{
    const QString ext = wmv ? QStringLiteral(".wmv") : QStringLiteral(".avi");
    const QString engineFile = dir + QStringLiteral("/engine") + ext;
    const QString referenceFile = dir + QStringLiteral("/reference") + ext;
    RunResult engine;
    RunResult reference;
    // These arguments match the --child check at the start of main.
    runBoth(self, { QStringLiteral("--child"), engineFile, QString::number(seconds) },
        referencepipeline::arguments(referenceFile, { wmv, false }), seconds, &engine, &reference);
    const MediaProbe engineProbe = MediaProbe::decode(engineFile);
    const MediaProbe referenceProbe = MediaProbe::decode(referenceFile);
    const long rssStart = field(engine.output, QStringLiteral("rss_start_kb")).toLong();
    const long rssEnd = field(engine.output, QStringLiteral("rss_end_kb")).toLong();
    // 30 frames per second of run: 20 s gives 600.
    const int expected = seconds * 30;
    std::printf("\n%s, %d s, 640x480 @ 30 fps with preview\n",
        wmv ? "WMV (profile default)" : "AVI Motion JPEG + PCM", seconds);
    std::printf("  engine     cpu %.2f s, frames %d (expected ~%d), sound %.2f s, %s\n",
        engine.cpuSeconds, engineProbe.videoFrames, expected, engineProbe.audioMs / 1000.0,
        engine.ok ? "ok" : "FAILED");
    std::printf("  reference  cpu %.2f s, frames %d, sound %.2f s, %s\n", reference.cpuSeconds,
        referenceProbe.videoFrames, referenceProbe.audioMs / 1000.0,
        reference.ok ? "ok" : "FAILED");
    std::printf("  steady state (%.0f s): engine cpu %.2f s, reference cpu %.2f s\n",
        engine.steadySeconds, engine.steadyCpuSeconds, reference.steadyCpuSeconds);
    // The ratio is 0 when the reference used no CPU in the steady window.
    const double ratio = reference.steadyCpuSeconds > 0
        ? engine.steadyCpuSeconds / reference.steadyCpuSeconds
        : 0.0;
    std::printf("  cpu ratio engine/reference, steady state: %.3f\n", ratio);
    std::printf("  cpu ratio engine/reference, whole process incl. start-up: %.3f\n",
        reference.cpuSeconds > 0 ? engine.cpuSeconds / reference.cpuSeconds : 0.0);
    std::printf("  engine frames dropped by the source: %s; frames short of %d in file: %d\n",
        qPrintable(field(engine.output, QStringLiteral("dropped"))), expected,
        std::max(0, expected - engineProbe.videoFrames));
    std::printf("  preview frame rate: %s fps\n",
        qPrintable(field(engine.output, QStringLiteral("preview_fps"))));
    std::printf("  resident memory: %ld kB after warm-up, %ld kB at end, growth %ld kB\n", rssStart,
        rssEnd, rssEnd - rssStart);
    std::fflush(stdout);
    return ratio;
}

struct Spread {
    double median = 0, low = 0, high = 0;
};

// The median is the upper middle for an even count. An empty list gives all zeros.
Spread spreadOf(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return { v[v.size() / 2], v.front(), v.back() };
}

// Kills a recording process without warning and reports how much plays.
void interrupted(const QString &self, const QString &dir, bool wmv, int seconds)
{
    // The child records for ten times the given seconds, so it is still running when killed.
    const QString file
        = dir + QStringLiteral("/killed") + (wmv ? QStringLiteral(".wmv") : QStringLiteral(".avi"));
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray program = QFile::encodeName(self);
        const QByteArray name = QFile::encodeName(file);
        const QByteArray secs = QByteArray::number(seconds * 10);
        execl(program.constData(), program.constData(), "--child", name.constData(),
            secs.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    // The recording starts when its file appears; kill `seconds` later.
    QElapsedTimer wait;
    wait.start();
    // Waits up to 20 s for the file to appear, then lets the recording run seconds more.
    while (!QFile::exists(file) && wait.elapsed() < 20000)
        usleep(5000);
    usleep(static_cast<useconds_t>(seconds) * 1000000u);
    // SIGKILL gives the child no chance to finish the file. waitpid reaps it before the file is
    // probed.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const MediaProbe probe = MediaProbe::decode(file);
    std::printf("%s killed %d s into the recording: file %lld bytes, %d frames decodable "
                "(%.2f s of picture, %.2f s lost), %.2f s of sound%s\n",
        wmv ? "WMV" : "AVI", seconds, static_cast<long long>(QFileInfo(file).size()),
        probe.videoFrames, probe.videoFrames / 30.0, seconds - probe.videoFrames / 30.0,
        probe.audioMs / 1000.0,
        probe.ok ? "" : qPrintable(QStringLiteral(" (") + probe.error + QLatin1Char(')')));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // Set before the child check, so both the parent and the children it starts use the simulated
    // devices.
    qputenv("FRAMEWARDEN_SIMULATED_DEVICES", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The child mode takes its arguments by position and skips the option parser.
    if (argc >= 4 && QByteArray(argv[1]) == "--child")
        return runEngineChild(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), argc, argv);

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption secondsOption(QStringLiteral("seconds"),
        QStringLiteral("Length of each run (default 20)."), QStringLiteral("s"),
        QStringLiteral("20"));
    QCommandLineOption interruptOption(
        QStringLiteral("interrupt"), QStringLiteral("Measure recordings killed mid-way."));
    QCommandLineOption onlyOption(
        QStringLiteral("only"), QStringLiteral("avi or wmv"), QStringLiteral("format"));
    QCommandLineOption runsOption(QStringLiteral("runs"),
        QStringLiteral("Runs of each format (default 3); the median counts."), QStringLiteral("n"),
        QStringLiteral("3"));
    parser.addOptions({ secondsOption, interruptOption, onlyOption, runsOption });
    parser.process(app);
    // At least 5 s, so the steady window in runBoth is at least 1 s.
    const int seconds = std::max(5, parser.value(secondsOption).toInt());
    const int runs = std::max(1, parser.value(runsOption).toInt());
    QTemporaryDir dir;
    const QString self = QCoreApplication::applicationFilePath();
    // The interrupt mode measures both formats and returns without the comparison runs.
    if (parser.isSet(interruptOption)) {
        interrupted(self, dir.path(), false, seconds);
        interrupted(self, dir.path(), true, seconds);
        return 0;
    }
    const QString only = parser.value(onlyOption);
    std::vector<double> avi, wmv;
    for (int run = 1; run <= runs; ++run) {
        std::printf("\nrun %d of %d\n", run, runs);
        // Any --only value other than wmv runs AVI, and any value other than avi runs WMV. With no
        // value, both run.
        if (only != QLatin1String("wmv"))
            avi.push_back(compare(self, dir.path(), false, seconds));
        if (only != QLatin1String("avi"))
            wmv.push_back(compare(self, dir.path(), true, seconds));
    }
    std::printf("\n");
    if (!wmv.empty()) {
        const Spread w = spreadOf(wmv);
        std::printf("engine WMV CPU %.2fx reference (spread %.2f..%.2f, %d runs)\n", w.median,
            w.low, w.high, runs);
    }
    if (!avi.empty()) {
        const Spread a = spreadOf(avi);
        // Only the AVI median is judged against kAviTarget; WMV is printed for information.
        std::printf("engine AVI CPU %.2fx reference, steady state (spread %.2f..%.2f, %d runs of "
                    "%d s; target at most %.2fx): %s\n",
            a.median, a.low, a.high, runs, seconds, kAviTarget,
            a.median <= kAviTarget ? "met" : "missed");
    }
    // Returns 0 even when the target is missed; met or missed is only printed.
    return 0;
}
