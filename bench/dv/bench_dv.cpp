// Recording cost of a DV camcorder: the simulated camcorder playing its tape,
// recorded at its full 720×576, 25 fps with the DV frames kept as they are
// ("DV (no recompression)") and re-encoded (Motion JPEG, H.264 when
// installed). Each way is recorded three times; prints the process CPU
// time per second of recording (100 % = one core), median and spread, and
// the same while connected without recording (the camcorder's own cost,
// which every row includes).
//
//   bench_dv               10 s per recording (default)
//   bench_dv --seconds N
#include "EngineFixture.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/engine/SimulatedCamcorder.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace enginefixture;

namespace {

double cpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int codecIndex(CaptureEngine &engine, const QString &name)
{
    for (int i = 0; i <= engine.GetVideoCodecCount(); ++i)
        if (engine.GetVideoCodecName(i) == name)
            return i;
    return -2;
}

// CPU per wall second over ms milliseconds of recording (or of idling when
// file is empty); negative when the recording failed.
double measure(CaptureEngine &engine, const QString &file, int ms)
{
    if (!file.isEmpty()) {
        engine.SetCapFilename(file);
        if (!engine.StartCapture())
            return -1;
    }
    runFor(500); // past the start
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(ms);
    const double share = (cpuSeconds() - cpu0) / (wall.elapsed() / 1000.0);
    if (!file.isEmpty())
        engine.StopCapture();
    return share;
}

// Prints one way and returns its entry for the final line.
QString report(const char *label, std::vector<double> runs, qint64 bytes)
{
    std::sort(runs.begin(), runs.end());
    if (runs.empty() || runs.front() < 0) {
        std::printf("%-28s failed\n", label);
        return QStringLiteral("%1 failed").arg(QLatin1String(label));
    }
    const double median = runs[runs.size() / 2] * 100;
    std::printf("%-28s median %5.1f %%  (%.1f .. %.1f)  file %.1f MB\n", label, median,
        runs.front() * 100, runs.back() * 100, bytes / 1e6);
    return QString::asprintf(
        "%s %.1f %% (%.1f..%.1f)", label, median, runs.front() * 100, runs.back() * 100);
}

} // namespace

int main(int argc, char **argv)
{
    // Runs without a display unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Seconds per recording."),
        QStringLiteral("n"), QStringLiteral("10"));
    parser.addOption(seconds);
    parser.process(app);
    const int ms = std::max(1, parser.value(seconds).toInt()) * 1000;

    qputenv("FRAMEWARDEN_SIMULATED_DEVICES", "1");
    QTemporaryDir dir;
    CaptureEngine engine;
    engine.SetVideoDeviceIndex(
        videoDeviceIndex(engine, QStringLiteral("Framewarden Test Camcorder")));
    engine.SetAudioDeviceIndex(audioDeviceIndex(engine, QString::fromUtf8(kMicrophone)));
    engine.SetCaptureRate(25);
    engine.SetVideoFormat(SimulatedCamcorder::kWidth, SimulatedCamcorder::kHeight);
    if (!engine.SetConnected(true)) {
        std::printf("cannot connect: %s\n", qPrintable(engine.LastError()));
        return 1;
    }
    auto *deck = dynamic_cast<SimulatedCamcorder *>(engine.Camcorder());
    deck->tape().insert(25 * 60);
    engine.VCRSetMode(1);

    std::vector<double> idle;
    for (int i = 0; i < 3; ++i)
        idle.push_back(measure(engine, QString(), ms));
    QStringList entries;
    entries << report("connected, not recording", idle, 0);

    const char *const ways[] = { "DV (no recompression)", "Motion JPEG", "H.264 (x264)" };
    for (const char *way : ways) {
        const int index = codecIndex(engine, QString::fromUtf8(way));
        if (index < -1)
            continue;
        engine.SetVideoCodecIndex(index);
        std::vector<double> runs;
        qint64 bytes = 0;
        for (int i = 0; i < 3; ++i) {
            const QString file = dir.filePath(QStringLiteral("%1-%2.avi").arg(index).arg(i));
            runs.push_back(measure(engine, file, ms));
            bytes = QFileInfo(file).size();
        }
        entries << report(way, runs, bytes);
    }
    engine.VCRSetMode(2);
    // No target is set for these: the line says what was measured.
    std::printf("DV camcorder at 720x576, 25 fps, process CPU per second of recording, median of "
                "3 (spread): %s: no target\n",
        qPrintable(entries.join(QStringLiteral(", "))));
    return 0;
}
