// Live webcast cost: the engine serving a 640×480 at 30 fps webcast of the
// simulated camera to 1 and 7 viewers, against gst-launch-1.0 doing the same
// encode → asfmux → tcpserversink with the same viewers, in the same run.
// See README.md.
#include "ProcessCpu.h"
#include "capture/engine/CaptureEngine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Searches the video or the audio device list, depending on `video`, for a name that matches
// exactly, and returns its position.
int indexOf(CaptureEngine &engine, bool video, const char *name)
{
    const int count = video ? engine.GetVideoDeviceCount() : engine.GetAudioDeviceCount();
    for (int i = 0; i < count; ++i) {
        if ((video ? engine.GetVideoDeviceName(i) : engine.GetAudioDeviceName(i))
            == QLatin1String(name))
            return i;
    }
    // No device had that name; connectCamera passes the -1 on without checking it.
    return -1;
}

bool connectCamera(CaptureEngine &engine)
{
    engine.SetVideoDeviceIndex(indexOf(engine, true, "Framewarden Test Camera"));
    engine.SetAudioDeviceIndex(indexOf(engine, false, "Framewarden Test Microphone"));
    engine.SetVideoFormat(640, 480);
    engine.SetCaptureRate(30);
    engine.SetProfileIndex(-1); // default profile: the capture size
    engine.SetPreview(true);
    // Only SetConnected's result decides whether connecting worked; the setters above are not
    // checked.
    return engine.SetConnected(true);
}

// The engine side, in a child process so that its CPU time can be read apart.
int runEngineChild(int port, int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    CaptureEngine engine;
    // Exit code 2 marks a failed connect or broadcast start.
    if (!connectCamera(engine) || !engine.StartBroadcast(port, 10)) {
        std::fprintf(stderr, "webcast failed: %s\n", qPrintable(engine.LastError()));
        return 2;
    }
    // measure stops this child with SIGTERM; leaving the event loop makes app.exec() return 0, and
    // SIGKILL follows 300 ms later if that does not happen.
    std::signal(SIGTERM, [](int) { QCoreApplication::exit(0); });
    return app.exec();
}

// From StartBroadcast to the first data packet at a viewer connecting at once.
int runLatencyChild(int port, int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    CaptureEngine engine;
    if (!connectCamera(engine))
        return 2;
    // The camera runs for 1.5 s first, so the first timed start does not also pay for the pipeline
    // settling.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::vector<double> times;
    // Five starts; after sorting, times[2] is their median.
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        // The clock starts before StartBroadcast, so the figure covers the broadcast's start-up as
        // well as the first bytes reaching the viewer.
        clock.start();
        if (!engine.StartBroadcast(port, 2))
            return 3;
        QTcpSocket viewer;
        viewer.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
        viewer.waitForConnected(2000);
        // The engine's server waits for an HTTP request before it streams.
        viewer.write("GET / HTTP/1.0\r\n\r\n");
        QByteArray got;
        // The header is the HTTP answer and the ASF header (about 1 kB for
        // this profile); a data packet comes after it.
        while (clock.elapsed() < 10000 && got.size() < 1200 + 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            got += viewer.readAll();
        }
        // A start that never delivers 4200 bytes is still recorded, as about 10000 ms, rather than
        // failing the run.
        times.push_back(clock.elapsed());
        engine.StopBroadcast();
    }
    std::sort(times.begin(), times.end());
    std::printf("latency_ms=%.0f min=%.0f max=%.0f\n", times[2], times.front(), times.back());
    return 0;
}

// Starts `program` with `args` in a new process and returns its pid to the parent; execvp looks
// the program up on PATH.
pid_t spawn(const QString &program, const QStringList &args)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // The argument bytes live in `storage`, which must outlive execvp because argv only points
        // into it.
        std::vector<QByteArray> storage { QFile::encodeName(program) };
        for (const QString &a : args)
            storage.push_back(a.toUtf8());
        std::vector<char *> argv;
        for (QByteArray &s : storage)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // _exit skips the parent's atexit handlers and static destructors in the forked copy; 127
        // is the usual code for a program that cannot be run.
        _exit(127);
    }
    return pid;
}

