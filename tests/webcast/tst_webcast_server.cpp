// The engine's webcast seen from the network: real viewers on 127.0.0.1.
#include "EngineFixture.h"
#include "MediaProbe.h"
#include "PictureViewer.h"
#include "WebcastClient.h"
#include "capture/engine/CaptureEngine.h"

#include <QFile>
#include <QImage>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace enginefixture;

namespace {

// The simulated camera shows a ball on black. A picture decoded from a
// stream joined between key frames is built on nothing (grey) instead.
int medianBrightness(const QImage &picture)
{
    std::vector<int> levels;
    for (int y = 0; y < picture.height(); y += 8)
        for (int x = 0; x < picture.width(); x += 8)
            levels.push_back(qGray(picture.pixel(x, y)));
    if (levels.empty())
        return -1;
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    return levels[levels.size() / 2];
}

} // namespace

class TestWebcastServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void liveWebcastDecodesAtTheProfileSize();
    void lateViewersStartAtAKeyFrame_data();
    void lateViewersStartAtAKeyFrame();
    void viewerLimitRefusesTheExtraViewerOnly();
    void badRequestsAreRefusedAndViewersKeepReceiving();
    void passwordIsAskedFor();
    void storedFileReachesAViewer();
    void storedFileFollowsThePlayersSeeks();
    void localCopyDecodes();
    void unusablePortsAndLimitsFail_data();
    void unusablePortsAndLimitsFail();
    void onlyLoopbackWhenAsked();

private:
    bool startLive(CaptureEngine &engine, int maxViewers, int *port);
    QTemporaryDir m_dir;
};

void TestWebcastServer::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

bool TestWebcastServer::startLive(CaptureEngine &engine, int maxViewers, int *port)
{
    if (!connectSimulated(engine, 320, 240, 15))
        return false;
    *port = freePort();
    return engine.StartBroadcast(*port, maxViewers);
}

void TestWebcastServer::liveWebcastDecodesAtTheProfileSize()
{
    CaptureEngine engine;
    engine.SetProfileIndex(1); // 320 × 240 at 384 kbit/s
    int port = 0;
    QVERIFY2(startLive(engine, 3, &port), qPrintable(engine.LastError()));
    QVERIFY(engine.ServerMode());
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    QString output;
    const QSize size = discoveredSize(url, &output);
    QCOMPARE(size, QSize(320, 240));
    QVERIFY2(output.contains(QLatin1String("Windows Media")), qPrintable(output));

    const QImage picture = firstPicture(url, m_dir.path(), &output);
    QVERIFY2(!picture.isNull(), qPrintable(output));
    QCOMPARE(picture.size(), QSize(320, 240));

    // A profile with its own size scales the live picture.
    engine.StopBroadcast();
    QVERIFY(!engine.ServerMode());
    engine.SetProfileIndex(0); // 176 × 144
    QVERIFY(engine.StartBroadcast(port, 3));
    QCOMPARE(discoveredSize(url), QSize(176, 144));
}

void TestWebcastServer::lateViewersStartAtAKeyFrame_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("Windows Media") << QStringLiteral("/");
    QTest::newRow("WebM") << QStringLiteral("/webm");
}

