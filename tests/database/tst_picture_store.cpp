/*
 * Checks that picture bytes are moved out of V_Lib.MinFrame and I_Lib.Thumbnail into store tables,
 * and that each picture stays tied to its record. A large earlier-format file is written with a
 * known pattern, and the helpers rebuild the expected keys, flags and pictures, so whole lists can
 * be compared. The first test upgrades that file and runs bulk flag and category updates. The
 * second follows one picture per record through edits, deletes and compaction. The third caps the
 * file size so the move fails, then expects the next open without the cap to do it.
 */
#include "CatalogueFixture.h"
#include "database/Catalogue.h"
#include "database/FlagStore.h"
#include "database/PictureStore.h"
#include "database/Statement.h"
#include "library/LibraryTable.h"

#include <QCryptographicHash>
#include <QTest>

namespace {

// The two picture fields moved into store tables: a table and field name pair each.
const PictureStore::Field kFrame { QStringLiteral("V_Lib"), QStringLiteral("MinFrame") };
const PictureStore::Field kThumb { QStringLiteral("I_Lib"), QStringLiteral("Thumbnail") };

// A picture of its own for every record: bytes that differ in length and
// content, as encoded thumbnails do.
QByteArray pictureOf(int i)
{
    // 32 bytes of SHA-256 over the decimal number, repeated 1 + i % 7 times. For example, i = 3
    // gives 128 bytes and i = 7 gives 32.
    QByteArray bytes = QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha256);
    return bytes.repeated(1 + i % 7);
}

// Fills an earlier-format DATA.DAT: records 0..n-1 with their own pictures,
// except every 50th (none) and record 1 (an empty one); every third ticked,
// every fifth marked, and alternately in two categories.
bool writeEarlierFile(const CatalogueFixture &fx, int videos, int pictures)
{
    // Starts from the shipped, pre-split table layout.
    if (!fx.replaceDataFile(CatalogueSchema::shippedDataTables()))
        return false;
    Database db;
    // One transaction for every insert. An early false return skips COMMIT.
    if (!db.open(fx.dataFile(), fx.password()) || !db.exec("BEGIN"))
        return false;
    // Shared by both tables. For example, i = 0 gives R0, "Trips->Rome", a NULL picture and both
    // flags true, while i = 1 gives R1, " INBOX", empty bytes and both flags false.
    const auto fill = [&](const QString &sql, int count) {
        Statement st(db, sql);
        for (int i = 0; i < count; ++i) {
            st.reset();
            st.bind(1, QStringLiteral("R%1").arg(i));
            st.bind(2, i % 2 ? QStringLiteral(" INBOX") : QStringLiteral("Trips->Rome"));
            st.bind(3,
                i % 50 == 0  ? QVariant()
                    : i == 1 ? QVariant(QByteArray(""))
                             : QVariant(pictureOf(i)));
            st.bind(4, i % 3 == 0);
            st.bind(5, i % 5 == 0);
            if (!st.run())
                return false;
        }
        return true;
    };
    // Short-circuits, so COMMIT runs only if both fills succeed.
    return fill("INSERT INTO V_Lib (ID, Cat, MinFrame, Status, Status1) VALUES (?, ?, ?, ?, ?)",
               videos)
        && fill("INSERT INTO I_Lib (ID, Cat, Thumbnail, Status, Status1) VALUES (?, ?, ?, ?, ?)",
            pictures)
        && db.exec("COMMIT");
}

// Every record's key, ID and flags as plain SQL reads them, in key order.
QList<QVariantList> records(Database &db, const QString &table)
{
    Statement st(db,
        QStringLiteral("SELECT rowid, ID, Cat, Status, Status1 FROM %1 ORDER BY rowid").arg(table));
    QList<QVariantList> out;
    while (st.step())
        out << QVariantList { st.integer(0), st.text(1), st.text(2), st.integer(3), st.integer(4) };
    return out;
}

