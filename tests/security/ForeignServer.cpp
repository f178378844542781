/*
 * Runs a second copy of the test program as a local-socket server that prints each line it
 * receives to standard output. start() relaunches the current executable with "--foreign-server
 * PATH UID MODE", so main() must call runIfAsked() before anything else for the child to enter
 * serve() instead of the tests. serve() can switch to another uid, listens on the path and prints
 * LISTENING. It then answers every line with a forged OK, or in trickle mode writes one byte every
 * 300 ms. The parent collects the child's output in m_output, and the destructor kills the child.
 */
#include "ForeignServer.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

namespace {

int serve(const QString &path, uint uid, ForeignServer::Mode mode)
{
    // setgid must come before setuid, because a process that has left root can no longer change
    // its group; uid 0 keeps the current identity.
    if (uid != 0 && (setgid(uid) != 0 || setuid(uid) != 0))
        return 3;
    QLocalServer server;
    // World access lets a client running under a different uid connect.
    server.setSocketOptions(QLocalServer::WorldAccessOption);
    // Clears any leftover socket file at the path, which would otherwise make listen() fail.
    QLocalServer::removeServer(path);
    if (!server.listen(path))
        return 4;
    // start() waits for this marker; the flush is needed because output to a pipe is buffered.
    std::printf("LISTENING\n");
    std::fflush(stdout);
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&server, mode] {
        while (QLocalSocket *s = server.nextPendingConnection()) {
            if (mode == ForeignServer::Mode::Trickle) {
                // The timer is parented to the socket, so it dies with it; "x" never ends a line,
                // so a client waiting for a whole answer never gets one.
                auto *timer = new QTimer(s);
                QObject::connect(timer, &QTimer::timeout, s, [s] { s->write("x"); });
                timer->start(300);
            }
            QObject::connect(s, &QLocalSocket::readyRead, s, [s, mode] {
                while (s->canReadLine()) {
                    const QByteArray line = s->readLine().trimmed();
                    std::printf("GOT %s\n", line.constData());
                    std::fflush(stdout);
                    if (mode == ForeignServer::Mode::Answer)
                        s->write("OK forged\n");
                }
            });
        }
    });
    return QCoreApplication::exec();
}

} // namespace

bool ForeignServer::runIfAsked(int argc, char *argv[], int *exitCode)
{
    if (argc != 5 || qstrcmp(argv[1], "--foreign-server") != 0)
        return false;
    QCoreApplication app(argc, argv);
    *exitCode = serve(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toUInt(),
        qstrcmp(argv[4], "trickle") == 0 ? Mode::Trickle : Mode::Answer);
    return true;
}

bool ForeignServer::start(const QString &socketPath, uint uid, Mode mode)
{
    m_process.setProgram(QCoreApplication::applicationFilePath());
    m_process.setArguments({ QStringLiteral("--foreign-server"), socketPath, QString::number(uid),
        mode == Mode::Trickle ? QStringLiteral("trickle") : QStringLiteral("answer") });
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return false;
    // The marker may arrive split across several reads, so output accumulates; each wait is
    // bounded to 5 seconds.
    while (!m_output.contains("LISTENING\n")) {
        if (!m_process.waitForReadyRead(5000))
            return false;
        m_output += m_process.readAllStandardOutput();
    }
    return true;
}

QByteArray ForeignServer::heard()
{
    // The short wait lets recent "GOT" lines arrive; the result is everything since start,
    // LISTENING included.
    m_process.waitForReadyRead(200);
    m_output += m_process.readAllStandardOutput();
    return m_output;
}

ForeignServer::~ForeignServer()
{
    // kill() is needed because the child stays in its event loop until it is ended.
    m_process.kill();
    m_process.waitForFinished(5000);
}