void TestWebcastServer::lateViewersStartAtAKeyFrame()
{
    QFETCH(QString, path);
    CaptureEngine engine;
    engine.SetProfileIndex(1); // 320 × 240
    int port = 0;
    QVERIFY2(startLive(engine, 4, &port), qPrintable(engine.LastError()));
    const QString url = QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    // Someone watches from the start, so the stream is well under way when
    // the others come.
    WebcastClient early(port, "GET " + path.toUtf8() + " HTTP/1.0\r\n\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(early.status(), 200, 5000);
    runFor(2500);
    QVERIFY(early.bodyBytes() > 0);

    // A late viewer decodes; a second one joins while the first is watching.
    PictureViewer first(url, m_dir.filePath(QStringLiteral("late1")), 45);
    QTRY_VERIFY2_WITH_TIMEOUT(
        !first.pictures().isEmpty() || !first.running(), qPrintable(first.output()), 40000);
    QVERIFY2(first.running(), qPrintable(first.output()));
    runFor(1000);
    PictureViewer second(url, m_dir.filePath(QStringLiteral("late2")), 15);
    second.waitDone(40000);
    first.waitDone(40000);
    for (PictureViewer *viewer : { &first, &second }) {
        const QList<QImage> pictures = viewer->pictures();
        QVERIFY2(viewer->succeeded(),
            qPrintable(
                QStringLiteral("%1 pictures; %2").arg(pictures.size()).arg(viewer->output())));
        for (const QImage &picture : pictures) {
            QCOMPARE(picture.size(), QSize(320, 240));
            QVERIFY2(medianBrightness(picture) < 48, qPrintable(path));
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(engine.BroadcastViewerCount(), 1, 10000);
    QVERIFY(!early.closed());
}

void TestWebcastServer::viewerLimitRefusesTheExtraViewerOnly()
{
    CaptureEngine engine;
    int port = 0;
    QVERIFY2(startLive(engine, 2, &port), qPrintable(engine.LastError()));
    WebcastClient first(port);
    WebcastClient second(port);
    QTRY_COMPARE_WITH_TIMEOUT(first.status(), 200, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(second.status(), 200, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(first.bodyBytes() > 4000 && second.bodyBytes() > 4000, 10000);
    QCOMPARE(engine.BroadcastViewerCount(), 2);

    WebcastClient third(port);
    QTRY_COMPARE_WITH_TIMEOUT(third.status(), 503, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(third.closed(), 5000);
    const qint64 before = first.bodyBytes() + second.bodyBytes();
    const qint64 firstBefore = first.bodyBytes();
    const qint64 secondBefore = second.bodyBytes();
    QTRY_VERIFY_WITH_TIMEOUT(
        first.bodyBytes() > firstBefore + 2000 && second.bodyBytes() > secondBefore + 2000, 10000);
    QVERIFY(first.bodyBytes() + second.bodyBytes() > before);

    // A viewer who leaves frees a place.
    first.socket.abort();
    QTRY_COMPARE_WITH_TIMEOUT(engine.BroadcastViewerCount(), 1, 10000);
    WebcastClient fourth(port);
    QTRY_COMPARE_WITH_TIMEOUT(fourth.status(), 200, 5000);
}

void TestWebcastServer::badRequestsAreRefusedAndViewersKeepReceiving()
{
    CaptureEngine engine;
    int port = 0;
    QVERIFY2(startLive(engine, 3, &port), qPrintable(engine.LastError()));
    WebcastClient viewer(port);
    QTRY_COMPARE_WITH_TIMEOUT(viewer.status(), 200, 5000);

    const struct {
        QByteArray request;
        int status;
    } bad[] = {
        { "\x16\x03\x01\x02\x01garbage\r\n\r\n", 400 },
        { "POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", 405 },
        { "GET /nothing-here HTTP/1.0\r\n\r\n", 404 },
        { "GET / HTTP/1.0\r\nX-Filler: " + QByteArray(9000, 'x'), 400 },
    };
    std::vector<std::unique_ptr<WebcastClient>> clients;
    for (const auto &b : bad)
        clients.push_back(std::make_unique<WebcastClient>(port, b.request));
    // A connection that never says anything, and a crowd arriving at once.
    WebcastClient silent(port, QByteArray());
    std::vector<std::unique_ptr<WebcastClient>> crowd;
    for (int i = 0; i < 50; ++i)
        crowd.push_back(std::make_unique<WebcastClient>(port));
    for (size_t i = 0; i < clients.size(); ++i)
        QTRY_COMPARE_WITH_TIMEOUT(clients[i]->status(), bad[i].status, 5000);
    // Two places were free: two of the crowd get in, the rest hear 503.
    int admitted = 0;
    int refused = 0;
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(crowd.begin(), crowd.end(),
                                 [](const auto &c) { return c->status() != 0 || c->closed(); }),
        10000);
    for (const auto &c : crowd)
        (c->status() == 200 ? admitted : refused) += 1;
    QCOMPARE(admitted, 2);
    QCOMPARE(refused, 48);
    QTRY_VERIFY_WITH_TIMEOUT(silent.closed(), 8000);
    QCOMPARE(silent.status(), 0);

    // The first viewer never noticed.
    const qint64 seen = viewer.bodyBytes();
    QTRY_VERIFY_WITH_TIMEOUT(viewer.bodyBytes() > seen + 2000, 10000);
    QVERIFY(!viewer.closed());

    // A viewer who stops reading is dropped; the other goes on.
    crowd.clear();
    QTRY_COMPARE_WITH_TIMEOUT(engine.BroadcastViewerCount(), 1, 10000);
    WebcastClient stalled(port);
    QTRY_COMPARE_WITH_TIMEOUT(stalled.status(), 200, 5000);
    stalled.stopReading();
    const qint64 before = viewer.bodyBytes();
    QTRY_VERIFY_WITH_TIMEOUT(viewer.bodyBytes() > before + 20000, 20000);
    QVERIFY(!viewer.closed());
}

void TestWebcastServer::passwordIsAskedFor()
{
    CaptureEngine engine;
    engine.SetBroadcastPassword(QStringLiteral("s3cret:pass"));
    int port = 0;
    QVERIFY2(startLive(engine, 5, &port), qPrintable(engine.LastError()));
    const QByteArray good = "Basic " + QByteArray("viewer:s3cret:pass").toBase64();
    const QByteArray wrong = "Basic " + QByteArray("viewer:s3cret").toBase64();
    const struct {
        QByteArray request;
        int status;
    } cases[] = {
        { "GET / HTTP/1.0\r\n\r\n", 401 },
        { "GET / HTTP/1.0\r\nAuthorization: " + wrong + "\r\n\r\n", 401 },
        { "GET /?key=s3cret HTTP/1.0\r\n\r\n", 401 },
        { "GET / HTTP/1.0\r\nAuthorization: " + good + "\r\n\r\n", 200 },
        { "GET /?key=s3cret%3Apass HTTP/1.0\r\n\r\n", 200 },
    };
    for (const auto &c : cases) {
        WebcastClient client(port, c.request);
        QTRY_COMPARE_WITH_TIMEOUT(client.status(), c.status, 5000);
        if (c.status == 401)
            QVERIFY(client.head().contains("WWW-Authenticate: Basic"));
    }
    QString output;
    QCOMPARE(discoveredSize(QStringLiteral("http://127.0.0.1:%1/").arg(port), &output), QSize());
    QCOMPARE(discoveredSize(
                 QStringLiteral("http://viewer:s3cret%3Apass@127.0.0.1:%1/").arg(port), &output),
        QSize(320, 240));
}

void TestWebcastServer::storedFileReachesAViewer()
{
    const QString clip = m_dir.filePath(QStringLiteral("clip.avi"));
    CaptureEngine engine;
    const int port = freePort();
    for (bool sound : { true, false }) {
        QVERIFY(writeNumberedClip(clip, 150, 25, sound));
        QCOMPARE(engine.PlayerOpenBroadcast(clip, port, 2), 0);
        QVERIFY(engine.ServerMode());
        engine.PlayerStart();
        QString output;
        const QImage picture
            = firstPicture(QStringLiteral("http://127.0.0.1:%1/").arg(port), m_dir.path(), &output);
        QVERIFY2(!picture.isNull(), qPrintable(output));
        QCOMPARE(picture.size(), QSize(160, 120));
        // A grey clip stays grey through the encoder.
        const QColor centre = picture.pixelColor(80, 60);
        QVERIFY(std::abs(centre.red() - centre.blue()) < 24);
    }

    // Closing the player ends the webcast.
    engine.PlayerClose();
    QVERIFY(!engine.ServerMode());

    // A file that cannot be played is not broadcast.
    const QString broken = m_dir.filePath(QStringLiteral("broken.avi"));
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("RIFF\x10\0\0\0AVI not really");
    f.close();
    QCOMPARE(engine.PlayerOpenBroadcast(broken, port, 2), -1);
    QVERIFY(!engine.ServerMode());
    WebcastClient nobody(port);
    QTRY_VERIFY_WITH_TIMEOUT(nobody.closed(), 5000);
}

void TestWebcastServer::storedFileFollowsThePlayersSeeks()
{
    // Frame n is shown at n/2 s: the stream reaches frame 100 only after
    // 50 s of playing on its own.
    const QString clip = m_dir.filePath(QStringLiteral("long.avi"));
    QVERIFY(writeNumberedClip(clip, 110, 2, true));
    CaptureEngine engine;
    const int port = freePort();
    QCOMPARE(engine.PlayerOpenBroadcast(clip, port, 2), 0);
    engine.PlayerStart();
    PictureViewer viewer(QStringLiteral("http://127.0.0.1:%1/").arg(port),
        m_dir.filePath(QStringLiteral("seeks")), 1000);
    QTRY_VERIFY2_WITH_TIMEOUT(
        !viewer.pictures().isEmpty() || !viewer.running(), qPrintable(viewer.output()), 30000);
    QVERIFY2(!viewer.pictures().isEmpty(), qPrintable(viewer.output()));
    QVERIFY2(frameNumberOf(viewer.pictures().first()) < 40, qPrintable(viewer.output()));

    const auto seenAfter = [&viewer](qsizetype from, int low, int high) {
        const QList<QImage> pictures = viewer.pictures();
        for (qsizetype i = from; i < pictures.size(); ++i) {
            const int n = frameNumberOf(pictures[i]);
            if (n >= low && n <= high)
                return i;
        }
        return qsizetype(-1);
    };
    // Forwards (the position slider), then back again (a favourite near the
    // start): the viewer goes on watching from there.
    engine.PlayerSetPos(50000);
    qsizetype at = -1;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (at = seenAfter(0, 98, 109)) >= 0 || !viewer.running(), qPrintable(viewer.output()), 15000);
    QVERIFY2(viewer.running(), qPrintable(viewer.output()));
    engine.PlayerSetPos(5000);
    QTRY_VERIFY2_WITH_TIMEOUT(
        seenAfter(at, 8, 40) >= 0 || !viewer.running(), qPrintable(viewer.output()), 15000);
    QVERIFY2(viewer.running(), qPrintable(viewer.output()));
    // Frame stepping while paused moves the stream too.
    engine.PlayerStop();
    const qsizetype before = viewer.pictures().size();
    engine.PlayerSetFrame(80);
    engine.PlayerStart();
    QTRY_VERIFY2_WITH_TIMEOUT(
        seenAfter(before, 78, 95) >= 0 || !viewer.running(), qPrintable(viewer.output()), 15000);
    QVERIFY2(viewer.running(), qPrintable(viewer.output()));
}

void TestWebcastServer::localCopyDecodes()
{
    CaptureEngine engine;
    const QString copy = m_dir.filePath(QStringLiteral("copy.wmv"));
    engine.SetCapFilename(copy);
    int port = 0;
    QVERIFY2(startLive(engine, 2, &port), qPrintable(engine.LastError()));
    WebcastClient viewer(port);
    runFor(3000);
    engine.StopBroadcast();
    QVERIFY2(engine.LastError().isEmpty(), qPrintable(engine.LastError()));
    const MediaProbe probe = MediaProbe::decode(copy);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(QSize(probe.width, probe.height), QSize(320, 240));
    QVERIFY2(probe.videoFrames >= 15, qPrintable(QString::number(probe.videoFrames)));
    QVERIFY(probe.audioMs > 1000);
    QTRY_VERIFY_WITH_TIMEOUT(viewer.closed(), 5000);
    // The device goes on after the webcast.
    QVERIFY(engine.Connected());
}

void TestWebcastServer::unusablePortsAndLimitsFail_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("viewers");
    QTest::newRow("port 0") << 0 << 2;
    QTest::newRow("port 70000") << 70000 << 2;
    QTest::newRow("port in use") << -1 << 2;
    QTest::newRow("no viewers") << 1 << 0;
}

void TestWebcastServer::unusablePortsAndLimitsFail()
{
    QFETCH(int, port);
    QFETCH(int, viewers);
    QTcpServer occupant;
    QVERIFY(occupant.listen(QHostAddress::Any, 0));
    if (port == -1)
        port = occupant.serverPort();
    else if (port == 1)
        port = freePort();
    CaptureEngine engine;
    QVERIFY(connectSimulated(engine, 320, 240, 15, 0, false));
    QVERIFY(!engine.StartBroadcast(port, viewers));
    QVERIFY(!engine.LastError().isEmpty());
    QVERIFY(!engine.ServerMode());
    // The preview is untouched.
    const quint64 frames = engine.PreviewFrameCount();
    QTRY_VERIFY_WITH_TIMEOUT(engine.PreviewFrameCount() > frames + 3, 5000);
}

void TestWebcastServer::onlyLoopbackWhenAsked()
{
    // Some address of this machine that is not the loopback one.
    QHostAddress outside;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            outside = a;
    if (outside.isNull())
        QSKIP("This machine has no network address besides the loopback one.");
    for (bool all : { false, true }) {
        CaptureEngine engine;
        engine.SetBroadcastAllInterfaces(all);
        int port = 0;
        QVERIFY2(startLive(engine, 2, &port), qPrintable(engine.LastError()));
        QTcpSocket socket;
        socket.connectToHost(outside, static_cast<quint16>(port));
        const bool reached = socket.waitForConnected(3000);
        QCOMPARE(reached, all);
    }
}

QTEST_MAIN(TestWebcastServer)
#include "tst_webcast_server.moc"
