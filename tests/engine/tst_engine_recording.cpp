/*
 * Records from a simulated camera through CaptureEngine and checks the written files by decoding
 * them with MediaProbe. The checks cover frame counts against wall-clock time at 15 fps, picture
 * size, and the length and level of the sound. Other tests cover splitting a recording by changing
 * the file name while capturing, pause, the time limit, text overlays, motion detection, copying a
 * frame, and failures: refused settings, an unwritable path, a full disk and a camera that goes
 * away. When a recording ends on its own, the tests require the engine to stay connected and the
 * preview to keep producing frames, except when the device is lost.
 */
#include "EngineFixture.h"
#include "MediaProbe.h"
#include "capture/engine/CaptureEngine.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace enginefixture;

namespace {

// Looks a codec up by its display name among the engine's video or audio codecs. It returns -2
// when the name is absent, which lies below the -1 used here for uncompressed, so the check after
// setting the index can catch a missing codec.
int codecIndex(CaptureEngine &engine, bool video, const QString &name)
{
    const int count = video ? engine.GetVideoCodecCount() : engine.GetAudioCodecCount();
    for (int i = 0; i < count; ++i) {
        if ((video ? engine.GetVideoCodecName(i) : engine.GetAudioCodecName(i)) == name)
            return i;
    }
    return -2;
}

// Pixels that differ clearly between two pictures inside a rectangle.
int differingPixels(const QImage &a, const QImage &b, const QRect &area)
{
    // A pixel counts only when its red, green and blue differences add up to more than 90, so
    // small differences between decoded pictures do not count. The loops run to the inclusive
    // bottom() and right(), so they cover exactly the rectangle: (20,30,200,60) covers 12000
    // pixels.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor ca = a.pixelColor(x, y);
            const QColor cb = b.pixelColor(x, y);
            if (std::abs(ca.red() - cb.red()) + std::abs(ca.green() - cb.green())
                    + std::abs(ca.blue() - cb.blue())
                > 90)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestEngineRecording : public QObject {
    Q_OBJECT

private slots:
    void init();
    void aviRecordingHasFramesSizeAndSound_data();
    void aviRecordingHasFramesSizeAndSound();
    void wmvRecordingDecodes();
    void fileSwitchKeepsEveryFrame_data();
    void fileSwitchKeepsEveryFrame();
    void quickSwitchesAndStopFinishEveryFile_data();
    void quickSwitchesAndStopFinishEveryFile();
    void pauseLeavesPausedTimeOut();
    void timeLimitEndsCapture();
    void overlayIsInTheWrittenFile();
    void motionStillVersusMoving();
    void copyFrameGivesTheCaptureSize();
    void refusalsLeaveThePreviewRunning();
    void fullDiskEndsTheRecordingNotThePreview();
    void unpluggedCameraEndsCaptureAndKeepsTheFile();
    void colourFormats_data();
    void colourFormats();

private:
    QTemporaryDir m_dir;
};

void TestEngineRecording::init()
{
    QVERIFY(m_dir.isValid());
}

void TestEngineRecording::aviRecordingHasFramesSizeAndSound_data()
{
    QTest::addColumn<QString>("videoCodec");
    QTest::addColumn<QString>("audioCodec");
    QTest::newRow("mjpeg+pcm") << QStringLiteral("Motion JPEG") << QString();
    QTest::newRow("uncompressed+mp3") << QString() << QStringLiteral("MPEG Layer-3 (MP3)");
    QTest::newRow("h264+pcm") << QStringLiteral("H.264 (x264)") << QString();
}

void TestEngineRecording::aviRecordingHasFramesSizeAndSound()
{
    QFETCH(QString, videoCodec);
    QFETCH(QString, audioCodec);
    CaptureEngine engine;
    // An empty name selects -1; an unknown name gives -2 and fails the next check.
    engine.SetVideoCodecIndex(videoCodec.isEmpty() ? -1 : codecIndex(engine, true, videoCodec));
    engine.SetAudioCodecIndex(audioCodec.isEmpty() ? -1 : codecIndex(engine, false, audioCodec));
    QVERIFY(engine.VideoCodecIndex() >= -1 && engine.AudioCodecIndex() >= -1);
    QVERIFY2(connectSimulated(engine, 320, 240, 15), qPrintable(engine.LastError()));
    QCOMPARE(engine.VideoWidth(), 320);
    // The data tag gives each row its own file.
    const QString file = m_dir.filePath(QStringLiteral("rec %1.avi").arg(QTest::currentDataTag()));
    QElapsedTimer clock;
    clock.start();
    QVERIFY2(record(engine, file, 2500), qPrintable(engine.LastError()));
    // The elapsed time covers the whole record call and sets the expected count: 2600 ms at 15 fps
    // gives 39 frames with 6 either way allowed, and the sound must be within 500 ms of that time.
    const qint64 wallMs = clock.elapsed();

    const MediaProbe probe = MediaProbe::decode(file);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.width, 320);
    QCOMPARE(probe.height, 240);
    const int expected = int(wallMs * 15 / 1000);
    QVERIFY2(std::abs(probe.videoFrames - expected) <= 6,
        qPrintable(
            QStringLiteral("%1 frames, expected about %2").arg(probe.videoFrames).arg(expected)));
    QVERIFY2(std::abs(probe.audioMs - wallMs) <= 500,
        qPrintable(QStringLiteral("%1 ms of sound in %2 ms").arg(probe.audioMs).arg(wallMs)));
    QVERIFY(probe.audioRms > 0.05); // the tone, not silence
}

void TestEngineRecording::wmvRecordingDecodes()
{
    CaptureEngine engine;
    QVERIFY(connectSimulated(engine, 320, 240, 15));
    // The file name ends in upper-case .WMV and must still give a decodable file at the capture
    // size.
    const QString defaultFile = m_dir.filePath(QStringLiteral("default.WMV"));
    QVERIFY2(record(engine, defaultFile, 2000), qPrintable(engine.LastError()));
    const MediaProbe plain = MediaProbe::decode(defaultFile);
    QVERIFY2(plain.ok, qPrintable(plain.error));
    QCOMPARE(plain.width, 320); // the default profile keeps the capture size
    QVERIFY2(plain.videoFrames >= 20, qPrintable(QString::number(plain.videoFrames)));
    // The first frame must start near zero, under 200 ms.
    QVERIFY(plain.firstVideoPtsMs < 200);
    QVERIFY(plain.audioMs > 1000);

    engine.SetProfileIndex(0); // a built-in profile with its own frame size
    const QString small = m_dir.filePath(QStringLiteral("small.wmv"));
    QVERIFY(record(engine, small, 1500));
    const MediaProbe probe = MediaProbe::decode(small);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.width, 176);
    QCOMPARE(probe.height, 144);
}

