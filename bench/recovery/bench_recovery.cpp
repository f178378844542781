// Crash trials (SIGKILL while recording) and the cost of forcing recordings
// to disk at a bounded interval. See README.md.

#include "CrashTrial.h"
#include "EngineFixture.h"
#include "TestProgramFolder.h"
#include "capture/engine/CaptureEngine.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

// Sorts its own copy, so the caller's list keeps its order; an empty list gives 0, and an even
// count averages the two middle values, e.g. {100, 300, 500, 700} gives (300 + 500) / 2 = 400.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.isEmpty())
        return 0;
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Lowest to highest value, each rounded to whole numbers, e.g. {120.4, 980.6} prints "120..981";
// an empty list prints "-".
QString spread(const QList<double> &v)
{
    if (v.isEmpty())
        return QStringLiteral("-");
    return QStringLiteral("%1..%2")
        .arg(*std::min_element(v.begin(), v.end()), 0, 'f', 0)
        .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 0);
}

// User plus system CPU time of this whole process in milliseconds, seconds and microseconds both
// scaled to ms.
double cpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// One part's outcome: whether it met its target, and its figures for the
// final line.
struct Part {
    bool met = false;
    QString figures;
};

// Trials alternate between AVI (even i) and WMV (odd i), each killed after a random 1000 to 5999
// ms of recording; a failed trial adds no loss figure but marks the part as missed through
// allDecode.
Part crashTrials(int trials)
{
    TestProgramFolder folder;
    QRandomGenerator rng(QRandomGenerator::global()->generate());
    QList<double> losses;
    bool allDecode = true;
    for (int i = 0; i < trials; ++i) {
        const bool wmv = i % 2 == 1;
        const int killAfter = 1000 + int(rng.bounded(5000));
        const CrashTrial::Result r = CrashTrial(folder.path(), wmv).run(killAfter);
        if (!r.ok) {
            std::printf("trial %d (%s): %s\n", i + 1, wmv ? "WMV" : "AVI", qPrintable(r.error));
            allDecode = false;
            continue;
        }
        losses << double(r.lossMs());
        std::printf("trial %d (%s): recorded %lld ms, decodes to %lld ms, loss %lld ms\n", i + 1,
            wmv ? "WMV" : "AVI", static_cast<long long>(r.recordedMs),
            static_cast<long long>(r.decodedMs), static_cast<long long>(r.lossMs()));
        std::fflush(stdout);
        QThread::msleep(1100);
    }
    QStringList lengths;
    QStringList descriptions;
    QString error;
    // After all kills, one more start over the same folder must complete the records the killed
    // recordings left behind; its own format flag does not matter for that check.
    const bool recovered
        = CrashTrial(folder.path(), false).restartAndRecover(&lengths, &descriptions, &error);
    // With no successful trial the worst loss is 0, but the part still misses because allDecode is
    // false.
    const double worst = losses.isEmpty() ? 0 : *std::max_element(losses.begin(), losses.end());
    std::printf("crash trials: %lld kills, loss median %.0f ms (spread %s), worst %.0f ms; next "
                "start completed the records: %s\n",
        static_cast<long long>(losses.size()), median(losses), qPrintable(spread(losses)), worst,
        recovered ? "yes" : qPrintable(error));
    Part part;
    // The part is met only when every killed file decoded, the next start completed the records
    // and no trial lost more than 2000 ms.
    part.met = allDecode && recovered && worst <= 2000;
    part.figures = QStringLiteral("%1 kills, loss median %2 ms (spread %3), worst %4 ms%5%6")
                       .arg(losses.size())
                       .arg(median(losses), 0, 'f', 0)
                       .arg(spread(losses))
                       .arg(worst, 0, 'f', 0)
                       .arg(allDecode ? QString() : QStringLiteral(", a killed file failed"))
                       .arg(recovered ? QString() : QStringLiteral(", records not completed"));
    return part;
}

struct SyncRound {
    double cpu = 0;
    double dropped = 0;
};

