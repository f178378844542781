/*
 * Drives a CaptureEngine with the simulated camcorder and checks it from outside. It covers the
 * device type and transport answers, the time code burnt into recorded pictures against the codes
 * the engine reported, the DV pass-through entry in the codec list, and unplugging. Each slot
 * builds its own engine. Fixture helpers find devices by name, record and run the event loop.
 * Slots that need a live stream call connectCamcorder first. Tape positions are given in frames at
 * 25 per second, so 25 * 60 is the one-minute mark.
 */
#include "EngineFixture.h"
#include "MediaProbe.h"
#include "StreamCaps.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/engine/DvTimecode.h"
#include "capture/engine/SimulatedCamcorder.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace enginefixture;

// The simulated camcorder through the engine: listed as a DV device, its
// transport and time code, a recording whose pictures carry the codes of the
// tape stretch that played, and recording its DV frames without
// recompression.
class TestDvEngine : public QObject {
    Q_OBJECT

    static constexpr const char *kCamcorder = "Framewarden Test Camcorder";

    // Null when the engine's Camcorder() is not a SimulatedCamcorder. recordingCarriesTheTapeCodes
    // checks for that; the other slots dereference it straight after connecting.
    static SimulatedCamcorder *camcorder(CaptureEngine &engine)
    {
        return dynamic_cast<SimulatedCamcorder *>(engine.Camcorder());
    }

    // Chooses the camcorder and the fixture's microphone at 25 frames per second and 320x240, then
    // connects. Callers get the result of SetConnected so they can report LastError() on failure.
    static bool connectCamcorder(CaptureEngine &engine)
    {
        engine.SetVideoDeviceIndex(videoDeviceIndex(engine, QString::fromUtf8(kCamcorder)));
        engine.SetAudioDeviceIndex(audioDeviceIndex(engine, QString::fromUtf8(kMicrophone)));
        engine.SetCaptureRate(25);
        engine.SetVideoFormat(320, 240);
        return engine.SetConnected(true);
    }

private slots:
    void listedAsDvDevice()
    {
        CaptureEngine engine;
        const int index = videoDeviceIndex(engine, QString::fromUtf8(kCamcorder));
        QVERIFY(index > 0); // after the camera, which stays first
        engine.SetVideoDeviceIndex(0);
        // With the ordinary camera chosen, the test expects the transport to answer -1 and the
        // time code to read 0.
        QCOMPARE(engine.DeviceType(), 0);
        QCOMPARE(engine.VCRSetMode(0), -1);
        QCOMPARE(engine.GetTimecode(), 0u);
        engine.SetVideoDeviceIndex(index);
        QCOMPARE(engine.DeviceType(), 2);
        QCOMPARE(engine.VCRSetMode(0), 2); // a tape, stopped
        // The tape stays in the camcorder when the lists are read again.
        QCOMPARE(engine.VCRSetMode(1), 1);
        // RefreshDevices rebuilds the device lists. The mode read right after shows the camcorder
        // kept its tape and its playing state through it.
        engine.RefreshDevices();
        QCOMPARE(engine.VCRSetMode(0), 1);
        engine.VCRSetMode(2);
    }

