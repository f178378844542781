#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

// Where a stream's viewers are handed once their request is accepted: takes
// the connected socket (the HTTP answer is already sent) and owns it from
// then on. Counts its own viewers; a viewer it drops is no longer counted.
class BroadcastOutlet {
public:
    virtual ~BroadcastOutlet() = default;
    virtual QByteArray contentType() const = 0;
    // False when the stream cannot take the viewer (the socket is closed).
    virtual bool addViewer(int socket) = 0;
    virtual int viewerCount() const = 0;
};

// The listening side of a webcast: a small HTTP server in front of the
// streams. It reads each request, checks the optional password (HTTP Basic,
// any user name, or "?key=" in the address) and the viewer limit, answers
// 401, 404, 405 or 503 itself, and hands an accepted viewer to the outlet for
// the path. Connections that send nothing, too much or garbage are closed
// after a short time without touching the streams. Lives on the Qt thread.
class BroadcastServer : public QObject {
    Q_OBJECT
public:
    // The outlet for a path ("/", "/webm"); nullptr: 404. May start a
    // stream on first use.
    using Router = std::function<BroadcastOutlet *(const QByteArray &path)>;
    // Viewers of every outlet together.
    using Counter = std::function<int()>;

    explicit BroadcastServer(QObject *parent = nullptr);
    ~BroadcastServer() override;

    void setRouter(Router router) { m_router = std::move(router); }
    void setCounter(Counter counter) { m_counter = std::move(counter); }
    void setMaxViewers(int maxViewers) { m_maxViewers = maxViewers; }
    // Empty: no password.
    void setPassword(const QString &password) { m_password = password; }
    // An HTML page that plays the browser stream, served at "/watch".
    void setWatchPage(const QByteArray &html) { m_watchPage = html; }

    // allInterfaces false: only this computer can connect.
    bool listen(int port, bool allInterfaces, QString *error);
    void close();
    bool isListening() const;
    int port() const;

    // Requests refused so far (401, 404, 405, 503, garbage, timeouts).
    int refusedCount() const { return m_refused; }

private:
    void onNewConnection();
    void onReadable(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &request);
    void refuse(QTcpSocket *socket, int code, const QByteArray &extraHeaders = {});
    bool authorised(const QByteArray &path, const QList<QByteArray> &headerLines) const;
    bool checkKey(const QByteArray &given) const;

    QTcpServer *m_server;
    Router m_router;
    Counter m_counter;
    int m_maxViewers = 1;
    QString m_password;
    QByteArray m_watchPage;
    int m_pending = 0;
    int m_refused = 0;
};
