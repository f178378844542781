#include "TestProgramFolder.h"
#include "core/SingleInstance.h"

#include <QSignalSpy>
#include <QtConcurrent>
#include <QtTest>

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

    void nobodyListeningAnswersEmpty()
    {
        TestProgramFolder folder(false);
        SingleInstance lone(folder.path());
        QCOMPARE(lone.send("RAISE", 500), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