    void recordingCarriesTheTapeCodes()
    {
        QTemporaryDir dir;
        CaptureEngine engine;
        QVERIFY2(connectCamcorder(engine), qPrintable(engine.LastError()));
        SimulatedCamcorder *deck = camcorder(engine);
        QVERIFY(deck);
        deck->tape().insert(25 * 60); // at 00:01:00 00
        QCOMPARE(engine.VCRSetMode(1), 1);
        // The live picture shows the code the transport reports.
        quint32 shown = 0;
        // Waits until a live picture carries a readable strip past 0x00010000 (00:01:00 00 in
        // packed BCD), so the tape is really moving before recording starts.
        QTRY_VERIFY_WITH_TIMEOUT(
            SimulatedCamcorder::readStrip(engine.CurrentFrame(), &shown) && shown > 0x00010000u,
            10000);
        const quint32 before = engine.GetTimecode();
        const QString file = dir.filePath("tape.avi");
        QVERIFY(record(engine, file, 2000));
        const quint32 after = engine.GetTimecode();
        engine.VCRSetMode(2);

        MediaProbe probe = MediaProbe::decode(file);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QVERIFY(probe.videoFrames > 20);
        // The second decode keeps only the first and last pictures, which carry the codes at the
        // start and end of the recording.
        probe = MediaProbe::decode(file, { 0, probe.videoFrames - 1 });
        QCOMPARE(probe.keptFrames.size(), 2);
        quint32 first = 0, last = 0;
        QVERIFY(SimulatedCamcorder::readStrip(probe.keptFrames[0], &first));
        QVERIFY(SimulatedCamcorder::readStrip(probe.keptFrames[1], &last));
        const qint64 firstFrame = dvtimecode::toFrames(first);
        const qint64 lastFrame = dvtimecode::toFrames(last);
        // The recorded codes must sit inside the span read before and after recording, allowing 5
        // frames at the start and 1 at the end, and cover at least 40 frames. For example,
        // 00:01:02 00 is 1550 frames and 00:01:03 20 is 1595 frames, a span of 45.
        QVERIFY2(firstFrame >= dvtimecode::toFrames(before) - 5
                && lastFrame <= dvtimecode::toFrames(after) + 1 && lastFrame - firstFrame >= 40,
            qPrintable(QString("%1 .. %2 recorded while the tape went %3 .. %4")
                           .arg(dvtimecode::text(first), dvtimecode::text(last),
                               dvtimecode::text(before), dvtimecode::text(after))));
    }

    void passthroughIsOfferedOnlyForACamcorder()
    {
        CaptureEngine engine;
        // count is the number of ordinary codecs. When the pass-through entry is offered it takes
        // the next index, count itself.
        const int count = engine.GetVideoCodecCount();
        const int camera = videoDeviceIndex(engine, QString::fromUtf8(kCamera));
        const int camcorderIndex = videoDeviceIndex(engine, QString::fromUtf8(kCamcorder));
        engine.SetVideoDeviceIndex(camera);
        QCOMPARE(engine.DvPassthroughCodecIndex(), -1);
        // For the camera the extra index has no name, and selecting it leaves VideoCodecIndex at
        // -1.
        QCOMPARE(engine.GetVideoCodecName(count), QString());
        engine.SetVideoCodecIndex(count);
        QCOMPARE(engine.VideoCodecIndex(), -1);

        engine.SetVideoDeviceIndex(camcorderIndex);
        QCOMPARE(engine.DvPassthroughCodecIndex(), count);
        QCOMPARE(engine.GetVideoCodecName(count), QString("DV (no recompression)"));
        engine.SetVideoCodecIndex(count);
        QCOMPARE(engine.VideoCodecIndex(), count);
        // The choice does not outlive the camcorder; other codecs stay chosen.
        engine.SetVideoDeviceIndex(camera);
        QCOMPARE(engine.VideoCodecIndex(), -1);
        // An ordinary codec chosen under the camera is still chosen after switching back to the
        // camcorder, unlike the pass-through entry.
        engine.SetVideoCodecIndex(0);
        engine.SetVideoDeviceIndex(camcorderIndex);
        QCOMPARE(engine.VideoCodecIndex(), 0);
    }

