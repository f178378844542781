#include "ForeignServer.h"
#include "TestProgramFolder.h"
#include "core/SingleInstance.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Points the run-time folder (and the temporary folder, the fallback's home)
// at private folders of this test.
struct RuntimePlaces {
    QTemporaryDir runtime;
    QTemporaryDir temp;
    QTemporaryDir cache;
    RuntimePlaces()
    {
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    }
    ~RuntimePlaces()
    {
        qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv("TMPDIR");
        qunsetenv("XDG_CACHE_HOME");
    }
};

QByteArray sendFromThread(SingleInstance &client, const QByteArray &line, int timeoutMs)
{
    QFuture<QByteArray> answer
        = QtConcurrent::run([&client, line, timeoutMs] { return client.send(line, timeoutMs); });
    // This thread keeps serving while the client waits.
    QDeadlineTimer limit(timeoutMs + 5000);
    while (!answer.isFinished() && !limit.hasExpired())
        QTest::qWait(20);
    return answer.isFinished() ? answer.result() : QByteArray("(still waiting)");
}

mode_t modeOf(const QString &path)
{
    struct stat st { };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

class TestSecurityInstance : public QObject {
    Q_OBJECT

private slots:
    void lockAndSocketLiveInThePrivateRuntimeFolder()
    {
        RuntimePlaces places;
        TestProgramFolder folder(false);
        SingleInstance first(folder.path());
        QCOMPARE(first.acquire(), SingleInstance::Start::Owner);
        QCOMPARE(QFileInfo(first.serverName()).path(), places.runtime.path());
        QCOMPARE(QFileInfo(first.lockPath()).path(), places.runtime.path());
        SingleInstance second(folder.path());
        QCOMPARE(second.acquire(), SingleInstance::Start::OtherRunning);
        QCOMPARE(sendFromThread(second, "RAISE", 3000), QByteArray("OK"));
    }

    // The old places in the shared temporary folder: another user's stale
    // lock and listening socket there neither block the start nor receive
    // the commands.
    void staleLockAndForeignSocketInTheOldPlacesAreIgnored()
    {
        RuntimePlaces places;
        TestProgramFolder folder(false);
        const QString legacy = SingleInstance::legacyName(folder.path());
        QFile lock(legacy + ".lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("1\nsomeone\nelsewhere\n");
        lock.close();
        ForeignServer other;
        QVERIFY(other.start(legacy));

        SingleInstance first(folder.path());
        QCOMPARE(first.acquire(), SingleInstance::Start::Owner);
        QSignalSpy commands(&first, &SingleInstance::commandReceived);
        SingleInstance later(folder.path());
        QCOMPARE(later.acquire(), SingleInstance::Start::OtherRunning);
        QCOMPARE(sendFromThread(later, "STATUS", 3000), QByteArray("OK"));
        QCOMPARE(commands.size(), 1);
        QVERIFY(!other.heard().contains("GOT"));
    }

    // Without a usable $XDG_RUNTIME_DIR our own folder is made 0700 in the
    // temporary folder; when someone else took that name first, in our cache
    // folder. A start that can use neither fails with both reasons.
    void fallbackFolderMustBeOurs()
    {
        RuntimePlaces places;
        qunsetenv("XDG_RUNTIME_DIR");
        TestProgramFolder folder(false);
        const QString own = places.temp.path() + QStringLiteral("/framewarden-%1").arg(getuid());
        {
            SingleInstance instance(folder.path());
            QCOMPARE(instance.acquire(), SingleInstance::Start::Owner);
            QCOMPARE(QFileInfo(instance.serverName()).path(), own);
            QCOMPARE(modeOf(own), mode_t(0700));
        }
        QVERIFY(QDir(own).removeRecursively());

        // A name someone else made first in the temporary folder (a link,
        // a folder open to others, another user's folder) is not used: the
        // start goes on in our own cache folder.
        const QString inCache
            = places.cache.path() + QStringLiteral("/framewarden-%1").arg(getuid());
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), own));
        {
            SingleInstance linked(folder.path());
            QCOMPARE(linked.acquire(), SingleInstance::Start::Owner);
            QCOMPARE(QFileInfo(linked.serverName()).path(), inCache);
            QCOMPARE(modeOf(inCache), mode_t(0700));
            QVERIFY(QDir(elsewhere.path()).isEmpty());
        }
        QVERIFY(QFile::remove(own));
        QVERIFY(QDir().mkdir(own));
        ::chmod(QFile::encodeName(own).constData(), 0777);
        {
            SingleInstance open(folder.path());
            QCOMPARE(open.acquire(), SingleInstance::Start::Owner);
            QCOMPARE(QFileInfo(open.serverName()).path(), inCache);
        }
        if (getuid() == 0) {
            QCOMPARE(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
            ::chmod(QFile::encodeName(own).constData(), 0700);
            SingleInstance foreign(folder.path());
            QCOMPARE(foreign.acquire(), SingleInstance::Start::Owner);
            QCOMPARE(QFileInfo(foreign.serverName()).path(), inCache);
        }

        // With both places spoilt the start fails and names them; it is
        // never taken for "already running".
        QVERIFY(QDir(inCache).removeRecursively());
        QVERIFY(QFile::link(elsewhere.path(), inCache));
        SingleInstance spoilt(folder.path());
        QCOMPARE(spoilt.acquire(), SingleInstance::Start::Failed);
        QVERIFY2(spoilt.errorText().contains(own) && spoilt.errorText().contains(inCache),
            qPrintable(spoilt.errorText()));
        QVERIFY(spoilt.errorText().contains("other users")
            || spoilt.errorText().contains("another user"));

        // A run-time folder open to others is not used either.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(places.runtime.path()));
        ::chmod(QFile::encodeName(places.runtime.path()).constData(), 0777);
        QString error;
        QVERIFY(SingleInstance::runtimeDirectory(&error) != places.runtime.path());
    }

    // The client looks at who runs the server before sending anything.
    void serverOfAnotherUserIsRefused()
    {
        RuntimePlaces places;
        TestProgramFolder folder(false);
        SingleInstance first(folder.path());
        QCOMPARE(first.acquire(), SingleInstance::Start::Owner);
        QSignalSpy commands(&first, &SingleInstance::commandReceived);
        SingleInstance client(folder.path());
        client.setExpectedPeerUid(getuid() + 1);
        QCOMPARE(sendFromThread(client, "STOP", 3000), QByteArray());
        QVERIFY(client.errorText().contains("another user"));
        QTest::qWait(100);
        QCOMPARE(commands.size(), 0);
    }

    // A real server of another uid in our socket's place (only root can
    // make one here).
    void realForeignServerIsRefused()
    {
        if (getuid() != 0)
            QSKIP("needs root to run a server as another user");
        QTemporaryDir shared; // in the shared temporary folder, open to the other user
        ::chmod(QFile::encodeName(shared.path()).constData(), 0777);
        RuntimePlaces places;
        TestProgramFolder folder(false);
        ForeignServer other;
        QVERIFY(other.start(shared.filePath("s"), 65534));
        SingleInstance client(folder.path());
        QVERIFY(QFile::rename(shared.filePath("s"), client.serverName()));
        QCOMPARE(client.send("STATUS", 3000), QByteArray());
        QVERIFY(client.errorText().contains("another user"));
        QVERIFY(!other.heard().contains("GOT"));
    }

    // A server that trickles bytes without ever ending its answer does not
    // keep the client beyond its time.
    void everyWaitIsBounded()
    {
        RuntimePlaces places;
        TestProgramFolder folder(false);
        SingleInstance client(folder.path());
        ForeignServer trickler;
        QVERIFY(trickler.start(client.serverName(), 0, ForeignServer::Mode::Trickle));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(client.send("STATUS", 1500), QByteArray());
        QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(client.errorText().contains("did not answer within 2 seconds"));

        QTemporaryDir none;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(none.path()));
        ::chmod(QFile::encodeName(none.path()).constData(), 0700);
        SingleInstance lone(folder.path());
        QCOMPARE(lone.send("RAISE", 500), QByteArray());
        QVERIFY(!lone.errorText().isEmpty());
    }

    // Over-long lines are refused whole; connections are capped; idle and
    // non-reading clients are dropped.
    void channelIsBounded()
    {
        RuntimePlaces places;
        TestProgramFolder folder(false);
        SingleInstance server(folder.path());
        SingleInstance::Limits limits;
        limits.maxConnections = 3;
        limits.idleMs = 1000;
        server.setLimits(limits);
        QCOMPARE(server.acquire(), SingleInstance::Start::Owner);
        QSignalSpy commands(&server, &SingleInstance::commandReceived);

        QLocalSocket longLine;
        longLine.connectToServer(server.serverName());
        QVERIFY(longLine.waitForConnected(2000));
        longLine.write(QByteArray(5000, 'A') + "STOP\n");
        QTRY_VERIFY(longLine.canReadLine());
        QVERIFY(longLine.readLine().startsWith("ERROR"));
        QTRY_COMPARE(longLine.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(commands.size(), 0);

        // Idle clients beyond the cap are closed at once, the others later.
        QList<QLocalSocket *> idle;
        for (int i = 0; i < 6; ++i) {
            idle << new QLocalSocket(this);
            idle.last()->connectToServer(server.serverName());
        }
        QTRY_COMPARE(
            std::count_if(idle.begin(), idle.end(),
                [](QLocalSocket *s) { return s->state() != QLocalSocket::ConnectedState; }),
            3);
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(idle.begin(), idle.end(),
                [](QLocalSocket *s) { return s->state() == QLocalSocket::UnconnectedState; }),
            3000);
        qDeleteAll(idle);

        // A client that sends commands and never reads the answers (a raw
        // socket: a Qt socket would read them into its buffer anyway).
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(server.serverName());
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        QByteArray many;
        for (int i = 0; i < 1000; ++i)
            many += "RAISE\n";
        bool dropped = false;
        QDeadlineTimer limit(30000);
        while (!dropped && !limit.hasExpired()) {
            const ssize_t sent = ::send(fd, many.constData(), size_t(many.size()), MSG_NOSIGNAL);
            dropped = sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
            QTest::qWait(sent < 0 ? 20 : 0);
        }
        ::close(fd);
        QVERIFY(dropped);
        // After all that the channel still serves.
        SingleInstance client(folder.path());
        QCOMPARE(sendFromThread(client, "RAISE", 3000), QByteArray("OK"));
    }
};

int main(int argc, char *argv[])
{
    int code = 0;
    if (ForeignServer::runIfAsked(argc, argv, &code))
        return code;
    QCoreApplication app(argc, argv);
    TestSecurityInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_security_instance.moc"
