/*
 * Serves one local-socket client: the constructor wires the socket's signals and an idle timer,
 * onReadyRead pulls bounded chunks into m_buffer, serveLines passes each whole line to the handler
 * and writes one answer line, and refuse or drop end the connection. m_busy keeps a handler that
 * runs the event loop from re-entering the read loop, m_closing holds reads back while a refusal
 * is sent, and m_dropped lets drop's teardown run once.
 */
#include "core/InstanceConnection.h"

#include <QLocalSocket>
#include <QPointer>

InstanceConnection::InstanceConnection(QLocalSocket *socket, const Bounds &bounds,
    std::function<QByteArray(const QByteArray &)> handler, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_bounds(bounds)
    , m_handler(std::move(handler))
{
    socket->setParent(this);
    // Qt stops reading from the socket when this much waits unread, so a
    // flood never grows our memory.
    socket->setReadBufferSize(bounds.maxLineBytes + 1);
    m_idle.setSingleShot(true);
    m_idle.setInterval(bounds.idleMs);
    connect(&m_idle, &QTimer::timeout, this, &InstanceConnection::drop);
    connect(socket, &QLocalSocket::readyRead, this, &InstanceConnection::onReadyRead);
    connect(socket, &QLocalSocket::bytesWritten, this, [this] {
        // After a refusal, drop waits until the error answer is fully written.
        if (m_closing && m_socket->bytesToWrite() == 0)
            drop();
    });
    connect(socket, &QLocalSocket::disconnected, this, &InstanceConnection::drop);
    m_idle.start();
    // Bytes that arrived before readyRead was connected are served from the event loop, after the
    // constructor has returned.
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &InstanceConnection::onReadyRead, Qt::QueuedConnection);
}

void InstanceConnection::onReadyRead()
{
    // A command may run the event loop; data arriving meanwhile is read after.
    if (m_busy || m_closing)
        return;
    m_busy = true;
    const QPointer<InstanceConnection> alive(this);
    bool more = true;
    while (more && m_socket->bytesAvailable() > 0) {
        // The read size caps the buffer at maxLineBytes + 2 bytes: with a limit of 100 and 30
        // bytes buffered, at most 72 more are read.
        m_buffer += m_socket->read(m_bounds.maxLineBytes + 2 - m_buffer.size());
        more = serveLines();
        if (!alive)
            return;
    }
    m_busy = false;
}

// Runs each whole line in the buffer; false when the connection is closing.
bool InstanceConnection::serveLines()
{
    const QPointer<InstanceConnection> alive(this);
    qsizetype end = 0;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        // end is the line's length without its newline, so a line of exactly maxLineBytes bytes is
        // still served.
        if (end > m_bounds.maxLineBytes) {
            refuse("ERROR the command line is too long");
            return false;
        }
        const QByteArray line = m_buffer.left(end).trimmed();
        m_buffer.remove(0, end + 1);
        QByteArray answer = m_handler(line);
        if (!alive || m_closing || m_socket->state() != QLocalSocket::ConnectedState)
            return false; // gone while the command ran
        answer.replace('\n', ' ');
        m_socket->write(answer + '\n');
        m_socket->flush();
        if (m_socket->bytesToWrite() > m_bounds.maxUnreadAnswerBytes) {
            drop(); // the client does not read its answers
            return false;
        }
        m_idle.start();
    }
    // A partial line already over the limit can never become valid, so it is refused before its
    // newline arrives.
    if (m_buffer.size() > m_bounds.maxLineBytes) {
        refuse("ERROR the command line is too long");
        return false;
    }
    return true;
}

void InstanceConnection::refuse(const QByteArray &answer)
{
    m_closing = true;
    m_buffer.clear();
    m_socket->write(answer + '\n');
    m_socket->flush();
    if (m_socket->bytesToWrite() == 0)
        drop();
}

void InstanceConnection::drop()
{
    if (m_socket->state() != QLocalSocket::UnconnectedState)
        m_socket->abort();
    // abort runs on every call; m_dropped keeps a repeated call, such as one raised by
    // disconnected, from emitting finished twice.
    if (m_dropped)
        return;
    m_dropped = true;
    m_idle.stop();
    emit finished();
    deleteLater();
}
