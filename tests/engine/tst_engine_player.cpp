/*
 * Exercises the engine's player and recompression, mostly against one numbered clip that
 * initTestCase writes once and the tests then share. At 25 fps a frame lasts 40 ms, so a position
 * of ms maps to frame ms / 40, and the tests check the frame number shown in the current picture.
 * Signal spies take the place of callbacks: state changes, end of playback and recompression
 * completion are awaited with QTRY timeouts rather than checked at once. The last test shows that
 * two engines given one PlaybackVolume read and write the same level.
 */
#include "EngineFixture.h"
#include "MediaProbe.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/engine/PlaybackVolume.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace enginefixture;

// A 3-second clip at 25 fps whose frames say their own number.
class TestEnginePlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void unplayableFilesGiveMinusOne_data();
    void unplayableFilesGiveMinusOne();
    void openReportsLengthAndSize();
    void seekingIsAccurate();
    void singleFrameSteps();
    void playingReportsStateAndEnd();
    void recompressionDecodes();
    void recompressionOfGarbageFails();
    void playbackVolumeIsShared();

private:
    QTemporaryDir m_dir;
    QString m_clip;
};

void TestEnginePlayer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // 75 frames at 25 fps make the 3000 ms clip the other tests expect, with frame n starting at n
    // * 40 ms.
    m_clip = m_dir.filePath(QStringLiteral("numbered clip.avi"));
    QVERIFY(writeNumberedClip(m_clip, 75, 25, true));
}

void TestEnginePlayer::unplayableFilesGiveMinusOne_data()
{
    // Each row gives the bytes bad.avi holds and whether to create it at all; the missing row
    // leaves no file.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("garbage") << QByteArray(20000, '\x5a') << true;
    QTest::newRow("text") << QByteArray("This is not a video at all.\n").repeated(50) << true;
    // The explicit length 16 keeps the embedded zero bytes; without it QByteArray would stop at
    // the first \x00 and keep only five bytes.
    QTest::newRow("truncated avi header") << QByteArray("RIFF\x10\x00\x00\x00"
                                                        "AVI LIST",
        16) << true;
}

void TestEnginePlayer::unplayableFilesGiveMinusOne()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    const QString file = m_dir.filePath(QStringLiteral("bad.avi"));
    // Every row uses bad.avi, so a file left by an earlier row is removed first; otherwise the
    // missing row would find one.
    QFile::remove(file);
    if (create) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    CaptureEngine engine;
    // -1 marks a failed open, which must also leave an error text and a length of 0.
    QCOMPARE(engine.PlayerOpen(file), -1);
    QVERIFY(!engine.LastError().isEmpty());
    QCOMPARE(engine.PlayerGetLenMS(), 0);
    // A good file still opens afterwards in the same engine.
    QCOMPARE(engine.PlayerOpen(m_clip), 0);
}

void TestEnginePlayer::openReportsLengthAndSize()
{
    CaptureEngine engine;
    QSignalSpy states(&engine, &CaptureEngine::OnPlayerChangeState);
    QCOMPARE(engine.PlayerOpen(m_clip), 0);
    // 40 ms, one frame at 25 fps, is the slack allowed around 3000.
    QVERIFY(std::abs(engine.PlayerGetLenMS() - 3000) <= 40);
    int w = 0;
    int h = 0;
    engine.PlayerGetVideoSize(w, h);
    QCOMPARE(QSize(w, h), QSize(160, 120));
    QCOMPARE(engine.PlayerGetPos(), 0);
    // The first picture comes after the open call returns, so it is polled for up to 3 s.
    QTRY_COMPARE_WITH_TIMEOUT(frameNumberOf(engine.CurrentPicture()), 0, 3000);
    QVERIFY(engine.CopyFrame());

    QSignalSpy sizes(&engine, &CaptureEngine::PictureSizeRequested);
    QSignalSpy full(&engine, &CaptureEngine::FullScreenRequested);
    // Each call must raise exactly one request signal, which the spies count.
    engine.PlayerSetSize(320, 240);
    engine.PlayerSetFullScreen(true);
    QCOMPARE(sizes.count(), 1);
    QCOMPARE(full.count(), 1);
    engine.PlayerClose();
    QCOMPARE(engine.PlayerGetLenMS(), 0);
}

void TestEnginePlayer::seekingIsAccurate()
{
    CaptureEngine engine;
    QCOMPARE(engine.PlayerOpen(m_clip), 0);
    // Positions go forward and back out of order; integer division picks the frame: 1234 / 40 =
    // 30, 40 / 40 = 1, 2999 / 40 = 74 (the last of 75), 1000 / 40 = 25, 0 gives 0.
    for (int ms : { 1234, 40, 2999, 1000, 0 }) {
        engine.PlayerSetPos(ms);
        // The position must read back exactly as set, not rounded to a frame start.
        QCOMPARE(engine.PlayerGetPos(), ms);
        QTRY_COMPARE_WITH_TIMEOUT(frameNumberOf(engine.CurrentPicture()), ms / 40, 3000);
    }
}

