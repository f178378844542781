/*
 * Keeps one running program per program folder by pairing a lock file with a local socket in a
 * per-user private folder. The constructor picks that folder and derives both names from a hash of
 * the program folder. acquire then either takes the lock and listens, or reports that another
 * process holds it; a later start uses send to pass one line to the owner. The owner checks each
 * connecting peer's uid, hands accepted sockets to InstanceConnection with the configured limits,
 * and answers through handle.
 */
#include "core/SingleInstance.h"

#include "core/FileLock.h"
#include "core/InstanceConnection.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

QByteArray folderHash(const QString &programFolder)
{
    // canonicalPath resolves links and "..", so two spellings of one folder share one socket. The
    // first 16 hex digits (64 bits) of the SHA-1 keep the name short.
    const QByteArray folder = QDir(programFolder).canonicalPath().toUtf8();
    return QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16);
}

// A folder only this user can use: a real folder (not a link), ours, and
// closed to everybody else.
bool isPrivateFolder(const QByteArray &path, QString *why)
{
    struct stat st { };
    // lstat does not follow links, so a symbolic link to a folder fails the S_ISDIR test below.
    if (lstat(path.constData(), &st) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *why = QStringLiteral("it is not a folder");
        return false;
    }
    if (st.st_uid != getuid()) {
        *why = QStringLiteral("it belongs to another user");
        return false;
    }
    // 077 covers every group and other bit: 0700 passes, while 0755 leaves 055 and is refused.
    if ((st.st_mode & 077) != 0) {
        *why = QStringLiteral("other users can use it");
        return false;
    }
    return true;
}

// The user's cache folder ($XDG_CACHE_HOME, else ~/.cache), made if missing.
QString cacheHome()
{
    QString base = QFile::decodeName(qgetenv("XDG_CACHE_HOME"));
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    QDir().mkpath(base);
    return base;
}

// Makes `folder` 0700 if it is missing and returns it if it is ours alone;
// else an empty name and the reason.
QString ownFolder(const QString &folder, QString *error)
{
    const QByteArray path = QFile::encodeName(folder);
    // EEXIST is accepted here. An existing folder, even one another user made, is then judged by
    // isPrivateFolder, so a name someone planted first is refused rather than reused.
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("cannot make %1: %2")
                     .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    QString why;
    if (!isPrivateFolder(path, &why)) {
        *error = QStringLiteral("cannot use %1: %2").arg(folder, why);
        return {};
    }
    return folder;
}

// The uid of the process at the other end of a connected socket.
bool peerUid(const QLocalSocket &socket, uid_t *uid)
{
    ucred peer {};
    socklen_t length = sizeof(peer);
    const auto fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return false;
    *uid = peer.uid;
    return true;
}

} // namespace

QString SingleInstance::runtimeDirectory(QString *error)
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    QString why;
    // $XDG_RUNTIME_DIR is used only when it passes the same owner, type and mode checks as the
    // fallback folders.
    if (!xdg.isEmpty() && isPrivateFolder(xdg, &why))
        return QFile::decodeName(xdg);

    // No usable run-time folder: one of ours in the temporary folder. A name
    // someone else made first is never used; then a folder in our own cache
    // folder, where nobody else can make names.
    const QString name = QStringLiteral("framewarden-%1").arg(getuid());
    QString tempWhy;
    const QString inTemp = ownFolder(QDir::tempPath() + QLatin1Char('/') + name, &tempWhy);
    if (!inTemp.isEmpty())
        return inTemp;
    QString cacheWhy;
    const QString inCache = ownFolder(cacheHome() + QLatin1Char('/') + name, &cacheWhy);
    if (!inCache.isEmpty())
        return inCache;
    *error = tempWhy + QStringLiteral("; ") + cacheWhy;
    return {};
}

QString SingleInstance::legacyName(const QString &programFolder)
{
    return QDir::tempPath()
        + QStringLiteral("/framewarden-%1-%2")
              .arg(getuid())
              .arg(QString::fromLatin1(folderHash(programFolder)));
}