QList<QVariantList> expectedRecords(int count)
{
    QList<QVariantList> out;
    for (int i = 0; i < count; ++i)
        out << QVariantList { qint64(i + 1), QStringLiteral("R%1").arg(i),
            i % 2 ? QStringLiteral(" INBOX") : QStringLiteral("Trips->Rome"), qint64(i % 3 == 0),
            qint64(i % 5 == 0) };
    return out;
}

// Every record's picture as the program reads it, in record order.
QList<QVariant> readPictures(Database &db, const PictureStore::Field &f)
{
    // The picture is read through LibraryTable's SQL for the field, not the raw column, which
    // after the move holds keys rather than bytes.
    LibraryTable table(db, f.table);
    Statement st(db,
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
            .arg(table.columnSql(f.field), Database::quoted(f.table)));
    QList<QVariant> out;
    while (st.step())
        out << (st.isNull(0) ? QVariant() : QVariant(st.blob(0)));
    return out;
}

QList<QVariant> expectedPictures(int count)
{
    QList<QVariant> out;
    for (int i = 0; i < count; ++i)
        out << (i % 50 == 0 ? QVariant()
                : i == 1    ? QVariant(QByteArray(""))
                            : QVariant(pictureOf(i)));
    return out;
}

qint64 scalar(Database &db, const QString &sql)
{
    Statement st(db, sql);
    return st.step() ? st.integer(0) : -1;
}

qint64 storeRows(Database &db, const PictureStore::Field &f)
{
    // Counts the rows of the store table that PictureStore names for the field.
    return scalar(
        db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(PictureStore::storeTable(f)));
}

} // namespace

class TestPictureStore : public QObject {
    Q_OBJECT
private slots:
    void earlierFileKeepsEveryPictureThroughTheUpgradeAndTicks();
    void picturesFollowTheirRecords();
    void aFullDiskLeavesPicturesInTheirRecords();
};

