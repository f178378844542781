#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTcpSocket>

// A viewer of the webcast at the socket level: sends a request, keeps what
// comes back. The Qt loop must run for it to receive.
class WebcastClient : public QObject {
    Q_OBJECT
public:
    explicit WebcastClient(
        int port, const QByteArray &request = "GET / HTTP/1.0\r\n\r\n", QObject *parent = nullptr);

    // 0 until the status line has arrived.
    int status() const;
    qint64 bodyBytes() const;
    QByteArray head() const;
    bool closed() const { return m_closed; }
    // Stops reading: the stream piles up on the server's side.
    void stopReading();

    QTcpSocket socket;

private:
    QByteArray m_data;
    bool m_closed = false;
};

// Runs a command without blocking the Qt loop (the server lives on it) and
// waits for it to end.
struct ToolRun {
    int exitCode = -1;
    QString output;
};
ToolRun runTool(const QString &program, const QStringList &arguments, int timeoutMs);

// A TCP port nothing listens on just now.
int freePort();

// What gst-discoverer-1.0 tells about a stream or file: "Width" and "Height"
// of the first video stream (0 when it finds none).
QSize discoveredSize(const QString &uri, QString *output = nullptr);
