// The schedule runner's tick with many pending tasks against a bare timer
// doing one indexed SELECT on the same table, in the same run.

#include "core/DatabasePassword.h"
#include "database/Catalogue.h"
#include "database/Statement.h"
#include "database/TextForms.h"
#include "database/Transaction.h"
#include "scheduler/ScheduleRunner.h"
#include "scheduler/TaskRecorder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// CPU time of the whole process, all threads, in milliseconds from the seconds and nanoseconds
// fields.
double cpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// A recorder that does nothing: the benchmark measures the tick.
class IdleRecorder : public TaskRecorder {
public:
    bool isConnected() const override { return true; }
    bool isCapturing() const override { return true; }
    void connect() override { }
    void setVideoInput(int) override { }
    void setAudioInput(int) override { }
    bool tvPanelDown() const override { return false; }
    void releaseTvPanel() override { }
    void setChannelText(const QString &) override { }
    int tuneChannel(int) override { return 0; }
    void record(bool) override { }
    void runRecordCommand() override { }
    void startSplitTimer(int) override { }
    void beginWatch() override { }
    QStringList endWatch() override { return {}; }
};

// Copies each database file the catalogue names from the built program's Data folder; the first
// copy that fails, for example because the target exists, ends with false.
bool copyShipped(const QString &to)
{
    const QDir from(QStringLiteral(FW_PROGRAM_DIR "/Data"));
    for (const QString &name : Catalogue::databaseFileNames())
        if (!QFile::copy(from.filePath(name), QDir(to).filePath(name)))
            return false;
    return true;
}

// Pending one-time tasks spread over the coming days and every second of the
// day, a tenth of them daily.
bool fill(Database &db, int count)
{
    // All inserts share one transaction, so a failed insert returns before the commit.
    Transaction tx(db);
    Statement st(db,
        QStringLiteral(
            "INSERT INTO Schedule (Date, Time, aDate, aTime, ActionIndex, Action, "
            "EveryDayEvent, VideoInput, AudioInput) VALUES (?,?,?,?,0,'Record Video',?,0,0)"));
    const QDate today = QDate::currentDate();
    for (int i = 0; i < count; ++i) {
        // Every tenth task, i = 0, 10, 20 and so on, is daily: its Date stays null and its date
        // key is the every-day key.
        const bool daily = i % 10 == 0;
        // Dates fall 1 to 30 days ahead, never today.
        const QDate day = today.addDays(1 + i % 30);
        // Times walk across the day, e.g. i = 1 gives 7919 s, 02:11:59, and i = 11 gives 87109 %
        // 86400 = 709 s, 00:11:49.
        const QTime time = QTime(0, 0).addSecs((i * 7919) % 86400);
        // The one prepared insert is reset before each new binding.
        st.reset();
        st.bindAll({ daily ? QVariant() : QVariant(day.toString(Qt::ISODate)),
            time.toString(QStringLiteral("HH:mm:ss")),
            daily ? ScheduleTask::kEveryDayKey : ScheduleTask::dateKey(day),
            ScheduleTask::timeKey(time), daily });
        if (!st.run())
            return false;
    }
    return tx.commit();
}

// CPU ms per wall second while `tick` runs from a 100 ms timer for ms.
double measure(const std::function<void()> &tick, int ms)
{
    QTimer timer;
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, tick);
    QElapsedTimer wall;
    const double cpu0 = cpuMs();
    wall.start();
    timer.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    timer.stop();
    // Scaled by the wall time actually elapsed, e.g. 40 ms CPU over 4000 ms gives 10 ms per
    // second; this counts all CPU of the process, the event loop's included.
    return (cpuMs() - cpu0) * 1000.0 / double(wall.elapsed());
}