void TestEnginePlayer::singleFrameSteps()
{
    CaptureEngine engine;
    QCOMPARE(engine.PlayerOpen(m_clip), 0);
    // Starts at frame 10; 12 steps forward reach 22, then 5 back leave the 17 checked at the end.
    engine.PlayerSetFrame(10);
    QTRY_COMPARE_WITH_TIMEOUT(frameNumberOf(engine.CurrentPicture()), 10, 3000);
    for (int step = 0; step < 12; ++step) {
        // Each target comes from PlayerGetFrame, so the steps build on what the engine reports.
        const int next = engine.PlayerGetFrame() + 1;
        engine.PlayerSetFrame(next);
        QTRY_COMPARE_WITH_TIMEOUT(frameNumberOf(engine.CurrentPicture()), next, 3000);
        QCOMPARE(engine.PlayerGetFrame(), next);
    }
    for (int step = 0; step < 5; ++step) {
        const int previous = engine.PlayerGetFrame() - 1;
        engine.PlayerSetFrame(previous);
        QTRY_COMPARE_WITH_TIMEOUT(frameNumberOf(engine.CurrentPicture()), previous, 3000);
    }
    QCOMPARE(engine.PlayerGetFrame(), 17);
}

void TestEnginePlayer::playingReportsStateAndEnd()
{
    CaptureEngine engine;
    QSignalSpy states(&engine, &CaptureEngine::OnPlayerChangeState);
    QSignalSpy ends(&engine, &CaptureEngine::OnPlayerEnd);
    QCOMPARE(engine.PlayerOpen(m_clip), 0);
    // Starting at 2300 ms leaves about 700 ms, well inside the 5 s wait for the end signal.
    engine.PlayerSetMute(true);
    engine.PlayerSetPos(2300);
    engine.PlayerStart();
    // The last reported state must become 2 while playing and anything but 2 after PlayerStop.
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().first().toInt() == 2, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 1, 5000);
    // Playback ran to the end, so the position is within 100 ms of the 3000 ms length.
    QVERIFY(engine.PlayerGetPos() >= 2900);
    engine.PlayerStop();
    QTRY_VERIFY_WITH_TIMEOUT(states.last().first().toInt() != 2, 3000);
}

void TestEnginePlayer::recompressionDecodes()
{
    CaptureEngine engine;
    engine.SetVideoCodecIndex(0);
    engine.SetAudioCodecIndex(0);
    engine.SetVideoCodecQuality(90);
    QSignalSpy done(&engine, &CaptureEngine::OnRecompressCompleted);
    const QString out = m_dir.filePath(QStringLiteral("recompressed.avi"));
    QVERIFY(engine.Recompress(m_clip, out));
    QVERIFY(engine.IsRecompressing());
    // A second Recompress while one is running is refused.
    QVERIFY(!engine.Recompress(m_clip, out)); // one at a time
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 60000);
    // The first argument of OnRecompressCompleted is the success flag.
    QCOMPARE(done.first().first().toBool(), true);
    // The probe keeps frame 30, which after re-encoding must still show number 30, with all 75
    // frames and the 160 px width intact.
    const MediaProbe probe = MediaProbe::decode(out, { 30 });
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.videoFrames, 75);
    QCOMPARE(probe.width, 160);
    QVERIFY(std::abs(probe.audioMs - 3000) <= 100);
    QCOMPARE(frameNumberOf(probe.keptFrames.value(0)), 30);
}

void TestEnginePlayer::recompressionOfGarbageFails()
{
    const QString garbage = m_dir.filePath(QStringLiteral("garbage.avi"));
    QFile f(garbage);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(50000, '\x11'));
    f.close();
    CaptureEngine engine;
    QSignalSpy done(&engine, &CaptureEngine::OnRecompressCompleted);
    const QString out = m_dir.filePath(QStringLiteral("never.avi"));
    // Recompress returns true even for unreadable input because it only starts the job; the
    // failure arrives later as false, with an error text and no output file.
    QVERIFY(engine.Recompress(garbage, out));
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 30000);
    QCOMPARE(done.first().first().toBool(), false);
    QVERIFY(!engine.LastError().isEmpty());
    QVERIFY(!QFile::exists(out));
}

void TestEnginePlayer::playbackVolumeIsShared()
{
    PlaybackVolume volume;
    CaptureEngine recorder;
    CaptureEngine player;
    recorder.SetPlaybackVolume(&volume);
    player.SetPlaybackVolume(&volume);
    // A level of -1 only reads: it starts at 100, 35 is kept, the other engine reads the same 35,
    // 250 is limited to 100, and a first argument of 3 gives -1.
    QCOMPARE(recorder.SetMasterAudioVolume(4, -1), 100);
    QCOMPARE(recorder.SetMasterAudioVolume(4, 35), 35);
    QCOMPARE(player.SetMasterAudioVolume(4, -1), 35);
    QCOMPARE(recorder.SetMasterAudioVolume(4, 250), 100);
    QCOMPARE(recorder.SetMasterAudioVolume(3, 10), -1);
    QCOMPARE(player.PlayerOpen(m_clip), 0);
    // A change made on the recorder while the player has a clip open is seen by the player.
    recorder.SetMasterAudioVolume(4, 20);
    QCOMPARE(player.SetMasterAudioVolume(4, -1), 20);
}

QTEST_MAIN(TestEnginePlayer)
#include "tst_engine_player.moc"
