/*
 * Exercises DatabaseMaintenance and file compaction against a catalogue opened from a fixture. The
 * integrity check is expected to drop records whose file is missing, depending on DRIVETYPE and on
 * VCR entries. Compaction must reopen the catalogue's cursors with their filters, and must leave
 * the data intact when a FileSizeLimit makes it fail. The last test forks a child that keeps
 * rewriting one field of every record, kills it at a random moment, and checks that the file is
 * consistent and holds a single generation.
 */
#include "CatalogueFixture.h"
#include "database/Catalogue.h"
#include "database/DatabaseMaintenance.h"
#include "database/Statement.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

class TestMaintenance : public QObject {
    Q_OBJECT
private slots:
    void integrityCheckByDriveType();
    void compactionKeepsPageFilters();
    void compactionOnFullDiskLosesNothing();
    void killedBulkUpdateLeavesConsistentFile();
};

void TestMaintenance::integrityCheckByDriveType()
{
    CatalogueFixture fx;
    QTemporaryDir media;
    const QString present = media.filePath("here.avi");
    // Only the "present" file is created, empty. The "gone" path never exists.
    QFile(present).open(QIODevice::WriteOnly);
    const QString gone = media.filePath("gone.avi");
    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    Database &db = catalogue.EDB();
    // Values bind in the order ID, File, DRIVETYPE.
    Statement v(db, "INSERT INTO V_Lib (ID, File, DRIVETYPE) VALUES (?, ?, ?)");
    // Expected removals: fixed (3), unknown (0) and NULL drive types whose file is gone, which
    // makes 3. Removable, network, CD and RAM types (2, 4, 5, 6) stay even when the file is
    // missing. Both VCR entries stay, including the one pointing at a missing file on a fixed
    // drive. That leaves 7 of 10.
    const QList<QVariantList> videos = {
        { "fixed-gone", gone, 3 },
        { "unknown-gone", gone, 0 },
        { "null-gone", gone, QVariant() },
        { "removable-gone", gone, 2 },
        { "network-gone", gone, 4 },
        { "cd-gone", gone, 5 },
        { "ram-gone", gone, 6 },
        { "VCR", "VCR: 00:00:10-00:00:20", 99 },
        { "VCR", gone, 3 },
        { "fixed-present", present, 3 },
    };
    for (const QVariantList &row : videos) {
        // The statement is reused, so it is reset before each new set of bindings.
        v.reset();
        v.bindAll(row);
        QVERIFY(v.run());
    }
    // Pictures follow the same rule: p1 (gone, fixed) goes, p2 (gone, removable) stays, and p3
    // exists. That gives 1 removed and 2 left.
    QVERIFY(db.exec(QString("INSERT INTO I_Lib (ID, File, DRIVETYPE) VALUES "
                            "('p1', '%1', 3), ('p2', '%1', 2), ('p3', '%2', 3)")
                        .arg(gone, present)));
    // Favorites carry no DRIVETYPE. f1 goes because its file is missing, and f2 stays.
    QVERIFY(db.exec(QString("INSERT INTO V_Favorites (ID, File) VALUES ('f1', '%1'), ('f2', '%2')")
                        .arg(gone, present)));

    DatabaseMaintenance maintenance(catalogue);
    QVERIFY(maintenance.openCursors());
    QCOMPARE(maintenance.ETv().recordCount(), 10);
    const DatabaseMaintenance::Removed first = maintenance.checkIntegrity();
    QCOMPARE(first.videos, 3);
    QCOMPARE(first.pictures, 1);
    QCOMPARE(first.favorites, 1);
    QCOMPARE(maintenance.ETv().recordCount(), 7);
    QStringList kept;
    Cursor &etv = maintenance.ETv();
    for (etv.first(); !etv.eof(); etv.next())
        kept << etv.value("ID").toString();
    // The surviving records keep their insertion order.
    QCOMPARE(kept,
        QStringList({ "removable-gone", "network-gone", "cd-gone", "ram-gone", "VCR", "VCR",
            "fixed-present" }));
    QCOMPARE(maintenance.ETi().recordCount(), 2);
    QCOMPARE(maintenance.ETf().recordCount(), 1);

    // A second check finds nothing left to remove.
    const DatabaseMaintenance::Removed second = maintenance.checkIntegrity();
    QCOMPARE(second.videos + second.pictures + second.favorites, 0);
}