// Takes the upper middle value for an even count, e.g. {1, 2, 3, 4} gives 3; empty gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    // Defaults: 10000 tasks, 4 s per run and 5 runs of each kind.
    parser.addOption({ "tasks", "pending tasks", "n", "10000" });
    parser.addOption({ "seconds", "seconds per run", "s", "4" });
    parser.addOption({ "runs", "runs of each", "r", "5" });
    parser.process(app);
    const int tasks = parser.value("tasks").toInt();
    const int runMs = parser.value("seconds").toInt() * 1000;
    const int runs = parser.value("runs").toInt();

    QTemporaryDir dir;
    Catalogue catalogue;
    if (!dir.isValid() || !copyShipped(dir.path())
        || !catalogue.open(dir.path(), DatabasePassword::builtIn()).isEmpty()
        || !fill(catalogue.EDB(), tasks) || !catalogue.KT_SCH().refresh()) {
        std::fprintf(stderr, "cannot prepare the catalogue: %s\n",
            qPrintable(catalogue.errorText() + catalogue.EDB().errorText()));
        return 2;
    }
    std::printf("%d pending tasks, %d runs of %d s each (the machine may be loaded)\n",
        catalogue.KT_SCH().recordCount(), runs, runMs / 1000);

    IdleRecorder recorder;
    ScheduleRunner runner(catalogue.KT_SCH());
    runner.setRecorder(&recorder);
    QString caption;
    // Builds the caption from the runner's clock on every tick and keeps it only when it changed,
    // so text formatting weighs on the runner's figure.
    const auto runnerTick = [&] {
        const QDateTime t = runner.now();
        const QString text = QStringLiteral("STOP      ")
            + TextForms::formatDateTime(t, QStringLiteral("MM/DD/"))
            + QString::number(t.date().year() % 100).rightJustified(2, QLatin1Char('0'))
            + TextForms::formatDateTime(t, QStringLiteral(" HH:MM:SS"));
        if (text != caption)
            caption = text;
        runner.tick();
    };
    // Prepared once, outside the timed runs, so only binding and stepping are measured.
    Statement select(
        catalogue.EDB(), QStringLiteral("SELECT * FROM Schedule WHERE aDate = ? AND aTime = ?"));
    qint64 rows = 0;
    // Counting matched rows makes each step's result used.
    const auto referenceTick = [&] {
        const QDateTime t = QDateTime::currentDateTime();
        select.reset();
        select.bindAll({ ScheduleTask::dateKey(t.date()), ScheduleTask::timeKey(t.time()) });
        while (select.step())
            ++rows;
    };

    std::vector<double> ours, reference, ratios;
    runner.switchOn();
    // Within each run the runner and the reference are measured back to back, so load that comes
    // or goes falls on both.
    for (int i = 0; i < runs; ++i) {
        ours.push_back(measure(runnerTick, runMs));
        reference.push_back(measure(referenceTick, runMs));
        // The floor of 1e-6 keeps a reference measured at 0 from dividing by zero.
        ratios.push_back(ours.back() / std::max(reference.back(), 1e-6));
        std::printf("run %d: runner %.3f ms/s, reference %.3f ms/s, ratio %.2f\n", i + 1,
            ours.back(), reference.back(), ratios.back());
    }
    // Width of the range, highest minus lowest; 0 for no values.
    const auto spread = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v.back() - v.front();
    };
    // The verdict uses the median of per-run ratios, not the ratio of the two medians.
    const double ratio = median(ratios);
    std::printf("runner    median %.3f ms CPU per s (spread %.3f)\n", median(ours), spread(ours));
    std::printf(
        "reference median %.3f ms CPU per s (spread %.3f)\n", median(reference), spread(reference));
    std::printf("ratio median %.2f (spread %.2f), runner fired %lld tasks\n", ratio, spread(ratios),
        static_cast<long long>(runner.firedList().size()));
    // The process returns 0 whether the target is met or missed; only the printed word tells.
    std::printf("scheduler tick with %d tasks at most 2x a bare timer with one indexed SELECT: "
                "%s\n",
        tasks, ratio <= 2.0 ? "met" : "missed");
    return 0;
}