void TestEngineRecording::fileSwitchKeepsEveryFrame_data()
{
    QTest::addColumn<QString>("extension");
    QTest::newRow("avi") << QStringLiteral(".avi");
    QTest::newRow("wmv") << QStringLiteral(".wmv");
}

void TestEngineRecording::fileSwitchKeepsEveryFrame()
{
    QFETCH(QString, extension);
    CaptureEngine engine;
    engine.SetVideoCodecIndex(codecIndex(engine, true, QStringLiteral("Motion JPEG")));
    QVERIFY(connectSimulated(engine, 320, 240, 15));
    const QString first = m_dir.filePath(QStringLiteral("first") + extension);
    const QString second = m_dir.filePath(QStringLiteral("second") + extension);
    engine.SetCapFilename(first);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(engine.StartCapture());
    runFor(2000);
    // A new name set while capturing switches files without stopping: capture goes on, and
    // CapFilename reports the new name at once.
    engine.SetCapFilename(second);
    QVERIFY(engine.IsCapturing());
    QCOMPARE(engine.CapFilename(), second);
    runFor(2000);
    engine.StopCapture();
    const qint64 wallMs = clock.elapsed();

    const MediaProbe a = MediaProbe::decode(first);
    const MediaProbe b = MediaProbe::decode(second);
    QVERIFY2(a.ok && b.ok, qPrintable(a.error + b.error));
    QVERIFY(a.videoFrames > 20 && b.videoFrames > 20);
    // The second file starts at its own beginning (within one frame).
    QVERIFY2(b.firstVideoPtsMs >= 0 && b.firstVideoPtsMs <= 70,
        qPrintable(QString::number(b.firstVideoPtsMs)));
    // No frames or sound may be lost at the switch: over about 4000 ms at 15 fps, the two files
    // together must hold about 60 frames within 6, and their sound must add up to the wall time
    // within 500 ms.
    const int expected = int(wallMs * 15 / 1000);
    QVERIFY2(std::abs(a.videoFrames + b.videoFrames - expected) <= 6,
        qPrintable(QStringLiteral("%1 + %2 frames over %3 ms")
                       .arg(a.videoFrames)
                       .arg(b.videoFrames)
                       .arg(wallMs)));
    QVERIFY2(std::abs(a.audioMs + b.audioMs - wallMs) <= 500,
        qPrintable(QStringLiteral("%1 + %2 ms of sound").arg(a.audioMs).arg(b.audioMs)));
}

