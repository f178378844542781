/*
 * Serves a small HTTP/1.0 endpoint for a webcast. Each accepted connection has a limited time and
 * size in which to send its request headers. The headers are peeked until the blank line, parsed
 * once, and checked against an optional password, given as a key query item or a Basic
 * authorization header. "/watch" returns a stored page. Any other path is resolved by m_router to
 * an outlet, and the outlet is handed a duplicated socket descriptor to stream into, after a
 * viewer limit check. m_pending counts connections still reading, and m_refused counts every
 * refused, timed-out or rejected connection.
 */
#include "BroadcastServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A request line and headers larger than this are not a media player's.
constexpr qsizetype kMaxRequestBytes = 8192;
// A connection must send its request within this time.
constexpr int kRequestTimeoutMs = 5000;
// Connections still sending their request; more are closed at once.
constexpr int kMaxPending = 64;

// Unlisted codes fall through to "OK".
QByteArray statusText(int code)
{
    switch (code) {
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 503:
        return "Service Unavailable";
    default:
        return "OK";
    }
}

// Equal without telling how much of it was right by how long it took.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // A length difference still returns early; only the byte contents are compared in full every
    // time.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Writes all of a small buffer to a socket that has just been accepted.
bool sendAll(int fd, const QByteArray &data)
{
    qsizetype sent = 0;
    // Each send is non-blocking and is retried up to 50 times in a row on EAGAIN or EINTR. The
    // result is false if any bytes are still unsent after that.
    for (int tries = 0; sent < data.size() && tries < 50; ++tries) {
        const ssize_t n = ::send(
            fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
    }
    return sent == data.size();
}

} // namespace

BroadcastServer::BroadcastServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &BroadcastServer::onNewConnection);
}

BroadcastServer::~BroadcastServer()
{
    close();
}

bool BroadcastServer::listen(int port, bool allInterfaces, QString *error)
{
    // Closing first means a new listen also drops every connection from the previous one.
    close();
    if (port < 1 || port > 65535) {
        if (error)
            *error = QStringLiteral("The port %1 is not a TCP port (1 to 65535).").arg(port);
        return false;
    }
    const QHostAddress address = allInterfaces ? QHostAddress::Any : QHostAddress::LocalHost;
    if (!m_server->listen(address, static_cast<quint16>(port))) {
        if (error)
            *error = QStringLiteral("The port %1 cannot be used: %2")
                         .arg(port)
                         .arg(m_server->errorString());
        return false;
    }
    // This caps the connections Qt queues before onNewConnection takes them.
    m_server->setMaxPendingConnections(kMaxPending);
    return true;
}

void BroadcastServer::close()
{
    m_server->close();
    // These are accepted sockets not yet taken with nextPendingConnection.
    for (QTcpSocket *s : m_server->findChildren<QTcpSocket *>())
        s->abort();
    // Requests still being read or answered are cut off.
    for (QTcpSocket *s : findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly)) {
        // Disconnecting from this first keeps the destroyed handler from decrementing m_pending
        // during delete, and the count is then reset to 0 directly.
        s->disconnect(this);
        s->abort();
        delete s;
    }
    m_pending = 0;
}

bool BroadcastServer::isListening() const
{
    return m_server->isListening();
}

int BroadcastServer::port() const
{
    return m_server->isListening() ? m_server->serverPort() : 0;
}

void BroadcastServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Reparenting to this is what lets close() find and delete the socket.
        socket->setParent(this);
        // Sockets refused here were never counted, so their destruction has no m_pending handler
        // attached.
        if (m_pending >= kMaxPending) {
            ++m_refused;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_pending;
        // The read buffer is capped one byte above the limit, so peek can tell an oversized
        // header. For example, 8193 bytes without a blank line gets a 400.
        socket->setReadBufferSize(kMaxRequestBytes + 1);
        // The timer is a child of the socket, so it dies with the socket, and onReadable can find
        // it with findChild.
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, [this, socket] {
            ++m_refused;
            socket->abort();
            socket->deleteLater();
        });
        timer->start(kRequestTimeoutMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this] { --m_pending; });
    }
}

void BroadcastServer::onReadable(QTcpSocket *socket)
{
    // Everything up to the blank line; nothing else is read.
    const QByteArray seen = socket->peek(kMaxRequestBytes + 1);
    // Nothing is consumed until the whole header block is present. Partial data stays buffered for
    // the next readyRead.
    const qsizetype end = seen.indexOf("\r\n\r\n");
    if (end < 0) {
        if (seen.size() > kMaxRequestBytes)
            refuse(socket, 400);
        return;
    }
    const QByteArray request = socket->read(end + 4);
    // After the header is taken, further client data is ignored and the timeout no longer applies.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    if (auto *timer = socket->findChild<QTimer *>())
        timer->stop();
    answer(socket, request);
}

