// Switching between favourites in a sequential run: the time from the last
// picture of one segment to the first picture of the next, against the
// clip's own frame interval measured inside the segments in the same run.
//
//   bench_playback                 8 segments of a 25 fps clip (default, ~30 s)
//   bench_playback --segments 40   full run
#include "capture/engine/CaptureEngine.h"
#include "core/DatabasePassword.h"
#include "database/Catalogue.h"
#include "playback/SequenceDisplay.h"
#include "playback/SequentialRun.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Drops every display call, so the run plays without any window.
class NoDisplay : public SequenceDisplay {
public:
    void placePicture(int, const QRect &) override { }
    void showInFront(int) override { }
    void hidePicture(int) override { }
    void showLength(int) override { }
};

// Renders a moving-ball test pattern as a 640 x 480 MJPEG AVI of seconds * fps frames (20 * 25 =
// 500 here); it succeeds only when the pipeline finishes within 120 s and exits with 0.
bool makeClip(const QString &path, int seconds, int fps)
{
    QProcess gst;
    gst.start(QStringLiteral("gst-launch-1.0"),
        { "-q", "videotestsrc", "pattern=ball", QStringLiteral("num-buffers=%1").arg(seconds * fps),
            "!", QStringLiteral("video/x-raw,width=640,height=480,framerate=%1/1").arg(fps), "!",
            "jpegenc", "!", "avimux", "!", "filesink", QStringLiteral("location=") + path });
    return gst.waitForFinished(120000) && gst.exitCode() == 0;
}

// Upper middle for an even count; an empty list gives 0, so a run without gaps still prints.
double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser options;
    options.addOption({ "segments", "number of favourites to play", "n", "8" });
    options.addHelpOption();
    options.process(app);
    // At least two segments, so there is at least one switch to measure.
    const int segments = std::max(2, options.value("segments").toInt());
    const int fps = 25;

    QTemporaryDir dir;
    const QString clip = dir.filePath("clip.avi");
    if (!makeClip(clip, 20, fps)) {
        std::fprintf(stderr, "cannot write the test clip\n");
        return 1;
    }
    // A private copy of the shipped catalogue.
    const QString data = dir.filePath("Data/");
    QDir().mkpath(data);
    for (const char *name : { "DATA.DAT", "IO.DAT", "SYSSNT.DAT" })
        QFile::copy(QStringLiteral(FW_PROGRAM_DIR "/Data/") + name, data + name);
    Catalogue catalogue;
    if (!catalogue.open(data, DatabasePassword::builtIn()).isEmpty()) {
        std::fprintf(stderr, "cannot open the catalogue: %s\n", qPrintable(catalogue.errorText()));
        return 1;
    }
    Cursor &fav = catalogue.KT_FAV();
    for (int i = 0; i < segments; ++i) {
        // Start points step by 3700 and wrap at 16000, each segment running 1500 further: i = 5
        // gives 18500 % 16000 = 2500, out at 4000.
        const int start = (i * 3700) % 16000;
        fav.append();
        fav.setValue("File", clip);
        fav.setValue("Min", start);
        fav.setValue("Mout", start + 1500);
        fav.setValue("Status", true);
        fav.setValue("Width", 640);
        fav.setValue("Height", 480);
        fav.post();
    }

    // The run is given both engines and a switch names the one now playing, so the gap is measured
    // between the two engines' pictures.
    CaptureEngine engines[2];
    NoDisplay display;
    SequentialRun run(catalogue.KTv(), engines[0], engines[1], display);
    QElapsedTimer clock;
    clock.start();
    QList<qint64> frames[2];
    for (int i = 0; i < 2; ++i)
        QObject::connect(&engines[i], &CaptureEngine::PictureChanged, &app,
            [&, i] { frames[i] << clock.nsecsElapsed(); });
    QList<std::pair<int, qint64>> switches; // engine now playing, when
    QObject::connect(&run, &SequentialRun::switched, &app,
        [&](int engine) { switches << std::make_pair(engine, clock.nsecsElapsed()); });

    if (!run.start().isEmpty()) {
        std::fprintf(stderr, "the run did not start\n");
        return 1;
    }
    QTimer timer;
    timer.setInterval(50);
    // The run advances every 50 ms; once tick returns false the run is stopped and the event loop
    // left.
    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        if (!run.tick()) {
            run.stop();
            app.quit();
        }
    });
    timer.start();
    // A limit in case the run never ends by itself: 8 segments give 8 * 4000 + 20000 = 52000 ms.
    QTimer::singleShot(segments * 4000 + 20000, &app, &QGuiApplication::quit);
    app.exec();

    // Gap at a switch: the newest picture of the engine stopping, then the
    // first picture of the engine taking over after the switch.
    QList<double> gaps;
    QList<double> intervals;
    // For each switch, the last picture of the other engine at or before it and the first of the
    // new engine after it: 1000 ms, a switch at 1010 ms and 1060 ms give a 60 ms gap. A switch
    // missing either picture adds no gap.
    for (const auto &[engine, when] : switches) {
        const int other = 1 - engine;
        qint64 last = -1;
        for (qint64 t : frames[other])
            if (t <= when)
                last = t;
        qint64 first = -1;
        for (qint64 t : frames[engine])
            if (t > when) {
                first = t;
                break;
            }
        if (last >= 0 && first >= 0)
            gaps << (first - last) / 1e6;
    }
    for (const QList<qint64> &list : frames)
        for (int i = 1; i < list.size(); ++i) {
            const double d = (list[i] - list[i - 1]) / 1e6;
            // Differences of 200 ms or more are left out, so pauses between segments do not count
            // as frame intervals.
            if (d < 200)
                intervals << d;
        }
    const double worst = gaps.isEmpty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    const double frame = median(intervals);
    std::printf("segments %d, switches %lld\n", segments, static_cast<long long>(switches.size()));
    std::printf("frame interval inside segments (median): %.1f ms\n", frame);
    std::printf(
        "gap at a switch: median %.1f ms, worst %.1f ms (target < 100 ms)\n", median(gaps), worst);
    std::printf("ratio worst gap / frame interval: %.2f\n", frame > 0 ? worst / frame : 0.0);
    // Met needs one switch fewer than segments and a gap for each switch, besides the worst gap
    // under 100 ms.
    const bool complete = switches.size() == segments - 1 && gaps.size() == switches.size();
    const double best = gaps.isEmpty() ? 0 : *std::min_element(gaps.begin(), gaps.end());
    std::printf(
        "sequential play, every switch gap under 100 ms: median %.1f ms (spread %.1f..%.1f) "
        "over %lld of %d switches, frame interval %.1f ms: %s\n",
        median(gaps), best, worst, static_cast<long long>(gaps.size()), segments - 1, frame,
        complete && worst < 100.0 ? "met" : "missed");
    // Exit 2 only when the switch count is wrong; a missed gap target still exits 0.
    return switches.size() == segments - 1 ? 0 : 2;
}