void TestEngineRecording::quickSwitchesAndStopFinishEveryFile_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("gapMs"); // between start, switch and stop
    // Two containers times three gaps give six rows named like ".avi gap 30"; gap 0 switches and
    // stops straight after the start.
    for (const char *ext : { ".avi", ".wmv" }) {
        for (int gap : { 0, 30, 150 })
            QTest::addRow("%s gap %d", ext, gap) << QString::fromLatin1(ext) << gap;
    }
}

// A split right after the start and a stop right after the split: every file
// is closed and playable, nothing blocks, and the preview keeps running.
void TestEngineRecording::quickSwitchesAndStopFinishEveryFile()
{
    QFETCH(QString, extension);
    QFETCH(int, gapMs);
    CaptureEngine engine;
    engine.SetVideoCodecIndex(codecIndex(engine, true, QStringLiteral("Motion JPEG")));
    QVERIFY(connectSimulated(engine, 320, 240, 15));
    runFor(300);
    QStringList files;
    // Three rounds per row, each leaving two files from one start, switch and stop.
    for (int round = 0; round < 3; ++round) {
        const QString a = m_dir.filePath(QStringLiteral("q%1a%2").arg(round).arg(extension));
        const QString b = m_dir.filePath(QStringLiteral("q%1b%2").arg(round).arg(extension));
        engine.SetCapFilename(a);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(engine.StartCapture());
        runFor(gapMs);
        engine.SetCapFilename(b);
        runFor(gapMs);
        engine.StopCapture();
        // The 5 s bound catches a start, switch or stop that hangs.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!engine.IsCapturing());
        files << a << b;
    }
    // The preview must still deliver frames after the last stop.
    const quint64 before = engine.PreviewFrameCount();
    runFor(600);
    QVERIFY(engine.PreviewFrameCount() > before);
    // Each file was fed before the next change, so each one is complete.
    for (const QString &file : files) {
        const MediaProbe probe = MediaProbe::decode(file);
        QVERIFY2(probe.ok, qPrintable(file + QLatin1Char(' ') + probe.error));
        // Every file needs at least one frame, even with gap 0.
        QVERIFY2(probe.videoFrames >= 1, qPrintable(file));
    }
}