    // A split while recording the camcorder's DV frames as they are: two DV
    // files that decode, the second going on where the first stopped.
    void passthroughKeepsTheDvFramesAcrossASplit()
    {
        QTemporaryDir dir;
        CaptureEngine engine;
        QVERIFY2(connectCamcorder(engine), qPrintable(engine.LastError()));
        // DvPassthroughCodecIndex gives a usable index here only because the camcorder is already
        // the device.
        engine.SetVideoCodecIndex(engine.DvPassthroughCodecIndex());
        // The tape starts at three minutes, 4500 frames.
        camcorder(engine)->tape().insert(25 * 60 * 3);
        QCOMPARE(engine.VCRSetMode(1), 1);
        const QString files[] = { dir.filePath("first.avi"), dir.filePath("second.avi") };
        engine.SetCapFilename(files[0]);
        QVERIFY2(engine.StartCapture(), qPrintable(engine.LastError()));
        runFor(2000);
        // The file name is changed while capture is running, with no stop in between. The rest of
        // the recording goes to the second file.
        engine.SetCapFilename(files[1]);
        runFor(2000);
        engine.StopCapture();
        engine.VCRSetMode(2);

        qint64 codes[2][2] = {};
        for (int i = 0; i < 2; ++i) {
            const StreamCaps caps = StreamCaps::of(files[i]);
            QVERIFY2(caps.ok, qPrintable(caps.error));
            QCOMPARE(caps.video, QString("video/x-dv"));
            // Pass-through keeps the camcorder's own picture size, not the 320x240 asked for in
            // connectCamcorder.
            QCOMPARE(caps.width, SimulatedCamcorder::kWidth);
            QCOMPARE(caps.height, SimulatedCamcorder::kHeight);
            QCOMPARE(caps.audio, QString("audio/x-raw"));
            MediaProbe probe = MediaProbe::decode(files[i]);
            QVERIFY2(probe.ok, qPrintable(probe.error));
            QVERIFY2(probe.videoFrames > 25, qPrintable(QString::number(probe.videoFrames)));
            // The camcorder's own (silent) sound, not the microphone's tone.
            QVERIFY(probe.audioMs > 1000);
            QVERIFY2(probe.audioRms < 0.01, qPrintable(QString::number(probe.audioRms)));
            probe = MediaProbe::decode(files[i], { 0, probe.videoFrames - 1 });
            QCOMPARE(probe.keptFrames.size(), 2);
            for (int j = 0; j < 2; ++j) {
                quint32 bcd = 0;
                QVERIFY(SimulatedCamcorder::readStrip(probe.keptFrames[j], &bcd));
                codes[i][j] = dvtimecode::toFrames(bcd);
            }
        }
        // The second file should start on the frame after the first one ended, so codes[1][0] -
        // codes[0][1] is expected to be 1. Any difference from 0 to 2 passes.
        QVERIFY2(qAbs(codes[1][0] - codes[0][1] - 1) <= 1,
            qPrintable(QString("first ends at %1, second starts at %2")
                           .arg(codes[0][1])
                           .arg(codes[1][0])));
    }

    void stoppedTapeShowsNoCode()
    {
        CaptureEngine engine;
        QVERIFY(connectCamcorder(engine));
        engine.VCRSetMode(2);
        runFor(500);
        quint32 shown = 0;
        // Waits for a picture first, so a missing strip means the stopped tape showed no code
        // rather than that no frame had arrived yet.
        QTRY_VERIFY(!engine.CurrentFrame().isNull());
        QVERIFY(!SimulatedCamcorder::readStrip(engine.CurrentFrame(), &shown));
    }

    void unpluggingEndsTheConnection()
    {
        CaptureEngine engine;
        QVERIFY(connectCamcorder(engine));
        // The spy is made after connecting, so it counts only the change caused by unplugging.
        QSignalSpy connected(&engine, &CaptureEngine::ConnectedChanged);
        camcorder(engine)->setPluggedIn(false);
        // Straight after unplugging, transport and time code already answer as for a device
        // without tape control, before the connection is seen to drop.
        QCOMPARE(engine.VCRSetMode(0), -1);
        QCOMPARE(engine.GetTimecode(), 0u);
        QTRY_VERIFY_WITH_TIMEOUT(!engine.Connected(), 10000);
        QCOMPARE(connected.size(), 1);
        // Reconnecting fails while the camcorder is unplugged and succeeds once it is back, and
        // the tape is still there, stopped.
        QVERIFY(!engine.SetConnected(true));
        camcorder(engine)->setPluggedIn(true);
        QVERIFY(engine.SetConnected(true));
        QCOMPARE(engine.VCRSetMode(0), 2);
    }
};

QTEST_MAIN(TestDvEngine)
#include "tst_dv_engine.moc"
