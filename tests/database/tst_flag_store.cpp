/*
 * Checks that a catalogue table stored as separate parts (data, flags, pictures) still reads and
 * writes as one table through plain SQL and through the cursor. The first test mixes SQL
 * statements with cursor edits and compares the `rows` listing and the part tables' row counts
 * after each step. The second blocks the split with a table already named V_Lib_Data, then drops
 * it and expects the next open to split with the same keys and values. The third builds a file
 * from the shipped tables and expects opening it to add fields.
 */
#include "CatalogueFixture.h"
#include "database/Catalogue.h"
#include "database/FlagStore.h"
#include "database/PictureStore.h"
#include "database/Statement.h"

#include <QTest>

namespace {

// Returns the first column of the first row, or -1 when the query yields no row, so a missing row
// cannot be mistaken for a count of 0.
qint64 scalar(Database &db, const QString &sql)
{
    Statement st(db, sql);
    return st.step() ? st.integer(0) : -1;
}

// "key|ID|Cat|Status|Status1|Descp" of every record, in key order.
QStringList rows(Database &db)
{
    // rowid is selected by name because the view does not list it among its fields. Each record
    // becomes six values joined by '|', with NULL written as "-". For example, key 50, ID B and
    // Cat " INBOX" with nothing else set gives "50|B| INBOX|-|-|-".
    Statement st(db, "SELECT rowid, ID, Cat, Status, Status1, Descp FROM V_Lib ORDER BY rowid");
    QStringList out;
    while (st.step()) {
        QStringList row;
        for (int i = 0; i < 6; ++i)
            row << (st.isNull(i) ? QStringLiteral("-") : st.text(i));
        out << row.join('|');
    }
    return out;
}

} // namespace

class TestFlagStore : public QObject {
    Q_OBJECT
private slots:
    void plainSqlAndTheCursorWriteBothParts();
    void aSplitThatCannotBeDoneKeepsTheTableAndIsRetried();
    void aSplitFileGainsMissingFields();
};

void TestFlagStore::plainSqlAndTheCursorWriteBothParts()
{
    CatalogueFixture fx;
    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    Database &db = catalogue.EDB();
    // The fixture's file is already split when opened, and the key is reachable only as rowid, not
    // as a listed field.
    QVERIFY(FlagStore::keptApart(db, "V_Lib"));
    QVERIFY(!db.fieldNames("V_Lib").contains("rowid", Qt::CaseInsensitive));

    // The doubled quote stores Cat as Tom's. No rowid is given, so this first record gets key 1.
    QVERIFY(db.exec("INSERT INTO V_Lib (ID, Cat, Status, Descp) VALUES ('A', 'Tom''s', 1, 'a')"));
    // The explicit key 50 leaves a gap. The cursor's insert below then takes 51, one past the
    // highest key.
    QVERIFY(db.exec("INSERT INTO V_Lib (rowid, ID, Cat) VALUES (50, 'B', ' INBOX')"));
    Cursor &v = catalogue.KT_VLIB();
    v.setFilter({});
    QVERIFY(v.refresh());
    v.append();
    v.setValue("ID", "C");
    v.setValue("Cat", " INBOX");
    v.setValue("Status1", true);
    v.setValue("MinFrame", QByteArray("frame"));
    // One post sets fields that live in different parts: ID and Cat in the data, Status1 in the
    // flags, and MinFrame in the picture store.
    QVERIFY2(v.post(), qPrintable(v.errorText()));
    // The new record is current, and its key is what SQL reports.
    QCOMPARE(v.currentKey(), 51);
    QCOMPARE(scalar(db, "SELECT last_insert_rowid()"), 51);
    // C never set Status, so it reads NULL. Status1 set to true reads back as 1.
    QCOMPARE(
        rows(db), QStringList({ "1|A|Tom's|1|-|a", "50|B| INBOX|-|-|-", "51|C| INBOX|-|1|-" }));
    // Three records give three rows in each part table, including B, which was inserted with no
    // flag values.
    QCOMPARE(scalar(db, "SELECT count(*) FROM V_Lib_Data"), 3);
    QCOMPARE(scalar(db, "SELECT count(*) FROM V_Lib_Flags"), 3);

    // Flags and data change together or alone; unchanged parts stay.
    QVERIFY(db.exec("UPDATE V_Lib SET Status1 = 1, Descp = 'b' WHERE ID = 'B'"));
    QVERIFY(db.exec("UPDATE V_Lib SET Cat = 'Trips' WHERE rowid = 1"));
    QVERIFY(v.locate("ID", "C"));
    v.edit();
    v.setValue("Descp", "c");
    QVERIFY(v.post());
    QCOMPARE(
        rows(db), QStringList({ "1|A|Trips|1|-|a", "50|B| INBOX|-|1|b", "51|C| INBOX|-|1|c" }));
    QVERIFY(v.locate("ID", "C"));
    // An edit of Descp alone left the stored picture bytes untouched.
    QCOMPARE(v.value("MinFrame").toByteArray(), QByteArray("frame"));

    // Whichever way a record goes, its flags and picture go with it.
    QVERIFY(db.exec("DELETE FROM V_Lib WHERE ID = 'A'"));
    QVERIFY(v.locate("ID", "C"));
    QVERIFY(v.remove());
    // A was deleted by SQL and C through the cursor. Only B remains, with one flags row. No
    // picture rows remain, because C's went with it and B never had one.
    QCOMPARE(rows(db), QStringList({ "50|B| INBOX|-|1|b" }));
    QCOMPARE(scalar(db, "SELECT count(*) FROM V_Lib_Flags"), 1);
    QCOMPARE(scalar(db, "SELECT count(*) FROM V_Lib_MinFrame"), 0);

    // Compaction keeps each record's parts together.
    QVERIFY(db.exec("INSERT INTO V_Lib (ID, Cat) VALUES ('D', 'x')"));
    QVERIFY(db.exec("DELETE FROM V_Lib WHERE ID = 'B'"));
    QVERIFY(db.compact());
    QCOMPARE(rows(db), QStringList({ "51|D|x|-|-|-" }));
}