// Waits while still running Qt events, so the viewers' connect and readyRead handlers keep working
// during the wait.
void runLoop(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QStringList referenceArgs(int port)
{
    // The engine's live chain for the simulated devices, with its preview
    // branch, then the webcast's encoders into a TCP server.
    const QString line = QStringLiteral(
        "videotestsrc is-live=true pattern=ball ! video/x-raw,format=BGR,width=640,height=480 ! "
        "videoconvert ! videoscale ! videorate ! "
        "video/x-raw,format=I420,width=640,height=480,framerate=30/1,pixel-aspect-ratio=1/1 ! "
        "textoverlay silent=true ! tee name=t "
        "t. ! queue leaky=downstream max-size-buffers=2 ! videoconvert ! video/x-raw,format=BGRx ! "
        "fakesink sync=false "
        "t. ! queue leaky=downstream max-size-buffers=0 max-size-bytes=0 max-size-time=1000000000 "
        "! "
        "videoconvert ! videoscale ! video/x-raw,format=I420,width=640,height=480 ! "
        "avenc_wmv2 bitrate=921600 gop-size=30 ! identity single-segment=true ! "
        "asfmux streamable=true name=m ! tcpserversink host=127.0.0.1 port=%1 "
        "sync-method=latest-keyframe sync=false "
        "audiotestsrc is-live=true freq=440 volume=0.5 ! audioconvert ! audioresample ! "
        "audio/x-raw,format=S16LE,rate=44100,channels=2 ! queue ! audioconvert ! audioresample ! "
        "audio/x-raw,rate=44100,channels=2 ! avenc_wmav2 bitrate=64000 ! "
        "identity single-segment=true ! m.")
                             .arg(port);
    // splitCommand turns the line into one argument per word, the form gst-launch-1.0 expects; -q
    // keeps its own output quiet.
    return QStringList { QStringLiteral("-q") } + QProcess::splitCommand(line);
}

struct Sample {
    double cpuPerSecond = 0;
    qint64 bytesPerViewer = 0;
};

// One server process with `viewers` viewers reading along for `seconds`.
Sample measure(const QString &self, bool engine, int viewers, int seconds)
{
    // Listening on port 0 makes the system pick a free port; the probe closes it again so the
    // child can take it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    const pid_t pid = engine ? spawn(self, { QStringLiteral("--child"), QString::number(port) })
                             : spawn(QStringLiteral("gst-launch-1.0"), referenceArgs(port));
    // Gives the server 2.5 s to start listening before the viewers connect.
    runLoop(2500);
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    // Declared before `sockets`, so the sockets, whose handlers write into it by reference, are
    // destroyed first.
    std::vector<qint64> received(static_cast<size_t>(viewers), 0);
    for (int i = 0; i < viewers; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        QTcpSocket *raw = s.get();
        QObject::connect(raw, &QTcpSocket::readyRead, raw,
            [raw, &received, i] { received[static_cast<size_t>(i)] += raw->readAll().size(); });
        // Only the engine needs a request; tcpserversink sends to any client that connects.
        if (engine)
            QObject::connect(
                raw, &QTcpSocket::connected, raw, [raw] { raw->write("GET / HTTP/1.0\r\n\r\n"); });
        raw->connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
        sockets.push_back(std::move(s));
    }
    runLoop(3000); // warm-up
    // CPU time is counted only over the measured window after the warm-up, not over start-up or
    // connecting.
    const double cpuStart = processCpu(pid);
    runLoop(seconds * 1000);
    const double cpu = processCpu(pid) - cpuStart;
    // gst-launch-1.0 is asked to stop with SIGINT and the engine child with SIGTERM; after 300 ms
    // SIGKILL ends either, and waitpid reaps it.
    kill(pid, engine ? SIGTERM : SIGINT);
    runLoop(300);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    Sample s;
    // CPU seconds per wall second: for example, 4.2 s of CPU over 10 s gives 0.42.
    s.cpuPerSecond = cpu / seconds;
    // The slowest viewer's total, counted from connecting to now, so it also covers the warm-up
    // and the stop.
    s.bytesPerViewer = *std::min_element(received.begin(), received.end());
    return s;
}

struct Stats {
    double median = 0;
    double min = 0;
    double max = 0;
};

// Expects a non-empty vector; main always passes at least one value per case.
Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // With an even count the upper middle value is taken: for {1, 2, 3, 4}, index 2 gives 3.
    return { v[v.size() / 2], v.front(), v.back() };
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("FRAMEWARDEN_SIMULATED_DEVICES", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both child modes are checked before any application object exists, because each child
    // creates its own QGuiApplication.
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return runEngineChild(atoi(argv[2]), argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--latency-child")
        return runLatencyChild(atoi(argv[2]), argc, argv);

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("runs"), QStringLiteral("Runs per case."),
        QStringLiteral("n"), QStringLiteral("3") });
    parser.addOption({ QStringLiteral("seconds"), QStringLiteral("Measured seconds per run."),
        QStringLiteral("s"), QStringLiteral("10") });
    parser.process(app);
    // At least one run and at least three measured seconds, whatever the options say.
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    const int seconds = std::max(3, parser.value(QStringLiteral("seconds")).toInt());
    const QString self = QCoreApplication::applicationFilePath();

    std::vector<double> engine1, engine7, ref1, ref7, ratio1, ratio7, fanOut;
    for (int run = 0; run < runs; ++run) {
        // Interleaved, so that load on the machine falls on every case alike.
        const Sample e1 = measure(self, true, 1, seconds);
        const Sample r1 = measure(self, false, 1, seconds);
        const Sample e7 = measure(self, true, 7, seconds);
        const Sample r7 = measure(self, false, 7, seconds);
        engine1.push_back(e1.cpuPerSecond);
        engine7.push_back(e7.cpuPerSecond);
        ref1.push_back(r1.cpuPerSecond);
        ref7.push_back(r7.cpuPerSecond);
        // The 1e-6 floor keeps a reference reading of zero CPU from dividing by zero.
        ratio1.push_back(e1.cpuPerSecond / std::max(r1.cpuPerSecond, 1e-6));
        ratio7.push_back(e7.cpuPerSecond / std::max(r7.cpuPerSecond, 1e-6));
        // How much the engine's CPU grows from one viewer to seven in the same run.
        fanOut.push_back(e7.cpuPerSecond / std::max(e1.cpuPerSecond, 1e-6));
        std::printf("run %d: engine 1 viewer %.3f cpu/s (%lld B), 7 viewers %.3f cpu/s (%lld B "
                    "each at least); reference %.3f / %.3f cpu/s (%lld / %lld B)\n",
            run + 1, e1.cpuPerSecond, static_cast<long long>(e1.bytesPerViewer), e7.cpuPerSecond,
            static_cast<long long>(e7.bytesPerViewer), r1.cpuPerSecond, r7.cpuPerSecond,
            static_cast<long long>(r1.bytesPerViewer), static_cast<long long>(r7.bytesPerViewer));
        std::fflush(stdout);
    }
    auto show = [](const char *what, const std::vector<double> &v) {
        const Stats s = stats(v);
        std::printf("%-44s median %.3f (min %.3f, max %.3f)\n", what, s.median, s.min, s.max);
    };
    std::printf("\n640x480 @ 30 fps live webcast, %d runs of %d s\n", runs, seconds);
    show("engine cpu/s, 1 viewer", engine1);
    show("engine cpu/s, 7 viewers", engine7);
    show("reference cpu/s, 1 viewer", ref1);
    show("reference cpu/s, 7 viewers", ref7);
    show("ratio engine/reference, 1 viewer (<= 1.2)", ratio1);
    show("ratio engine/reference, 7 viewers (<= 1.2)", ratio7);
    show("engine 7 viewers / 1 viewer (<= 1.1)", fanOut);

    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    QProcess latency;
    latency.start(self, { QStringLiteral("--latency-child"), QString::number(port) });
    // Waits up to 120 s; the child's line already ends in a newline, so it is printed as it came.
    latency.waitForFinished(120000);
    std::printf("start-up latency, StartBroadcast to first data packet: %s",
        latency.readAllStandardOutput().constData());

    // The verdict rests on the medians of the three ratios alone; the program exits with 0 whether
    // they are met or missed.
    const bool met
        = stats(ratio1).median <= 1.2 && stats(ratio7).median <= 1.2 && stats(fanOut).median <= 1.1;
    std::printf("webcast cpu targets (<= 1.2x reference, 7 viewers <= 1.1x of 1): %s\n",
        met ? "met" : "missed");
    return 0;
}