void TestEngineRecording::pauseLeavesPausedTimeOut()
{
    CaptureEngine engine;
    engine.SetVideoCodecIndex(0);
    QVERIFY(connectSimulated(engine, 320, 240, 15));
    const QString file = m_dir.filePath(QStringLiteral("paused.avi"));
    engine.SetCapFilename(file);
    QVERIFY(engine.StartCapture());
    runFor(1500);
    engine.PauseCapture();
    QVERIFY(engine.IsCapturePaused());
    runFor(2000);
    engine.ResumeCapture();
    runFor(1500);
    engine.StopCapture();

    // Recorded time is 1500 + 1500 ms, about 45 frames at 15 fps; the range 36 to 54 allows 9
    // either way, while a file that also held the pause would have about 75.
    const MediaProbe probe = MediaProbe::decode(file);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    // About 3 s recorded; the 2 s pause is not in the file.
    QVERIFY2(probe.videoFrames >= 36 && probe.videoFrames <= 54,
        qPrintable(QString::number(probe.videoFrames)));
    QVERIFY2(
        probe.audioMs >= 2400 && probe.audioMs <= 3700, qPrintable(QString::number(probe.audioMs)));
}

void TestEngineRecording::timeLimitEndsCapture()
{
    CaptureEngine engine;
    engine.SetVideoCodecIndex(0);
    QVERIFY(connectSimulated(engine, 320, 240, 15));
    // The seconds value reads back as set, but the later millisecond value is the one that
    // applies: 1500 ms at 15 fps is about 22 frames, inside the 18 to 30 checked, where 30 s would
    // give some 450.
    engine.SetCapTimeLimit(30);
    QCOMPARE(engine.CapTimeLimit(), 30);
    engine.SetCapTimeLimitMilliseconds(1500);
    engine.SetCapTimeLimitEnabled(true);
    QSignalSpy ended(&engine, &CaptureEngine::OnCaptureEnded);
    const QString file = m_dir.filePath(QStringLiteral("limited.avi"));
    engine.SetCapFilename(file);
    QVERIFY(engine.StartCapture());
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 6000);
    // The first argument of OnCaptureEnded is the reason the capture ended.
    QCOMPARE(ended.first().first().toInt(), int(CaptureEngine::TimeLimitReached));
    QVERIFY(!engine.IsCapturing());
    QVERIFY(engine.Connected()); // only the recording ends
    const MediaProbe probe = MediaProbe::decode(file);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QVERIFY2(probe.videoFrames >= 18 && probe.videoFrames <= 30,
        qPrintable(QString::number(probe.videoFrames)));
}

void TestEngineRecording::overlayIsInTheWrittenFile()
{
    CaptureEngine engine;
    QVERIFY(connectSimulated(engine, 320, 240, 15, /*still*/ 1, false));
    const QString without = m_dir.filePath(QStringLiteral("without.avi"));
    const QString with = m_dir.filePath(QStringLiteral("with.avi"));
    // The same still picture is recorded twice, without and with the overlay, so any difference
    // comes from the text.
    QVERIFY(record(engine, without, 800));
    QVERIFY(engine.SetTextOverlay(
        0, QStringLiteral("WWWW 2024"), 20, 30, QStringLiteral("Sans"), 28, QColor(255, 0, 0)));
    // Only slot 0 is accepted; slot 1 is refused.
    QVERIFY(!engine.SetTextOverlay(1, QStringLiteral("x"), 0, 0, QString(), 10, Qt::red));
    // Lets frames with the overlay pass before the second recording starts.
    runFor(300);
    QVERIFY(record(engine, with, 800));

    // Only frame 3 of each file is kept for comparison.
    const MediaProbe a = MediaProbe::decode(without, { 3 });
    const MediaProbe b = MediaProbe::decode(with, { 3 });
    QVERIFY(a.ok && b.ok);
    QCOMPARE(a.keptFrames.size(), 1);
    QCOMPARE(b.keptFrames.size(), 1);
    const QRect textArea(20, 30, 200, 60);
    const QRect elsewhere(0, 150, 320, 90);
    // The text area must differ in more than 300 pixels, and the lower part from row 150 down in
    // none.
    QVERIFY2(differingPixels(a.keptFrames[0], b.keptFrames[0], textArea) > 300,
        qPrintable(QString::number(differingPixels(a.keptFrames[0], b.keptFrames[0], textArea))));
    QCOMPARE(differingPixels(a.keptFrames[0], b.keptFrames[0], elsewhere), 0);

    // An empty text removes it again.
    QVERIFY(engine.SetTextOverlay(0, QString(), 7, 0, QStringLiteral("Arial"), 14, Qt::red));
    runFor(400);
    // After removal the live frame must match the recording without text in all but fewer than 20
    // pixels of the text area.
    const QImage live = engine.CurrentFrame().convertToFormat(QImage::Format_RGB32);
    QVERIFY(differingPixels(a.keptFrames[0], live, textArea) < 20);
}

