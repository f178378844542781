// TV scan benchmark: the whole program scanning channels 1..255 of the
// simulated TV card through the Auto Tune button, with the preview running
// at 320×240, 25 fps. Measures how long the scan takes and the preview's
// frame rate during it, against the preview's rate just before the scan in
// the same run (the reference).
//
//   bench_tuner            3 runs
//   bench_tuner --runs N
//
// Targets: the scan completes in under 30 s, and the preview stays live (at
// least 80 % of its own rate without a scan).
#include "TunerFixture.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figures {
    double scanSeconds = 0;
    double idleFps = 0;
    double scanFps = 0;
};

double previewFps(CaptureEngine &engine, int ms)
{
    const quint64 before = engine.PreviewFrameCount();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QTest::qWait(20);
    return (engine.PreviewFrameCount() - before) * 1000.0 / double(t.elapsed());
}

Figures oneRun()
{
    TestProgramFolder folder;
    TunerRun run(folder,
        "[CAPTURE SETTING]\nScreen X=320\nScreen Y=240\nFrame Rate=25\n[DEVICE SETTING]\n"
        "Video Device=1\nTV Country="
            + QByteArray::number(countryIndex("USA")) + "\n");
    run.press("SB_TVPanel", true);
    run.press("SB_vrConnect", true);
    Figures f;
    QTest::qWait(1000); // the pipeline settles
    f.idleFps = previewFps(run.engine(), 3000);

    QSignalSpy done(&run.tv(), &TvPanelForm::flowFinished);
    const quint64 before = run.engine().PreviewFrameCount();
    QElapsedTimer t;
    t.start();
    run.press("SB_vrTVtune", true);
    done.wait(120000);
    f.scanSeconds = t.elapsed() / 1000.0;
    f.scanFps = (run.engine().PreviewFrameCount() - before) / f.scanSeconds;
    std::printf(
        "  scan %.1f s, %d stations found, preview %.1f fps idle, %.1f fps during the scan\n",
        f.scanSeconds, int(run.listNames().size()), f.idleFps, f.scanFps);
    std::fflush(stdout);
    return f;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double spread(const std::vector<double> &v)
{
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return v.empty() ? 0 : *hi - *lo;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FRAMEWARDEN_SIMULATED_DEVICES", "1");
    qputenv("FW_PROGRAM_TEMPLATE", FW_PROGRAM_TEMPLATE_DIR);
    qputenv("FW_SOURCE_DIR", FW_SOURCE_TREE);
    QApplication app(argc, argv);
    int runs = 3;
    const QStringList args = app.arguments();
    const int at = args.indexOf("--runs");
    if (at >= 0 && at + 1 < args.size())
        runs = qMax(1, args[at + 1].toInt());

    std::vector<double> seconds, idle, scan, ratio;
    for (int i = 0; i < runs; ++i) {
        const Figures f = oneRun();
        seconds.push_back(f.scanSeconds);
        idle.push_back(f.idleFps);
        scan.push_back(f.scanFps);
        ratio.push_back(f.idleFps > 0 ? f.scanFps / f.idleFps : 0);
    }
    const double s = median(seconds);
    const double r = median(ratio);
    std::printf(
        "scan time: median %.1f s (spread %.1f s) over %d runs\n", s, spread(seconds), runs);
    std::printf(
        "preview: median %.1f fps idle (spread %.1f), %.1f fps during the scan (spread %.1f); "
        "ratio %.2f (spread %.2f)\n",
        median(idle), spread(idle), median(scan), spread(scan), r, spread(ratio));
    const bool met = s < 30.0 && r >= 0.8;
    std::printf("TV scan of 1-255 under 30 s with the preview live (>= 80 %% of its idle rate): "
                "scan median %.1f s (spread %.1f s), preview ratio median %.2f (spread %.2f), "
                "%d runs: %s\n",
        s, spread(seconds), r, spread(ratio), runs, met ? "met" : "missed");
    return 0;
}
