/*
 * Kills ten recordings in one program folder and then checks that one restart completes them. Even
 * trials record AVI and odd trials WMV, each killed 1000 to 5999 ms after its start, and each must
 * decode and lose at most 2000 ms. After the restart every row needs a length and the description
 * Captured Video File, and no file may still need an AVI index.
 */
#include "CrashTrial.h"
#include "TestProgramFolder.h"
#include "capture/engine/RecordingRepair.h"

#include <QRandomGenerator>
#include <QtTest>

// The program killed with SIGKILL while it records, AVI and WMV: each file
// plays up to within 2 s of the kill, and the next start completes every
// record.
class TestRecoveryCrash : public QObject {
    Q_OBJECT

private slots:
    void killedRecordingsAreRecovered()
    {
        TestProgramFolder folder;
        QVERIFY(folder.isValid());
        // Seeded from the global generator, so kill times differ between runs.
        QRandomGenerator rng(QRandomGenerator::global()->generate());
        QStringList files;
        qint64 worst = 0;
        for (int trial = 0; trial < 10; ++trial) {
            const bool wmv = trial % 2 == 1;
            const int killAfter = 1000 + int(rng.bounded(5000));
            CrashTrial crash(folder.path(), wmv);
            const CrashTrial::Result r = crash.run(killAfter);
            QVERIFY2(r.ok, qPrintable(r.error));
            QVERIFY2(r.lossMs() <= 2000,
                qPrintable(QStringLiteral("%1: recorded %2 ms, decodes to %3 ms")
                               .arg(r.file)
                               .arg(r.recordedMs)
                               .arg(r.decodedMs)));
            worst = std::max(worst, r.lossMs());
            files << r.file;
            // A new second for the next file name.
            QTest::qWait(1100);
        }
        qInfo("worst loss over 10 kills: %lld ms", static_cast<long long>(worst));

        QStringList lengths;
        QStringList descriptions;
        QString error;
        // The wmv flag plays no part here, because restartAndRecover writes no settings.
        QVERIFY2(
            CrashTrial(folder.path(), false).restartAndRecover(&lengths, &descriptions, &error),
            qPrintable(error));
        // The catalogue must hold exactly one row per killed recording.
        QCOMPARE(lengths.size(), files.size());
        for (int i = 0; i < lengths.size(); ++i) {
            QVERIFY2(!lengths[i].isEmpty(), qPrintable(descriptions[i]));
            QCOMPARE(descriptions[i], QStringLiteral("Captured Video File"));
        }
        for (const QString &file : std::as_const(files))
            QVERIFY2(!RecordingRepair::aviNeedsIndex(file), qPrintable(file));
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestRecoveryCrash)
#include "tst_recovery_crash.moc"