void TestEngineRecording::motionStillVersusMoving()
{
    CaptureEngine still;
    QVERIFY(connectSimulated(still, 320, 240, 15, 1, false));
    runFor(500);
    QCOMPARE(still.DetectMotion(), 0); // first look
    // A still picture gives 0 on the second look as well.
    runFor(700);
    QCOMPARE(still.DetectMotion(), 0);
    still.SetConnected(false);

    CaptureEngine moving;
    QVERIFY(connectSimulated(moving, 320, 240, 15, 0, false));
    runFor(500);
    // The first result is thrown away; only the second, taken 700 ms later on a moving picture,
    // must lie between 5 and 100.
    moving.DetectMotion();
    runFor(700);
    const int amount = moving.DetectMotion();
    QVERIFY2(amount >= 5 && amount <= 100, qPrintable(QString::number(amount)));
}

void TestEngineRecording::copyFrameGivesTheCaptureSize()
{
    CaptureEngine engine;
    QVERIFY(!engine.CopyFrame()); // nothing connected
    QVERIFY(connectSimulated(engine, 352, 288, 15, 0, false));
    QSignalSpy pictures(&engine, &CaptureEngine::PictureChanged);
    QTRY_VERIFY_WITH_TIMEOUT(pictures.count() > 0, 5000);
    // OnNewFrame is enabled before its spy exists, and at least 3 frames must then arrive.
    engine.SetEnableNewFrameEvent(true);
    QSignalSpy newFrames(&engine, &CaptureEngine::OnNewFrame);
    QTRY_VERIFY_WITH_TIMEOUT(newFrames.count() >= 3, 3000);
    QVERIFY(engine.CopyFrame());
    // CopyFrame puts the picture on the clipboard at the full capture size, 352x288.
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(352, 288));
    QVERIFY(engine.PreviewFrameCount() > 0);
}

void TestEngineRecording::refusalsLeaveThePreviewRunning()
{
    CaptureEngine engine;
    engine.SetCapFilename(m_dir.filePath(QStringLiteral("never.avi")));
    QVERIFY(!engine.StartCapture()); // not connected
    QVERIFY(connectSimulated(engine, 320, 240, 15));
    // An 8x8 format is refused, and the capture width stays 320.
    QVERIFY(!engine.SetVideoFormat(8, 8));
    QCOMPARE(engine.VideoWidth(), 320);

    // A path that cannot be created makes StartCapture fail with at least one OnError, while the
    // device stays connected and the preview keeps counting frames.
    engine.SetCapFilename(QStringLiteral("/proc/framewarden/nowhere.avi"));
    QSignalSpy errors(&engine, &CaptureEngine::OnError);
    QVERIFY(!engine.StartCapture());
    QVERIFY(!engine.IsCapturing());
    QVERIFY(errors.count() >= 1);
    QVERIFY(engine.Connected());
    const quint64 before = engine.PreviewFrameCount();
    runFor(600);
    QVERIFY(engine.PreviewFrameCount() > before);

    // Connecting a device index that does not exist fails cleanly.
    CaptureEngine other;
    // Index 99 names no device, so connecting fails, leaving the engine unconnected with an error
    // text.
    other.SetVideoDeviceIndex(99);
    QVERIFY(!other.SetConnected(true));
    QVERIFY(!other.Connected());
    QVERIFY(!other.LastError().isEmpty());
}

