// Recorder benchmark: the whole program recording the simulated camera at
// 640×480, 30 fps with preview, Motion JPEG AVI, time stamp overlay and
// motion detection, against the engine benchmark's reference pipeline with
// the same settings (a clock drawn into each frame) run by gst-launch-1.0 for
// the same time in the same run. Prints frames, drops, CPU and memory.
//
//   bench_recorder            short run (20 s each)
//   bench_recorder --full     10 minutes each
//   bench_recorder --seconds N
// For finding where time goes, FW_BENCH_NO_PREVIEW, FW_BENCH_NO_STAMP and
// FW_BENCH_NO_MOTION (set to 1) switch one of the three off.
#include "MediaProbe.h"
#include "RecorderFixture.h"
#include "ReferencePipeline.h"

#include <QComboBox>
#include <QProcess>
#include <QSlider>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {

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
    int frames = 0;
    qint64 lastMs = 0;
    quint64 dropped = 0;
    long rssStart = 0;
    long rssEnd = 0;
};

Figures reference(int seconds, const QString &file)
{
    const double before = cpuSeconds(RUSAGE_CHILDREN);
    QProcess p;
    p.start(QStringLiteral("gst-launch-1.0"),
        referencepipeline::arguments(file, { /*wmv*/ false, /*timeStamp*/ true }));
    p.waitForStarted();
    runFor(seconds * 1000);
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    p.waitForFinished(30000);
    Figures f;
    f.cpu = cpuSeconds(RUSAGE_CHILDREN) - before;
    const MediaProbe probe = MediaProbe::decode(file);
    f.frames = probe.videoFrames;
    f.lastMs = probe.lastVideoPtsMs;
    return f;
}

Figures program(int seconds, TestProgramFolder &folder)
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
    runFor(2000);
    Figures f;
    f.rssStart = rssKb();
    const double before = cpuSeconds(RUSAGE_SELF);
    run.press("SB_vrStart", true);
    const int warm = qMin(10, seconds / 2);
    runFor(warm * 1000);
    f.rssStart = rssKb();
    runFor((seconds - warm) * 1000);
    f.dropped = run.engine().DroppedFrameCount();
    if (!run.engine().IsCapturing() || !run.presenter.texts.isEmpty())
        std::printf("the recording did not run through: %s %s\n",
            qPrintable(run.presenter.texts.join(QLatin1Char('|'))),
            qPrintable(run.engine().LastError()));
    run.press("SB_vrStart", false);
    f.cpu = cpuSeconds(RUSAGE_SELF) - before;
    f.rssEnd = rssKb();
    const QString file
        = run.records(QStringLiteral("V_Lib")).last()[QStringLiteral("File")].toString();
    run.press("CB_MotionDetect", false);
    run.press("SB_vrConnect", false);
    const MediaProbe probe = MediaProbe::decode(file);
    f.frames = probe.videoFrames;
    f.lastMs = probe.lastVideoPtsMs;
    return f;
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

    TestProgramFolder folder;
    const Figures ref = reference(seconds, folder.filePath(QStringLiteral("reference.avi")));
    const Figures ours = program(seconds, folder);
    const int expected = seconds * 30;
    std::printf(
        "recorder benchmark, %d s at 640x480 30 fps, MJPEG AVI, time stamp, motion\n", seconds);
    std::printf("reference gst-launch: %d frames (%.1f s), CPU %.2f s\n", ref.frames,
        ref.lastMs / 1000.0, ref.cpu);
    std::printf("framewarden:          %d frames (%.1f s), %llu dropped, CPU %.2f s\n", ours.frames,
        ours.lastMs / 1000.0, static_cast<unsigned long long>(ours.dropped), ours.cpu);
    std::printf("frames expected about %d\n", expected);
    std::printf("CPU ratio framewarden / reference: %.2f (target <= 1.2)\n",
        ref.cpu > 0 ? ours.cpu / ref.cpu : 0.0);
    std::printf("memory while recording: %ld kB -> %ld kB (growth %ld kB)\n", ours.rssStart,
        ours.rssEnd, ours.rssEnd - ours.rssStart);
    return 0;
}
