#include "WebcastClient.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSize>
#include <QTcpServer>
#include <QTest>

WebcastClient::WebcastClient(int port, const QByteArray &request, QObject *parent)
    : QObject(parent)
{
    connect(&socket, &QTcpSocket::readyRead, this, [this] { m_data += socket.readAll(); });
    connect(&socket, &QTcpSocket::disconnected, this, [this] { m_closed = true; });
    connect(&socket, &QTcpSocket::errorOccurred, this, [this] { m_closed = true; });
    connect(&socket, &QTcpSocket::connected, this, [this, request] {
        if (!request.isEmpty())
            socket.write(request);
    });
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
}

int WebcastClient::status() const
{
    const qsizetype eol = m_data.indexOf("\r\n");
    if (eol < 0)
        return 0;
    const QList<QByteArray> words = m_data.left(eol).split(' ');
    return words.size() >= 2 ? words[1].toInt() : 0;
}

QByteArray WebcastClient::head() const
{
    const qsizetype end = m_data.indexOf("\r\n\r\n");
    return end < 0 ? m_data : m_data.left(end);
}

qint64 WebcastClient::bodyBytes() const
{
    const qsizetype end = m_data.indexOf("\r\n\r\n");
    return end < 0 ? 0 : m_data.size() - end - 4;
}

void WebcastClient::stopReading()
{
    disconnect(&socket, &QTcpSocket::readyRead, this, nullptr);
    socket.setReadBufferSize(1);
}

ToolRun runTool(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun run;
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs)
        QTest::qWait(50);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QSize discoveredSize(const QString &uri, QString *output)
{
    const ToolRun run = runTool(QStringLiteral("gst-discoverer-1.0"),
        { QStringLiteral("-t"), QStringLiteral("15"), uri }, 30000);
    if (output)
        *output = run.output;
    const auto width = QRegularExpression(QStringLiteral("Width: (\\d+)")).match(run.output);
    const auto height = QRegularExpression(QStringLiteral("Height: (\\d+)")).match(run.output);
    if (!width.hasMatch() || !height.hasMatch())
        return {};
    return QSize(width.captured(1).toInt(), height.captured(1).toInt());
}