void TestEngineRecording::fullDiskEndsTheRecordingNotThePreview()
{
    // Every write to /dev/full fails for lack of space; systems without it skip the test.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    CaptureEngine engine;
    engine.SetVideoCodecIndex(-1); // uncompressed: fills any buffer at once
    QVERIFY(connectSimulated(engine, 320, 240, 15));
    QSignalSpy ended(&engine, &CaptureEngine::OnCaptureEnded);
    engine.SetCapFilename(QStringLiteral("/dev/full"));
    QVERIFY(engine.StartCapture());
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 8000);
    // The capture must end with WriteFailed while the device stays connected and the preview runs
    // on.
    QCOMPARE(ended.first().first().toInt(), int(CaptureEngine::WriteFailed));
    QVERIFY(!engine.IsCapturing());
    QVERIFY(engine.Connected());
    QVERIFY(!engine.LastError().isEmpty());
    const quint64 before = engine.PreviewFrameCount();
    runFor(800);
    QVERIFY(engine.PreviewFrameCount() > before);
    // The next recording works again.
    const QString file = m_dir.filePath(QStringLiteral("after full.avi"));
    QVERIFY(record(engine, file, 800));
    QVERIFY(MediaProbe::decode(file).videoFrames > 5);
}

void TestEngineRecording::unpluggedCameraEndsCaptureAndKeepsTheFile()
{
    // The variable is set only around connectSimulated and cleared before QVERIFY can return, so
    // no later test sees it; since the unplug still happens 2500 ms in, the value is taken at
    // connect time.
    qputenv("FRAMEWARDEN_SIMULATED_UNPLUG_MS", "2500");
    CaptureEngine engine;
    engine.SetVideoCodecIndex(codecIndex(engine, true, QStringLiteral("Motion JPEG")));
    const bool connected = connectSimulated(engine, 320, 240, 15);
    qunsetenv("FRAMEWARDEN_SIMULATED_UNPLUG_MS");
    QVERIFY(connected);
    QSignalSpy ended(&engine, &CaptureEngine::OnCaptureEnded);
    QSignalSpy connection(&engine, &CaptureEngine::ConnectedChanged);
    const QString file = m_dir.filePath(QStringLiteral("unplugged.avi"));
    engine.SetCapFilename(file);
    QVERIFY(engine.StartCapture());
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 10000);
    // Unlike the other endings, DeviceLost also disconnects the engine, and the last
    // ConnectedChanged value is false.
    QCOMPARE(ended.first().first().toInt(), int(CaptureEngine::DeviceLost));
    QVERIFY(!engine.IsCapturing());
    QVERIFY(!engine.Connected());
    QVERIFY(connection.count() >= 1 && !connection.last().first().toBool());
    QVERIFY(!engine.LastError().isEmpty());
    // What came in before the camera went away is a complete file.
    const MediaProbe probe = MediaProbe::decode(file);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    // About 2.5 s at 15 fps is some 37 frames; at least 15 frames and 1000 ms of sound must
    // remain.
    QVERIFY2(probe.videoFrames >= 15, qPrintable(QString::number(probe.videoFrames)));
    QVERIFY2(probe.audioMs >= 1000, qPrintable(QString::number(probe.audioMs)));
}

void TestEngineRecording::colourFormats_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("RGB24 (default)") << 0;
    QTest::newRow("YUY2") << 7;
    QTest::newRow("MJPG, which the camera lacks") << 15;
    QTest::newRow("CLJR, unknown here") << 12;
}

void TestEngineRecording::colourFormats()
{
    QFETCH(int, format);
    CaptureEngine engine;
    // Every row's format, including the ones the row names call missing or unknown, must still
    // connect and give 176x144 frames.
    engine.SetColorFormat(format);
    QVERIFY2(connectSimulated(engine, 176, 144, 15, 0, false), qPrintable(engine.LastError()));
    QSignalSpy pictures(&engine, &CaptureEngine::PictureChanged);
    QTRY_VERIFY_WITH_TIMEOUT(pictures.count() > 0, 5000);
    QCOMPARE(engine.CurrentFrame().size(), QSize(176, 144));
}

QTEST_MAIN(TestEngineRecording)
#include "tst_engine_recording.moc"
