// Recorder benchmark: the whole program recording the simulated camera at
// 640×480, 30 fps with preview, Motion JPEG AVI, time stamp overlay and
// motion detection, against the engine benchmark's reference pipeline with
// the same settings (a clock drawn into each frame) run by gst-launch-1.0 at
// the same time, over the same seconds. Prints frames, drops, CPU and memory of
// each run, and ends with the median CPU ratio of the runs and its spread.
//
//   bench_recorder            short runs (20 s each), 3 of them
//   bench_recorder --runs 5   the median of 5
//   bench_recorder --full     10 minutes each
//   bench_recorder --seconds N
// For finding where time goes, FW_BENCH_NO_PREVIEW, FW_BENCH_NO_STAMP and
// FW_BENCH_NO_MOTION (set to 1) switch one of the three off.
#include "MediaProbe.h"
#include "ProcessCpu.h"
#include "RecorderFixture.h"
#include "ReferencePipeline.h"

#include <QComboBox>
#include <QEventLoop>
#include <QProcess>
#include <QSlider>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

constexpr double kTarget = 1.2;

// Runs the Qt loop as the program does (no polling), for ms milliseconds.
void waitFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double cpuSeconds(int who)
{
    rusage u {};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long rssKb()
{
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

struct Figures {
    double cpu = 0;
    // Parts of cpu: the REC press itself, the seconds after the warm-up until
    // the release, and the release (the file and its record are finished).
    double startCpu = 0;
    double steadyCpu = 0;
    double steadySeconds = 0;
    double stopCpu = 0;
    int frames = 0;
    qint64 lastMs = 0;
    quint64 dropped = 0;
    long rssStart = 0;
    long rssEnd = 0;
};

// The reference pipeline, run by gst-launch-1.0 beside the program: both are
// measured over the same seconds, so a machine busy with other work weighs on
// both alike.
class Reference {
public:
    explicit Reference(const QString &file)
        : m_file(file)
    {
        m_process.start(QStringLiteral("gst-launch-1.0"),
            referencepipeline::arguments(file, { /*wmv*/ false, /*timeStamp*/ true }));
        m_process.waitForStarted();
    }
    double cpu() const { return processCpu(m_process.processId()); }
    // Ends the file (gst-launch -e turns SIGINT into a clean end) and reads it.
    void finish(Figures *f)
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGINT);
        m_process.waitForFinished(30000);
        const MediaProbe probe = MediaProbe::decode(m_file);
        f->frames = probe.videoFrames;
        f->lastMs = probe.lastVideoPtsMs;
    }

private:
    QString m_file;
    QProcess m_process;
};

// Records with the program while the reference runs; fills both figures.
Figures program(int seconds, TestProgramFolder &folder, const QString &referenceFile, Figures *ref)
{
    RecorderRun run(folder, "Screen X=640\nScreen Y=480\nFrame Rate=30\n");
    auto *codecs = run.c<QComboBox>("LCBox_VideoCodec");
    codecs->setCurrentIndex(qMax(0, codecs->findText(QStringLiteral("Motion JPEG"))));
    emit codecs->activated(codecs->currentIndex());
    run.press("SB_vrConnect", true);
    run.press("CB_TimeStamp", true);
    run.c<QAbstractButton>("RB_DoNo")->setChecked(true);
    // Threshold 0: every check sees motion, so detection runs without ending
    // the recording.
    run.c<QSlider>("TBar_Motion")->setValue(0);
    run.press("CB_MotionDetect", true);
    if (qEnvironmentVariableIsSet("FW_BENCH_NO_PREVIEW"))
        run.engine().SetPreview(false);
    if (qEnvironmentVariableIsSet("FW_BENCH_NO_STAMP"))
        run.press("CB_TimeStamp", false);
    if (qEnvironmentVariableIsSet("FW_BENCH_NO_MOTION"))
        run.press("CB_MotionDetect", false);
    Reference reference(referenceFile);
    waitFor(2000);
    Figures f;
    f.rssStart = rssKb();
    const double referenceBefore = reference.cpu();
    const double before = cpuSeconds(RUSAGE_SELF);
    run.press("SB_vrStart", true);
    f.startCpu = cpuSeconds(RUSAGE_SELF) - before;
    const int warm = qMin(10, seconds / 2);
    waitFor(warm * 1000);
    f.rssStart = rssKb();
    const double steady = cpuSeconds(RUSAGE_SELF);
    waitFor((seconds - warm) * 1000);
    f.steadyCpu = cpuSeconds(RUSAGE_SELF) - steady;
    f.steadySeconds = seconds - warm;
    f.dropped = run.engine().DroppedFrameCount();
    if (!run.engine().IsCapturing() || !run.presenter.texts.isEmpty())
        std::printf("the recording did not run through: %s %s\n",
            qPrintable(run.presenter.texts.join(QLatin1Char('|'))),
            qPrintable(run.engine().LastError()));
    const double stop = cpuSeconds(RUSAGE_SELF);
    run.press("SB_vrStart", false);
    f.stopCpu = cpuSeconds(RUSAGE_SELF) - stop;
    f.cpu = cpuSeconds(RUSAGE_SELF) - before;
    ref->cpu = reference.cpu() - referenceBefore;
    f.rssEnd = rssKb();
    reference.finish(ref);
    const QString file
        = run.records(QStringLiteral("V_Lib")).last()[QStringLiteral("File")].toString();
    run.press("CB_MotionDetect", false);
    run.press("SB_vrConnect", false);
    const MediaProbe probe = MediaProbe::decode(file);
    f.frames = probe.videoFrames;
    f.lastMs = probe.lastVideoPtsMs;
    return f;
}

