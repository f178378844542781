#include "core/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <sys/socket.h>
#include <unistd.h>

SingleInstance::SingleInstance(const QString &programFolder, QObject *parent)
    : QObject(parent)
{
    const QByteArray folder = QDir(programFolder).canonicalPath().toUtf8();
    const QByteArray hash
        = QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16);
    m_serverName = QStringLiteral("framewarden-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
    m_lock = std::make_unique<QLockFile>(
        QDir::tempPath() + QLatin1Char('/') + m_serverName + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    if (!m_lock->tryLock(0)) {
        // A lock left by a process that died is taken over.
        if (m_lock->error() != QLockFile::LockFailedError || !m_lock->removeStaleLockFile()
            || !m_lock->tryLock(0))
            return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName))
        return true; // still the only instance; later starts just cannot reach us
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

namespace {

// The socket's file is private to the user already; the peer's credentials
// are checked as well, so no other account can send commands.
bool fromSameUser(const QLocalSocket &socket)
{
    ucred peer {};
    socklen_t length = sizeof(peer);
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
        && peer.uid == getuid();
}

} // namespace

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!fromSameUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(4096).trimmed();
                emit commandReceived(line);
                const QPointer<QLocalSocket> alive(socket);
                QByteArray answer = m_answerer ? m_answerer(line) : QByteArray("OK");
                if (!alive)
                    return; // gone while the command ran
                answer.replace('\n', ' ');
                socket->write(answer + '\n');
                socket->flush();
            }
            if (socket->bytesAvailable() > 4096)
                socket->abort(); // not a command line
        });
    }
}

QByteArray SingleInstance::send(const QByteArray &command, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return {};
    socket.write(command + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return {};
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(timeoutMs))
            return {};
    return socket.readLine().trimmed();
}