void BroadcastServer::answer(QTcpSocket *socket, const QByteArray &request)
{
    const QList<QByteArray> lines = request.trimmed().split('\n');
    const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
    // The request line must be exactly "METHOD target HTTP/1.x".
    if (words.size() != 3 || !words[2].startsWith("HTTP/1.")) {
        refuse(socket, 400);
        return;
    }
    const QByteArray method = words[0];
    if (method != "GET" && method != "HEAD") {
        refuse(socket, 405, "Allow: GET, HEAD\r\n");
        return;
    }
    const QByteArray target = words[1];
    const QByteArray path
        = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    // Authorisation is checked before the watch page and before routing, so a wrong key cannot
    // tell which paths exist.
    if (!authorised(target, lines)) {
        refuse(socket, 401, "WWW-Authenticate: Basic realm=\"Framewarden webcast\"\r\n");
        return;
    }
    if (path == "/watch" && !m_watchPage.isEmpty()) {
        QByteArray page = m_watchPage;
        // The page's stream address carries the same key the page was opened with.
        const qsizetype q = target.indexOf('?');
        // The query string, including "?", is written into the page at each "@QUERY@", or nothing
        // if there is none.
        page.replace("@QUERY@", q < 0 ? QByteArray() : target.mid(q));
        const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                                "Cache-Control: no-cache\r\nConnection: close\r\nContent-Length: "
            + QByteArray::number(page.size()) + "\r\n\r\n";
        socket->write(head);
        if (method == "GET")
            socket->write(page);
        socket->disconnectFromHost();
        return;
    }
    BroadcastOutlet *outlet = m_router ? m_router(path) : nullptr;
    if (!outlet) {
        refuse(socket, 404);
        return;
    }
    // m_counter, when set, replaces the outlet's own count. For example, with m_maxViewers 10 and
    // 10 viewers, the request gets a 503.
    const int viewers = m_counter ? m_counter() : outlet->viewerCount();
    if (viewers >= m_maxViewers) {
        refuse(socket, 503, "Retry-After: 30\r\n");
        return;
    }
    const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: " + outlet->contentType()
        + "\r\nCache-Control: no-cache\r\nPragma: no-cache\r\nConnection: close\r\n"
          "Server: Framewarden\r\n\r\n";
    if (method == "HEAD") {
        socket->write(head);
        socket->disconnectFromHost();
        return;
    }
    // The stream writes to its own copy of the connection; Qt's is closed.
    const int fd = ::dup(static_cast<int>(socket->socketDescriptor()));
    socket->abort();
    socket->deleteLater();
    if (fd < 0)
        return;
    // If addViewer accepts the descriptor, it is left with the outlet. If the header cannot be
    // sent or the outlet declines, the descriptor is closed here.
    if (!sendAll(fd, head) || !outlet->addViewer(fd))
        ::close(fd);
}

void BroadcastServer::refuse(QTcpSocket *socket, int code, const QByteArray &extraHeaders)
{
    ++m_refused;
    // The body repeats the status line. For example, 404 gives "404 Not Found\n", which is 14
    // bytes, so Content-Length is 14.
    const QByteArray body = QByteArray::number(code) + ' ' + statusText(code) + '\n';
    socket->write("HTTP/1.0 " + QByteArray::number(code) + ' ' + statusText(code)
        + "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body);
    socket->disconnectFromHost();
    // A peer that never takes the answer is cut off anyway.
    QTimer::singleShot(kRequestTimeoutMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

bool BroadcastServer::authorised(const QByteArray &target, const QList<QByteArray> &lines) const
{
    // With an empty password every request is authorised.
    if (m_password.isEmpty())
        return true;
    const qsizetype q = target.indexOf('?');
    if (q >= 0) {
        const QUrlQuery query(QString::fromUtf8(target.mid(q + 1)));
        if (query.hasQueryItem(QStringLiteral("key"))
            && checkKey(query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded).toUtf8()))
            return true;
    }
    // Any header named Authorization, in any letter case and using Basic, is checked. The user
    // name before the first colon is ignored; for example, "viewer:pw" compares only "pw".
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "authorization")
            continue;
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!value.toLower().startsWith("basic "))
            continue;
        const QByteArray pair = QByteArray::fromBase64(value.mid(6).trimmed());
        const qsizetype sep = pair.indexOf(':');
        if (sep >= 0 && checkKey(pair.mid(sep + 1)))
            return true;
    }
    return false;
}

bool BroadcastServer::checkKey(const QByteArray &given) const
{
    return sameBytes(given, m_password.toUtf8());
}