void TestFlagStore::aSplitThatCannotBeDoneKeepsTheTableAndIsRetried()
{
    CatalogueFixture fx;
    // Starts from the whole-table format. A takes key 1 and B key 2; A is deleted and C takes 3.
    // The split must keep this gap.
    QVERIFY(fx.replaceDataFile(CatalogueSchema::upgradedDataTables()));
    QVERIFY(fx.exec(fx.dataFile(),
        "INSERT INTO V_Lib (ID, Cat, Status, Status1, Descp, MinFrame) VALUES "
        "('A', ' INBOX', 1, 0, 'a', x'01'), ('B', 'Trips', 0, 1, NULL, NULL);"
        "DELETE FROM V_Lib WHERE ID = 'A';"
        "INSERT INTO V_Lib (ID, Cat, Status) VALUES ('C', ' INBOX', 1);"
        // Something of that name in the way.
        "CREATE TABLE V_Lib_Data (x)"));
    const QStringList before { "2|B|Trips|0|1|-", "3|C| INBOX|1|-|-" };
    {
        Catalogue catalogue;
        QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
        Database &db = catalogue.EDB();
        // Only V_Lib stays whole. I_Lib is split and V_Lib's pictures are moved anyway, so one
        // blocked table does not stop the other steps.
        QVERIFY(!FlagStore::keptApart(db, "V_Lib"));
        QVERIFY(FlagStore::keptApart(db, "I_Lib"));
        QVERIFY(PictureStore::keptApart(db, { "V_Lib", "MinFrame" }));
        QCOMPARE(rows(db), before);
        // The scratch cursor still opens on the unsplit table, so the catalogue is usable.
        QVERIFY(catalogue.KT_VLIB().isOpen());
        // The blocker is dropped while this catalogue is still open. Leaving the scope closes it,
        // and the next open retries the split.
        QVERIFY(db.exec("DROP TABLE V_Lib_Data"));
    }
    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    QVERIFY(FlagStore::keptApart(catalogue.EDB(), "V_Lib"));
    // The retried split keeps keys 2 and 3 and every value.
    QCOMPARE(rows(catalogue.EDB()), before);
}

void TestFlagStore::aSplitFileGainsMissingFields()
{
    CatalogueFixture fx;
    // The fixture's file is removed first so that createFile starts from nothing and writes the
    // shipped layout.
    QFile::remove(fx.dataFile());
    QString error;
    QVERIFY2(CatalogueSchema::createFile(
                 fx.dataFile(), fx.password(), CatalogueSchema::shippedDataTables(), &error),
        qPrintable(error));
    QVERIFY(fx.exec(fx.dataFile(), "INSERT INTO V_Lib (ID, Cat, Status) VALUES ('A', 'x', 1)"));
    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    Database &db = catalogue.EDB();
    // The fields from the fourteenth onward must be these five, in this order, after opening.
    QCOMPARE(db.fieldNames("V_Lib").mid(13),
        QStringList({ "Remark", "DRIVE", "DRIVETYPE", "VOL", "DISCSN" }));
    QCOMPARE(rows(db), QStringList({ "1|A|x|1|-|-" }));
    QVERIFY(db.exec("UPDATE V_Lib SET DRIVETYPE = 3, Status = 0 WHERE ID = 'A'"));
    QVERIFY(db.exec("INSERT INTO V_Lib (ID, Cat, DRIVE) VALUES ('B', 'y', 'C:')"));
    // DRIVETYPE is stored in the data part, where plain SQL can read it directly.
    QCOMPARE(scalar(db, "SELECT DRIVETYPE FROM V_Lib_Data WHERE ID = 'A'"), 3);
    // The view's new fields take writes and the existing fields keep their values. A's Status
    // changed to 0, and B, which set only DRIVE, reads NULL flags.
    QCOMPARE(rows(db), QStringList({ "1|A|x|0|-|-", "2|B|y|-|-|-" }));
}

QTEST_GUILESS_MAIN(TestFlagStore)
#include "tst_flag_store.moc"