void TestPictureStore::earlierFileKeepsEveryPictureThroughTheUpgradeAndTicks()
{
    CatalogueFixture fx;
    // 100000 records are written so the upgrade works on a large file.
    const int videos = 100000, pictures = 3000;
    QVERIFY(writeEarlierFile(fx, videos, pictures));
    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    Database &db = catalogue.EDB();
    QVERIFY(PictureStore::keptApart(db, kFrame));
    QVERIFY(PictureStore::keptApart(db, kThumb));
    // Flags apart too, every record keeping its key and values.
    for (const QString &table : { QStringLiteral("V_Lib"), QStringLiteral("I_Lib") })
        QVERIFY(FlagStore::keptApart(db, table));
    QCOMPARE(scalar(db, "SELECT count(*) FROM V_Lib_Flags"), videos);
    const QList<QVariantList> expectedVideos = expectedRecords(videos);
    QVERIFY(records(db, "V_Lib") == expectedVideos);
    QVERIFY(records(db, "I_Lib") == expectedRecords(pictures));
    QStringList fieldOrder;
    const QList<TableDef> tables = CatalogueSchema::upgradedDataTables();
    for (const FieldDef &field : tables.first().fields)
        fieldOrder << field.name;
    // After the upgrade the view lists the fields in the order of the first upgraded table
    // definition.
    QCOMPARE(db.fieldNames("V_Lib"), fieldOrder);
    // Records hold keys now, not bytes.
    QCOMPARE(scalar(db, "SELECT count(*) FROM V_Lib WHERE typeof(MinFrame) = 'blob'"), 0);
    // 100000 - 100000 / 50 = 98000. Only NULL pictures get no store row, so record 1's empty
    // picture is stored.
    QCOMPARE(storeRows(db, kFrame), videos - videos / 50);
    // The category indexes went with the whole tables: the narrow flags
    // tables are read whole instead.
    QCOMPARE(scalar(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index'"), 1);

    const QList<QVariant> expected = expectedPictures(videos);
    QVERIFY(readPictures(db, kFrame) == expected);
    QVERIFY(readPictures(db, kThumb) == expectedPictures(pictures));
    // The cursor starts on R0, whose NULL picture reads as empty bytes.
    QCOMPARE(catalogue.KT_VLIB().value("MinFrame").toByteArray(), QByteArray());
    QVERIFY(catalogue.KT_VLIB().locate("ID", "R3"));
    QCOMPARE(catalogue.KT_VLIB().value("MinFrame").toByteArray(), pictureOf(3));

    // Ticking and unticking every item, and search marks on some, leave every
    // picture as it was.
    LibraryTable table(db, "V_Lib");
    // An empty filter selects every record.
    QVERIFY(table.update({}, false, { { "Status", true } }));
    QCOMPARE(table.count(Filter::equal("Status", "true"), false), videos);
    QList<qint64> some;
    // Keys 1, 4, 7 and so on up to 100000, which is 33334 keys.
    for (qint64 key = 1; key <= videos; key += 3)
        some << key;
    QVERIFY(table.update({}, false, { { "Status1", false } }));
    QCOMPARE(table.count(Filter::equal("Status1", "true"), false), 0);
    QVERIFY(table.updateKeys(some, { { "Status1", true } }));
    QCOMPARE(table.count(Filter::equal("Status1", "true"), false), int(some.size()));
    QVERIFY(table.update({}, false, { { "Status", false }, { "Status1", false } }));
    QCOMPARE(table.count(Filter::equal("Status", "true"), false), 0);
    QCOMPARE(table.count(Filter::equal("Status1", "true"), false), 0);
    QVERIFY(readPictures(db, kFrame) == expected);
    // Moving a category's items there and back, and ticking them by a
    // filter on a field of the record's data.
    QVERIFY(table.moveSubtree("Trips", "Moved"));
    QCOMPARE(table.count(Filter::equal("Cat", "Moved->Rome"), false), videos / 2);
    QVERIFY(table.moveSubtree("Moved", "Trips"));
    // The filter is on ID, which lives in the data part, while the change is to a flag.
    QVERIFY(table.update(Filter::equal("ID", "R3"), false, { { "Status", true } }));
    QCOMPARE(table.count(Filter::equal("Status", "true"), false), 1);
    QVERIFY(table.update({}, false, { { "Status", false } }));
    // After the ticks are cleared, every record expects Status and Status1 of 0.
    QList<QVariantList> unticked = expectedVideos;
    for (QVariantList &r : unticked)
        r[3] = r[4] = qint64(0);
    QVERIFY(records(db, "V_Lib") == unticked);
    QVERIFY(readPictures(db, kFrame) == expected);

    // The move happens once.
    catalogue.close();
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    // The store count is unchanged after reopening, so the second open did not move the pictures
    // again.
    QCOMPARE(storeRows(catalogue.EDB(), kFrame), videos - videos / 50);
    QVERIFY(readPictures(catalogue.EDB(), kFrame) == expected);
    QVERIFY(records(catalogue.EDB(), "V_Lib") == unticked);
}

void TestPictureStore::picturesFollowTheirRecords()
{
    CatalogueFixture fx;
    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    Database &db = catalogue.EDB();
    Cursor &v = catalogue.KT_VLIB();
    v.setFilter({});
    QVERIFY(v.refresh());
    // A freshly opened fixture starts with an empty store.
    QCOMPARE(storeRows(db, kFrame), 0);

    for (int i = 0; i < 3; ++i) {
        v.append();
        v.setValue("ID", QStringLiteral("V%1").arg(i));
        v.setValue("MinFrame", pictureOf(i + 1));
        QVERIFY2(v.post(), qPrintable(v.errorText()));
    }
    QCOMPARE(storeRows(db, kFrame), 3);
    QVERIFY(v.locate("ID", "V1"));
    QCOMPARE(v.value("MinFrame").toByteArray(), pictureOf(2));

    // A new picture replaces the old one; an edit of other fields keeps it.
    v.edit();
    // Replacing the picture keeps the store at one row per record, which the count of 3 below
    // confirms.
    v.setValue("MinFrame", pictureOf(10));
    QVERIFY(v.post());
    v.edit();
    v.setValue("Descp", "renamed");
    QVERIFY(v.post());
    QVERIFY(v.locate("ID", "V1"));
    QCOMPARE(v.value("MinFrame").toByteArray(), pictureOf(10));
    QCOMPARE(storeRows(db, kFrame), 3);
    // No picture: the stored one goes.
    v.edit();
    // Setting the picture to NULL deletes its store row, leaving 2.
    v.setValue("MinFrame", QVariant());
    QVERIFY(v.post());
    QCOMPARE(storeRows(db, kFrame), 2);
    // setAll on the picture field is refused.
    QVERIFY(!v.setAll("MinFrame", pictureOf(1)));

    // Deleting a record, one way or the other, deletes its picture.
    QVERIFY(v.locate("ID", "V0"));
    QVERIFY(v.remove());
    QCOMPARE(storeRows(db, kFrame), 1);
    QVERIFY(v.locate("ID", "V2"));
    LibraryTable table(db, "V_Lib");
    // Writing a picture by key through LibraryTable is refused too. Removing by key deletes the
    // picture along with the record.
    QVERIFY(!table.updateKeys({ v.currentKey() }, { { "MinFrame", pictureOf(1) } }));
    QVERIFY(table.removeKeys({ v.currentKey() }));
    QCOMPARE(storeRows(db, kFrame), 0);
    // The record was removed outside the cursor, so the cursor is refreshed before it is used
    // again.
    QVERIFY(v.refresh());

    // Compacting the file keeps every record with its picture.
    for (int i = 0; i < 4; ++i) {
        v.append();
        v.setValue("ID", QStringLiteral("W%1").arg(i));
        v.setValue("MinFrame", pictureOf(20 + i));
        QVERIFY(v.post());
    }
    QVERIFY(v.locate("ID", "W1"));
    QVERIFY(v.remove());
    // W1's picture is gone, and compaction must keep W0, W2 and W3 matched to their own bytes.
    QVERIFY(db.compact());
    QVERIFY(v.refresh());
    for (int i : { 0, 2, 3 }) {
        QVERIFY(v.locate("ID", QStringLiteral("W%1").arg(i)));
        QCOMPARE(v.value("MinFrame").toByteArray(), pictureOf(20 + i));
    }
}

void TestPictureStore::aFullDiskLeavesPicturesInTheirRecords()
{
    CatalogueFixture fx;
    const int videos = 3000;
    // 3000 videos and only 10 pictures, so the move of MinFrame is the large one.
    QVERIFY(writeEarlierFile(fx, videos, 10));
    const QList<QVariant> expected = expectedPictures(videos);
    {
        // The move needs room for a second copy of every picture.
        FileSizeLimit limit(QFileInfo(fx.dataFile()).size() + 64 * 1024);
        Catalogue catalogue;
        QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
        QVERIFY(!PictureStore::keptApart(catalogue.EDB(), kFrame));
        QVERIFY(readPictures(catalogue.EDB(), kFrame) == expected);
        QVERIFY(catalogue.KT_VLIB().locate("ID", "R3"));
        QCOMPARE(catalogue.KT_VLIB().value("MinFrame").toByteArray(), pictureOf(3));
    }
    // Outside the block the limit is lifted, and this open completes the move.
    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    QVERIFY(PictureStore::keptApart(catalogue.EDB(), kFrame));
    QVERIFY(readPictures(catalogue.EDB(), kFrame) == expected);
}

QTEST_GUILESS_MAIN(TestPictureStore)
#include "tst_picture_store.moc"
