#include "TestProgramFolder.h"
#include "core/SingleInstance.h"

#include <QSignalSpy>
#include <QtConcurrent>
#include <QtTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void secondStartReachesTheFirst()
    {
        TestProgramFolder folder(false);
        SingleInstance first(folder.path());
        QCOMPARE(first.acquire(), SingleInstance::Start::Owner);
        QSignalSpy commands(&first, &SingleInstance::commandReceived);

        SingleInstance second(folder.path());
        QCOMPARE(second.acquire(), SingleInstance::Start::OtherRunning);
        // The second start talks from another thread while this one serves.
        QFuture<QByteArray> answer
            = QtConcurrent::run([&second] { return second.send("RAISE", 5000); });
        QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), 10000);
        QCOMPARE(answer.result(), QByteArray("OK"));
        QCOMPARE(commands.size(), 1);
        QCOMPARE(commands.at(0).at(0).toByteArray(), QByteArray("RAISE"));

        // Another program folder is another instance.
        TestProgramFolder other(false);
        SingleInstance elsewhere(other.path());
        QCOMPARE(elsewhere.acquire(), SingleInstance::Start::Owner);
    }

    // A holder killed outright frees the folder at once, even before anyone
    // has collected its exit (it is still in the process table then, so its
    // number alone would say it still runs).
    void killedHolderFreesTheFolderAtOnce()
    {
        TestProgramFolder folder(false);
        const QByteArray lockPath = QFile::encodeName(SingleInstance(folder.path()).lockPath());
        int ready[2];
        QVERIFY(pipe(ready) == 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Only plain system calls between fork and the kill.
            const int fd = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            const char ok = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
            (void)!write(ready[1], &ok, 1);
            for (;;)
                pause();
        }
        close(ready[1]);
        char ok = 0;
        QCOMPARE(read(ready[0], &ok, 1), ssize_t(1));
        close(ready[0]);
        QCOMPARE(ok, '1');
        {
            SingleInstance blocked(folder.path());
            QCOMPARE(blocked.acquire(), SingleInstance::Start::OtherRunning);
        }
        QCOMPARE(kill(child, SIGKILL), 0);
        // Dead but not yet collected.
        const auto isZombie = [child] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
            return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
        };
        QTRY_VERIFY(isZombie());
        SingleInstance next(folder.path());
        QCOMPARE(next.acquire(), SingleInstance::Start::Owner);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
    }

    void nobodyListeningAnswersEmpty()
    {
        TestProgramFolder folder(false);
        SingleInstance lone(folder.path());
        QCOMPARE(lone.send("RAISE", 500), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