void TestMaintenance::compactionKeepsPageFilters()
{
    CatalogueFixture fx;
    // Two hundred videos, each with 8000 random bytes. Odd i gets "Tom's->Party" and even i gets "
    // INBOX", so deleting the INBOX half leaves space for compaction to reclaim.
    QVERIFY(fx.exec(fx.dataFile(),
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<200) "
        "INSERT INTO V_Lib (ID, Cat, MinFrame) SELECT 'V'||i, CASE WHEN i%2 THEN "
        "'Tom''s->Party' ELSE ' INBOX' END, randomblob(8000) FROM n"));
    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    Cursor &page = catalogue.KT_VLIB();
    // With partial match, "Tom's" matches the 100 "Tom's->Party" records.
    page.setFilter(Filter::equal("Cat", "Tom's"));
    page.setPartialMatch(true);
    QVERIFY(page.refresh());
    QCOMPARE(page.recordCount(), 100);
    Cursor &inbox = catalogue.KT_ILIB();
    inbox.setFilter(Filter::equal("Cat", " INBOX"));
    QVERIFY(inbox.refresh());
    QVERIFY(catalogue.EDB().exec("DELETE FROM V_Lib WHERE Cat = ' INBOX'"));

    DatabaseMaintenance maintenance(catalogue);
    QVERIFY(maintenance.openCursors());
    const qint64 before = maintenance.dataFileSize();
    const DatabaseMaintenance::CompactResult result = maintenance.compact();
    QVERIFY(result.ok);
    // A successful compaction reports message key MSG0078.
    QCOMPARE(result.messageKey, QString("MSG0078"));
    QVERIFY(maintenance.dataFileSize() < before);
    QVERIFY(catalogue.isOpen());
    QVERIFY(page.isOpen());
    // After compaction the cursors are open again with their earlier filter and partial-match
    // setting. KT_SCH uses index "1".
    QCOMPARE(page.filter(), Filter::equal("Cat", "Tom's"));
    QVERIFY(page.partialMatch());
    QCOMPARE(page.recordCount(), 100);
    QCOMPARE(inbox.filter(), Filter::equal("Cat", " INBOX"));
    QVERIFY(catalogue.KT_SCH().isOpen());
    QCOMPARE(catalogue.KT_SCH().indexName(), QString("1"));
    QVERIFY(maintenance.ETv().isOpen());
    QCOMPARE(maintenance.ETv().recordCount(), 100);
}

void TestMaintenance::compactionOnFullDiskLosesNothing()
{
    CatalogueFixture fx;
    QVERIFY(fx.exec(fx.dataFile(),
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<100) "
        "INSERT INTO V_Lib (ID, MinFrame) SELECT 'V'||i, randomblob(5000) FROM n"));
    QVERIFY(fx.exec(fx.dataFile(), "DELETE FROM V_Lib WHERE rowid % 2 = 0"));
    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    DatabaseMaintenance maintenance(catalogue);
    QVERIFY(maintenance.openCursors());
    DatabaseMaintenance::CompactResult result;
    {
        // The size cap applies only inside this block, so compaction runs under a cap of 100000
        // bytes and the checks after it run without one.
        FileSizeLimit limit(100000);
        result = maintenance.compact();
    }
    QVERIFY(!result.ok);
    // A failure has no message key but does carry readable text.
    QVERIFY(result.messageKey.isEmpty());
    QVERIFY(!result.text.trimmed().isEmpty());
    QVERIFY(catalogue.isOpen());
    // The catalogue is still open, with all 50 records, and SQLite's integrity check passes.
    QCOMPARE(catalogue.KT_VLIB().recordCount(), 50);
    Statement check(catalogue.EDB(), "PRAGMA integrity_check");
    QVERIFY(check.step());
    QCOMPARE(check.text(0), QString("ok"));
}

void TestMaintenance::killedBulkUpdateLeavesConsistentFile()
{
    CatalogueFixture fx;
    // 3000 records all start with Descp '0'.
    QVERIFY(fx.exec(fx.dataFile(),
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
        "INSERT INTO V_Lib (ID, Cat, Descp, MinFrame) "
        "SELECT 'V'||i, ' INBOX', '0', randomblob(500) FROM n"));
    // Each round starts from whatever the previous killed child left in the file.
    for (int round = 0; round < 6; ++round) {
        int ready[2];
        QVERIFY(pipe(ready) == 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        // Child branch. It never returns to the test. It ends through _exit, which skips the
        // forked test process's exit handlers. Codes 3 to 5 tell apart the open, update and pipe
        // failures.
        if (child == 0) {
            // Bulk updates, each one transaction, until killed.
            close(ready[0]);
            Catalogue catalogue;
            if (!catalogue.open(fx.dataFolder(), fx.password()).isEmpty())
                _exit(3);
            Cursor &page = catalogue.KT_VLIB();
            for (int generation = 1;; ++generation) {
                // Each generation writes its number into every record's Descp.
                if (!page.setAll("Descp", QString::number(generation)))
                    _exit(4);
                // The byte is written only after generation 1 returns, so by the time the parent
                // reads it at least one full update has finished.
                if (generation == 1 && write(ready[1], "1", 1) != 1)
                    _exit(5);
            }
        }
        close(ready[1]);
        // Kill at a random moment once the updates are running.
        pollfd wait { ready[0], POLLIN, 0 };
        // Waits up to 20 seconds for the child's first byte.
        QCOMPARE(poll(&wait, 1, 20000), 1);
        close(ready[0]);
        // The kill lands 0 to 199 ms later, at some point inside a later generation.
        QTest::qSleep(QRandomGenerator::global()->bounded(200));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // The child must have died from the signal, not by exiting with one of its own codes.
        QVERIFY(WIFSIGNALED(status));

        Database db;
        // Reopened with a plain Database rather than a Catalogue, so the file is checked as the
        // kill left it.
        QVERIFY2(db.open(fx.dataFile(), fx.password()), qPrintable(db.errorText()));
        Statement check(db, "PRAGMA integrity_check");
        QVERIFY(check.step());
        QCOMPARE(check.text(0), QString("ok"));
        Statement gens(db, "SELECT count(DISTINCT Descp), count(*), max(Descp) FROM V_Lib");
        QVERIFY(gens.step());
        // A single distinct Descp across all 3000 records means no generation was half applied. A
        // maximum other than "0" shows at least generation 1 was kept.
        QCOMPARE(gens.integer(0), 1);
        QCOMPARE(gens.integer(1), 3000);
        QVERIFY(gens.text(2) != "0");
    }
}

QTEST_GUILESS_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
