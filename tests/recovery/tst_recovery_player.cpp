#include "MediaCorpus.h"
#include "MediaProbe.h"
#include "capture/engine/CaptureEngine.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

// Files made by other programs in the player and through recompression: each
// plays with its picture and real length and ends exactly once per play, also
// with both cores busy.
class TestRecoveryPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void oneEndPerPlayUnderLoad();
    void corpusFile_data();
    void corpusFile();

private:
    QTemporaryDir m_dir;
    QList<CorpusFile> m_files;
};

namespace {

// Keeps every core busy while it lives.
class CpuLoad {
public:
    CpuLoad()
    {
        const unsigned n = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            m_threads.emplace_back([this] {
                volatile quint64 x = 0;
                while (!m_stop)
                    x = x * 6364136223846793005ULL + 1;
            });
    }
    ~CpuLoad()
    {
        m_stop = true;
        for (auto &t : m_threads)
            t.join();
    }

private:
    std::atomic<bool> m_stop { false };
    std::vector<std::thread> m_threads;
};

} // namespace

void TestRecoveryPlayer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QStringList skipped;
    m_files = MediaCorpus::write(m_dir.path(), &skipped);
    QVERIFY2(skipped.isEmpty(), qPrintable(skipped.join(QLatin1Char('\n'))));
}

void TestRecoveryPlayer::oneEndPerPlayUnderLoad()
{
    const QString clip = QDir(m_dir.path()).filePath(QStringLiteral("mjpeg.avi"));
    CpuLoad load;
    CaptureEngine engine;
    QSignalSpy ends(&engine, &CaptureEngine::OnPlayerEnd);
    QCOMPARE(engine.PlayerOpen(clip), 0);
    engine.PlayerSetMute(true);
    for (int play = 1; play <= 20; ++play) {
        // Odd plays start near the end; even plays run again from the end,
        // which starts over from the beginning.
        if (play % 2)
            engine.PlayerSetPos(1500);
        engine.PlayerStart();
        QTRY_VERIFY_WITH_TIMEOUT(ends.count() >= play, 20000);
        // A second end would follow within moments; give it time to show.
        QTest::qWait(400);
        QCOMPARE(ends.count(), play);
        if (play % 4 == 0) {
            // Stop and start again at the end: still no new end event.
            engine.PlayerStop();
            engine.PlayerStart();
            QTest::qWait(300);
            engine.PlayerStop();
            QCOMPARE(ends.count(), play + 0);
        }
    }
}

void TestRecoveryPlayer::corpusFile_data()
{
    QTest::addColumn<CorpusFile>("file");
    for (const CorpusFile &f : std::as_const(m_files))
        QTest::newRow(qPrintable(f.name)) << f;
}

void TestRecoveryPlayer::corpusFile()
{
    QFETCH(CorpusFile, file);
    const QString path = QDir(m_dir.path()).filePath(file.name);
    CaptureEngine engine;
    QSignalSpy ends(&engine, &CaptureEngine::OnPlayerEnd);
    if (!file.playable) {
        QCOMPARE(engine.PlayerOpen(path), -1);
        return;
    }
    QCOMPARE(engine.PlayerOpen(path), 0);
    const int length = engine.PlayerGetLenMS();
    if (file.lengthMs > 0)
        QVERIFY2(std::abs(length - file.lengthMs) <= 300, qPrintable(QString::number(length)));
    else
        QVERIFY2(length > 0, qPrintable(QString::number(length)));
    int width = 0;
    int height = 0;
    engine.PlayerGetVideoSize(width, height);
    if (file.video) {
        QCOMPARE(QSize(width, height), QSize(file.width, file.height));
        QTRY_VERIFY_WITH_TIMEOUT(!engine.CurrentPicture().isNull(), 5000);
        // Frame steps follow the time stamps even without a stated rate.
        engine.PlayerSetFrame(10);
        QVERIFY2(std::abs(engine.PlayerGetPos() - 400) <= 60,
            qPrintable(QString::number(engine.PlayerGetPos())));
        QCOMPARE(engine.PlayerGetFrame(), 10);
        engine.PlayerSetPos(0);
    }
    engine.PlayerSetMute(true);
    engine.PlayerStart();
    QTRY_VERIFY_WITH_TIMEOUT(ends.count() >= 1, 20000);
    QTest::qWait(400);
    QCOMPARE(ends.count(), 1);
    engine.PlayerClose();

    engine.SetVideoCodecIndex(0);
    engine.SetAudioCodecIndex(0);
    QSignalSpy done(&engine, &CaptureEngine::OnRecompressCompleted);
    const QString out = QDir(m_dir.path()).filePath(QStringLiteral("recompressed.avi"));
    QFile::remove(out);
    QVERIFY(engine.Recompress(path, out));
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 120000);
    QVERIFY2(done.first().first().toBool(), qPrintable(engine.LastError()));
    const MediaProbe probe = MediaProbe::decode(out);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    if (file.video) {
        QVERIFY(probe.videoFrames > 0);
        QCOMPARE(QSize(probe.width, probe.height), QSize(file.width, file.height));
        if (file.lengthMs > 0)
            QVERIFY2(std::abs(probe.lastVideoPtsMs - (file.lengthMs - 40)) <= 300,
                qPrintable(QString::number(probe.lastVideoPtsMs)));
    } else {
        QCOMPARE(probe.videoFrames, 0);
        QVERIFY(std::abs(probe.audioMs - length) <= 300);
    }
}

QTEST_MAIN(TestRecoveryPlayer)
#include "tst_recovery_player.moc"
