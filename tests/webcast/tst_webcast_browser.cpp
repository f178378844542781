// The browser stream in a real headless Chromium: a page with a <video>
// element on the webcast's WebM address reports how far it has played.
#include "EngineFixture.h"
#include "WebcastClient.h"
#include "capture/engine/CaptureEngine.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace enginefixture;

namespace {

// Serves the test page and collects what the page reports.
class PageServer : public QObject {
public:
    explicit PageServer(const QByteArray &page)
        : m_page(page)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
        });
    }
    int port() const { return m_server.serverPort(); }
    QList<QUrlQuery> reports;

private:
    void answer(QTcpSocket *s)
    {
        const QByteArray request = s->readAll();
        const QByteArray target = request.split(' ').value(1);
        if (target.startsWith("/report?"))
            reports << QUrlQuery(QString::fromUtf8(target.mid(8)));
        const QByteArray body = target.startsWith("/report") ? QByteArray() : m_page;
        s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QTcpServer m_server;
    QByteArray m_page;
};

} // namespace

class TestWebcastBrowser : public QObject {
    Q_OBJECT

private slots:
    void browserPlaysTheWebmStream();
};

void TestWebcastBrowser::browserPlaysTheWebmStream()
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        QSKIP("chromium is not installed (scripts/install-deps.sh installs it).");
    CaptureEngine engine;
    engine.SetProfileIndex(1); // 320 × 240
    engine.SetBroadcastPassword(QStringLiteral("pw"));
    QVERIFY(connectSimulated(engine, 320, 240, 15));
    const int port = freePort();
    QVERIFY2(engine.StartBroadcast(port, 3), qPrintable(engine.LastError()));

    // The program's own watch page points at the stream with the same key.
    WebcastClient watch(port, "GET /watch?key=pw HTTP/1.0\r\n\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(watch.closed(), 5000);
    QCOMPARE(watch.status(), 200);

    const QByteArray page = QStringLiteral(R"(<!DOCTYPE html><html><body>
<video id="v" src="http://127.0.0.1:%1/webm?key=pw" autoplay muted playsinline></video>
<script>
const v = document.getElementById('v');
setInterval(() => {
  new Image().src = '/report?t=' + v.currentTime + '&w=' + v.videoWidth + '&h=' + v.videoHeight
    + '&e=' + (v.error ? v.error.code : 0) + '&r=' + Date.now();
}, 250);
</script></body></html>)")
                                .arg(port)
                                .toUtf8();
    PageServer pages(page);
    QTemporaryDir profile;
    QProcess browser;
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.start(chromium,
        { QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
            QStringLiteral("--disable-gpu"), QStringLiteral("--mute-audio"),
            QStringLiteral("--no-first-run"),
            QStringLiteral("--autoplay-policy=no-user-gesture-required"),
            QStringLiteral("--user-data-dir=") + profile.path(),
            QStringLiteral("http://127.0.0.1:%1/").arg(pages.port()) });
    QVERIFY(browser.waitForStarted(10000));

    // Frames decode: the time moves on well past the start, at the right size.
    double first = -1;
    double last = -1;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QUrlQuery &r : pages.reports) {
                const double t = r.queryItemValue(QStringLiteral("t")).toDouble();
                if (r.queryItemValue(QStringLiteral("w")) != QLatin1String("320") || t <= 0)
                    continue;
                if (first < 0)
                    first = t;
                last = t;
            }
            return first >= 0 && last - first > 2.0;
        }(),
        60000);
    const QUrlQuery lastReport = pages.reports.last();
    QCOMPARE(lastReport.queryItemValue(QStringLiteral("h")), QStringLiteral("240"));
    QCOMPARE(lastReport.queryItemValue(QStringLiteral("e")), QStringLiteral("0"));
    QCOMPARE(engine.BroadcastViewerCount(), 1);
    browser.kill();
    browser.waitForFinished(5000);
}

QTEST_MAIN(TestWebcastBrowser)
#include "tst_webcast_browser.moc"