SingleInstance::SingleInstance(const QString &programFolder, QObject *parent)
    : QObject(parent)
    , m_expectedUid(getuid())
{
    const QString dir = runtimeDirectory(&m_error);
    // On failure m_serverName stays empty and m_lock stays null. acquire and send test these and
    // report m_error.
    if (dir.isEmpty())
        return;
    const QString base
        = dir + QStringLiteral("/framewarden-") + QString::fromLatin1(folderHash(programFolder));
    m_serverName = base + QStringLiteral(".sock");
    m_lockPath = base + QStringLiteral(".lock");
    m_lock = std::make_unique<FileLock>(m_lockPath);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Start SingleInstance::acquire()
{
    if (!m_lock)
        return Start::Failed; // m_error says why
    switch (m_lock->tryLock()) {
    case FileLock::Result::Locked:
        break;
    case FileLock::Result::Held:
        return Start::OtherRunning;
    case FileLock::Result::Failed:
        m_error = m_lock->errorText();
        return Start::Failed;
    }
    m_server = new QLocalServer(this);
    // UserAccessOption makes the socket file usable by its owner only, on top of the private
    // folder.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(m_limits.maxConnections);
    // We hold the lock, so a socket left in our private folder is stale.
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName)) {
        m_error
            = QStringLiteral("cannot listen on %1: %2").arg(m_serverName, m_server->errorString());
        // The server is dropped and the lock released, so a failed start does not block the next
        // one.
        delete m_server;
        m_server = nullptr;
        m_lock->unlock();
        return Start::Failed;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return Start::Owner;
}

QByteArray SingleInstance::handle(const QByteArray &line)
{
    // The signal goes out before the answer is made, so listeners see each accepted line even when
    // an answerer is set.
    emit commandReceived(line);
    return m_answerer ? m_answerer(line) : QByteArray("OK");
}

void SingleInstance::onNewConnection()
{
    // Every pending socket is drained in one call, since one newConnection may stand for several.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        uid_t uid = 0;
        // The socket's file is private already; the peer's credentials are
        // checked as well, so no other account can send commands.
        if (!peerUid(*socket, &uid) || uid != getuid()
            || m_connections >= m_limits.maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The count rises here and falls only on the connection's finished signal, so rejected
        // sockets never change it.
        ++m_connections;
        const InstanceConnection::Bounds bounds { m_limits.maxLineBytes, m_limits.idleMs,
            m_limits.maxUnreadAnswerBytes };
        auto *connection = new InstanceConnection(
            socket, bounds, [this](const QByteArray &line) { return handle(line); }, this);
        connect(connection, &InstanceConnection::finished, this, [this] { --m_connections; });
    }
}

QByteArray SingleInstance::send(const QByteArray &command, int timeoutMs)
{
    if (m_serverName.isEmpty())
        return {}; // m_error says why
    // One deadline covers connecting, writing and reading, so each wait gets only what remains of
    // timeoutMs.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) {
        m_error = QStringLiteral("no running program answers");
        return {};
    }
    uid_t uid = 0;
    // The server's uid is checked before anything is written, so a command never reaches a
    // listener run by another account.
    if (!peerUid(socket, &uid) || uid != m_expectedUid) {
        socket.abort();
        m_error = QStringLiteral("the program listening on %1 runs as another user; nothing "
                                 "was sent to it")
                      .arg(m_serverName);
        return {};
    }
    socket.write(command + '\n');
    const auto timedOut = [&] {
        m_error = QStringLiteral("the running program did not answer within %1 seconds")
                      .arg((timeoutMs + 999) / 1000);
        return QByteArray();
    };
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return timedOut();
    while (!socket.canReadLine()) {
        // More than 4096 bytes without a newline cannot be an answer line, so reading stops.
        if (socket.bytesAvailable() > 4096) {
            m_error = QStringLiteral("the running program gave an answer that is too long");
            return {};
        }
        // A failed wait counts as a timeout while the deadline has passed or the socket is still
        // connected; otherwise the peer has hung up.
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return deadline.hasExpired() || socket.state() == QLocalSocket::ConnectedState
                ? timedOut()
                : (m_error = QStringLiteral("the running program closed the connection"),
                    QByteArray());
    }
    m_error.clear();
    // The read is bounded, and trimmed() drops the line's newline.
    return socket.readLine(4097).trimmed();
}