SyncRound recordRound(bool sync, int seconds, const QString &dir, int round)
{
    CaptureEngine engine;
    // An interval of 0 is the round printed as "no sync"; 2000 forces the recording to disk every
    // 2 s.
    engine.SetCapSyncIntervalMilliseconds(sync ? 2000 : 0);
    SyncRound r;
    // On a failed connect the round returns zeros; a zero CPU median without sync then makes the
    // ratio 0 and the part missed.
    if (!enginefixture::connectSimulated(engine, 640, 480, 25)) {
        std::printf("cannot connect the simulated camera: %s\n", qPrintable(engine.LastError()));
        return r;
    }
    // Lets the connection run for 500 ms before the CPU clock starts, so that time stays out of
    // the figure.
    enginefixture::runFor(500);
    // Round 2 writes "round2.avi" without sync and "round2s.avi" with it.
    const QString file = dir + QStringLiteral("/round%1%2.avi").arg(round).arg(sync ? "s" : "");
    const double before = cpuMs();
    enginefixture::record(engine, file, seconds * 1000);
    r.cpu = cpuMs() - before;
    r.dropped = double(engine.DroppedFrameCount());
    engine.SetConnected(false);
    QFile::remove(file);
    return r;
}

// Each round records without sync first and then with it, so the two kinds alternate over the run.
Part syncCost(int rounds, int seconds)
{
    QTemporaryDir dir;
    QList<double> cpuWith, cpuWithout, dropWith, dropWithout;
    for (int i = 0; i < rounds; ++i) {
        for (const bool sync : { false, true }) {
            const SyncRound r = recordRound(sync, seconds, dir.path(), i);
            (sync ? cpuWith : cpuWithout) << r.cpu;
            (sync ? dropWith : dropWithout) << r.dropped;
            std::printf("round %d %s: cpu %.0f ms, dropped %.0f frames\n", i + 1,
                sync ? "sync every 2 s" : "no sync       ", r.cpu, r.dropped);
            std::fflush(stdout);
        }
    }
    // Ratio of the two medians, not a median of per-round ratios; 0 when the median without sync
    // is 0.
    const double ratio = median(cpuWithout) > 0 ? median(cpuWith) / median(cpuWithout) : 0;
    std::printf("disk sync: cpu median %.0f ms (spread %s) with, %.0f ms (spread %s) without, "
                "ratio %.3f; dropped frames median %.0f with, %.0f without\n",
        median(cpuWith), qPrintable(spread(cpuWith)), median(cpuWithout),
        qPrintable(spread(cpuWithout)), ratio, median(dropWith), median(dropWithout));
    Part part;
    // Met when sync costs at most 10 % more CPU, e.g. 1040 ms against 1000 ms is 1.040, and its
    // median dropped frames do not exceed those without.
    part.met = ratio > 0 && ratio <= 1.10 && median(dropWith) <= median(dropWithout);
    part.figures = QStringLiteral("CPU ratio %1 (with %2 ms, spread %3; without %4 ms, spread "
                                  "%5), dropped frames median %6 with, %7 without")
                       .arg(ratio, 0, 'f', 3)
                       .arg(median(cpuWith), 0, 'f', 0)
                       .arg(spread(cpuWith))
                       .arg(median(cpuWithout), 0, 'f', 0)
                       .arg(spread(cpuWithout))
                       .arg(median(dropWith), 0, 'f', 0)
                       .arg(median(dropWithout), 0, 'f', 0);
    return part;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FRAMEWARDEN_SIMULATED_DEVICES", "1");
    qputenv("FW_PROGRAM_TEMPLATE", FW_PROGRAM_TEMPLATE_DIR);
    qputenv("FW_SOURCE_DIR", FW_SOURCE_TREE);
    QGuiApplication app(argc, argv);
    int trials = 10;
    int rounds = 3;
    int seconds = 15;
    const QStringList args = app.arguments();
    // The loop stops one short of the end, so a flag given last without a value is ignored; a
    // value that does not parse reads as 0, clamped to 0 for counts and to 1 for seconds.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--trials"))
            trials = std::max(0, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--sync-rounds"))
            rounds = std::max(0, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--seconds"))
            seconds = std::max(1, args[i + 1].toInt());
    }
    Part crash;
    Part sync;
    if (trials > 0)
        crash = crashTrials(trials);
    if (rounds > 0)
        sync = syncCost(rounds, seconds);
    // A part switched off with a count of 0 counts as met; the exit code is 1 only when a part
    // that ran missed.
    const bool ok = (trials <= 0 || crash.met) && (rounds <= 0 || sync.met);
    std::printf("every killed recording within 2 s of the kill: %s; syncing to disk every 2 s "
                "costs at most 10%% CPU and drops no extra frames: %s: %s\n",
        trials > 0 ? qPrintable(crash.figures) : "not run",
        rounds > 0 ? qPrintable(sync.figures) : "not run", ok ? "met" : "missed");
    return ok ? 0 : 1;
}