double ratioOf(const Figures &ours, const Figures &ref)
{
    return ref.cpu > 0 ? ours.cpu / ref.cpu : 0.0;
}

void printRun(int run, const Figures &ref, const Figures &ours)
{
    std::printf("run %d\n", run);
    std::printf("  reference gst-launch: %d frames (%.1f s), CPU %.2f s\n", ref.frames,
        ref.lastMs / 1000.0, ref.cpu);
    std::printf("  framewarden:          %d frames (%.1f s), %llu dropped, CPU %.2f s\n",
        ours.frames, ours.lastMs / 1000.0, static_cast<unsigned long long>(ours.dropped), ours.cpu);
    std::printf("  framewarden parts:    REC press %.2f s, last %.0f s %.2f s, release %.2f s\n",
        ours.startCpu, ours.steadySeconds, ours.steadyCpu, ours.stopCpu);
    std::printf("  CPU ratio framewarden / reference: %.2f\n", ratioOf(ours, ref));
    std::printf("  memory while recording: %ld kB -> %ld kB (growth %ld kB)\n", ours.rssStart,
        ours.rssEnd, ours.rssEnd - ours.rssStart);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FRAMEWARDEN_SIMULATED_DEVICES", "1");
    qputenv("FW_PROGRAM_TEMPLATE", FW_PROGRAM_TEMPLATE_DIR);
    qputenv("FW_SOURCE_DIR", FW_SOURCE_TREE);
    QApplication app(argc, argv);
    int seconds = 20;
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--full")))
        seconds = 600;
    if (const int i = args.indexOf(QStringLiteral("--seconds")); i > 0 && i + 1 < args.size())
        seconds = qMax(4, args[i + 1].toInt());

    int runs = 3;
    if (const int i = args.indexOf(QStringLiteral("--runs")); i > 0 && i + 1 < args.size())
        runs = qMax(1, args[i + 1].toInt());

    std::printf("recorder benchmark, %d runs of %d s at 640x480 30 fps, MJPEG AVI, time stamp, "
                "motion; frames expected about %d\n",
        runs, seconds, seconds * 30);
    std::fflush(stdout);
    std::vector<double> ratios;
    TestProgramFolder folder;
    for (int run = 1; run <= runs; ++run) {
        Figures ref;
        const Figures ours = program(
            seconds, folder, folder.filePath(QStringLiteral("reference-%1.avi").arg(run)), &ref);
        printRun(run, ref, ours);
        ratios.push_back(ratioOf(ours, ref));
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    std::printf("recorder CPU %.2fx reference (spread %.2f..%.2f, %d runs; target at most "
                "%.2fx): %s\n",
        median, ratios.front(), ratios.back(), runs, kTarget, median <= kTarget ? "met" : "missed");
    return 0;
}
