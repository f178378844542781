/*
 * Tests opening the catalogue from a data folder. An earlier DATA.DAT gains only its missing
 * fields and keeps its records. A missing file gives MSG0002, and a damaged file or a wrong
 * password gives MSG0001. Password.txt is removed, files opened ahead on another thread are taken
 * over, and System.dat is read. Each test damages only its own fixture copy.
 */
#include "CatalogueFixture.h"
#include "database/Catalogue.h"
#include "database/Statement.h"
#include "database/SystemInfoFile.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <thread>

namespace {

// Joins the CREATE text of every schema object, ordered by name, so two schemas can be compared as
// one string.
QString schemaText(Database &db)
{
    QStringList parts;
    Statement st(db, QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name"));
    while (st.step())
        parts << st.text(0);
    return parts.join(QLatin1Char('\n'));
}

} // namespace

class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    void upgradeAddsExactlyTheMissingFieldsAndKeepsRecords();
    void scheduleWithChannelGainsTheOtherTwo();
    void missingFileGivesMsg0002_data();
    void missingFileGivesMsg0002();
    void badFileGivesMsg0001_data();
    void badFileGivesMsg0001();
    void passwordFileIsDeleted();
    void filesOpenedAheadAreTakenOverOnlyWhenTheyMatch();
    void systemFile();
};

void TestCatalogue::upgradeAddsExactlyTheMissingFieldsAndKeepsRecords()
{
    CatalogueFixture fx;
    {
        // The shipped file has nothing to upgrade.
        Database db;
        QVERIFY(db.open(fx.dataFile(), fx.password()));
        // A current file has 18, 17, 15 and 12 fields in these tables; opening it directly with
        // Database changes nothing.
        QCOMPARE(db.fieldNames("V_Lib").size(), 18);
        QCOMPARE(db.fieldNames("I_Lib").size(), 17);
        QCOMPARE(db.fieldNames("V_Favorites").size(), 15);
        QCOMPARE(db.fieldNames("Schedule").size(), 12);
    }
    // A DATA.DAT as earlier versions wrote it.
    QVERIFY(fx.replaceDataFile(CatalogueSchema::shippedDataTables()));
    // The doubled quote in the SQL stores Tom's, which must read back unchanged after the upgrade.
    QVERIFY(fx.exec(fx.dataFile(),
        "INSERT INTO V_Lib (ID, Cat, File, Status) VALUES "
        "('CAP20080605142110', ' INBOX', '/v/a.avi', 1), ('VCR', 'Tom''s', 'VCR: 1', 0)"));
    {
        Database db;
        QVERIFY(db.open(fx.dataFile(), fx.password()));
        // The earlier file has 14 V_Lib fields, four fewer than the current 18.
        QCOMPARE(db.fieldNames("V_Lib").size(), 14);
    }
    Catalogue catalogue;
    QSignalSpy opened(&catalogue, &Catalogue::opened);
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    QCOMPARE(opened.size(), 1);

    const QStringList vlib = catalogue.EDB().fieldNames("V_Lib");
    QCOMPARE(vlib.size(), 18);
    // The four new fields come after the 14 existing ones, in this order.
    QCOMPARE(vlib.mid(14), QStringList({ "DRIVE", "DRIVETYPE", "VOL", "DISCSN" }));
    QCOMPARE(catalogue.EDB().fieldNames("I_Lib").size(), 17);
    QCOMPARE(catalogue.EDB().fieldNames("V_Favorites").size(), 15);
    QCOMPARE(catalogue.EDB().fieldNames("Schedule").size(), 12);

    Cursor &v = catalogue.KT_VLIB();
    QVERIFY(v.isOpen());
    QCOMPARE(v.recordCount(), 2);
    QVERIFY(v.locate("ID", "VCR"));
    QCOMPARE(v.value("Cat").toString(), QString("Tom's"));
    // After the upgrade, old records read 0 from DRIVETYPE and an empty DRIVE.
    QCOMPARE(v.value("DRIVETYPE").toLongLong(), 0);
    QCOMPARE(v.value("DRIVE").toString(), QString());
    QVERIFY(catalogue.KT_SCH().isOpen());
    QCOMPARE(catalogue.KT_SCH().indexName(), QString("1"));

    // Reopening the upgraded file must leave the schema text identical, so a second open adds
    // nothing.
    const QString before = schemaText(catalogue.EDB());
    catalogue.close();
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    QCOMPARE(schemaText(catalogue.EDB()), before);
    QCOMPARE(catalogue.KT_VLIB().recordCount(), 2);
}

void TestCatalogue::scheduleWithChannelGainsTheOtherTwo()
{
    CatalogueFixture fx;
    // An earlier Schedule that already has Channel gains only VideoInput and AudioInput, reaching
    // 12 fields, and keeps the Channel value 7.
    QList<TableDef> tables = CatalogueSchema::shippedDataTables();
    for (TableDef &t : tables)
        if (t.name == "Schedule")
            t.fields.append(FieldDef { "Channel", "INTEGER" });
    QVERIFY(fx.replaceDataFile(tables));
    QVERIFY(
        fx.exec(fx.dataFile(), "INSERT INTO Schedule (aDate, aTime, Channel) VALUES (1, 2, 7)"));

    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    const QStringList fields = catalogue.EDB().fieldNames("Schedule");
    QCOMPARE(fields.size(), 12);
    QCOMPARE(fields.mid(9), QStringList({ "Channel", "VideoInput", "AudioInput" }));
    Cursor &sch = catalogue.KT_SCH();
    QCOMPARE(sch.recordCount(), 1);
    QCOMPARE(sch.value("Channel").toLongLong(), 7);
}

void TestCatalogue::missingFileGivesMsg0002_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("IO.DAT") << "IO.DAT";
    QTest::newRow("DATA.DAT") << "DATA.DAT";
    QTest::newRow("SYSSNT.DAT") << "SYSSNT.DAT";
}

void TestCatalogue::missingFileGivesMsg0002()
{
    QFETCH(QString, missing);
    CatalogueFixture fx;
    QVERIFY(QFile::remove(fx.file(missing)));
    Catalogue catalogue;
    QSignalSpy opened(&catalogue, &Catalogue::opened);
    // The open must fail without creating the removed file again, leave IO.DAT closed and emit no
    // opened signal.
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString("MSG0002"));
    QVERIFY(!catalogue.isOpen());
    QVERIFY(!catalogue.EDB_IO().isOpen());
    QCOMPARE(opened.size(), 0);
    QVERIFY(!QFile::exists(fx.file(missing)));
}

void TestCatalogue::badFileGivesMsg0001_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("wrong password") << "password";
    QTest::newRow("garbage") << "garbage";
    QTest::newRow("text file") << "text";
    QTest::newRow("empty") << "empty";
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("torn page") << "torn";
    QTest::newRow("IO.DAT garbage") << "io";
    QTest::newRow("table lacks a field") << "field";
    QTest::newRow("table missing") << "table";
}

void TestCatalogue::badFileGivesMsg0001()
{
    QFETCH(QString, damage);
    CatalogueFixture fx;
    // Enough records that the file spans many pages.
    QVERIFY(fx.exec(fx.dataFile(),
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<400) "
        "INSERT INTO V_Lib (ID, Cat, File, MinFrame) "
        "SELECT 'CAP'||i, ' INBOX', '/v/'||i, randomblob(300) FROM n"));
    QString password = fx.password();
    QFile data(fx.dataFile());
    const qint64 size = data.size();
    if (damage == "password") {
        password += "x";
    } else if (damage == "garbage" || damage == "io") {
        QFile f(damage == "io" ? fx.file("IO.DAT") : fx.dataFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The formula (i * 7919) % 251 fills 20000 bytes the same way on every run. Opening
        // WriteOnly empties the file before the junk is written.
        QByteArray junk(20000, '\0');
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 7919) % 251);
        f.write(junk);
    } else if (damage == "text") {
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write("[GENERAL]\nThis is not a database\n");
        data.close();
    } else if (damage == "empty") {
        QVERIFY(data.resize(0));
    } else if (damage == "truncated") {
        // Cutting the file to a third of its size, or to 100 bytes short, leaves its last page
        // incomplete.
        QVERIFY(data.resize(size / 3));
    } else if (damage == "torn") {
        QVERIFY(data.resize(size - 100));
    } else if (damage == "field") {
        QList<TableDef> tables = CatalogueSchema::shippedDataTables();
        tables[0].fields.removeAt(1); // V_Lib without Cat
        QVERIFY(fx.replaceDataFile(tables));
    } else if (damage == "table") {
        // Only the first three shipped tables are written, so the file lacks at least one table.
        QVERIFY(fx.replaceDataFile(CatalogueSchema::shippedDataTables().mid(0, 3)));
    }
    Catalogue catalogue;
    QSignalSpy opened(&catalogue, &Catalogue::opened);
    // Every kind of damage gives the same MSG0001, a non-empty error text and no opened signal.
    QCOMPARE(catalogue.open(fx.dataFolder(), password), QString("MSG0001"));
    QVERIFY(!catalogue.isOpen());
    QVERIFY(!catalogue.errorText().isEmpty());
    QCOMPARE(opened.size(), 0);
}

void TestCatalogue::passwordFileIsDeleted()
{
    CatalogueFixture fx;
    Catalogue catalogue;
    // The same Catalogue opens twice without closing, and each open still deletes a newly written
    // Password.txt.
    for (int run = 0; run < 2; ++run) {
        QFile pw(fx.file("Password.txt"));
        QVERIFY(pw.open(QIODevice::WriteOnly));
        pw.write("secret");
        pw.close();
        QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
        QVERIFY(!QFile::exists(fx.file("Password.txt")));
    }
}

void TestCatalogue::filesOpenedAheadAreTakenOverOnlyWhenTheyMatch()
{
    CatalogueFixture fx;
    // Opened on another thread, as the main window does while it starts.
    std::shared_ptr<CatalogueFiles> ahead;
    // The worker is joined before its result is used, so the files cross threads only after the
    // other thread is done. Its path has no trailing '/' and must still match dataFolder().
    std::thread worker(
        [&] { ahead = CatalogueFiles::open(fx.programFolder() + "Data", fx.password()); });
    worker.join();
    QVERIFY(ahead->matches(fx.dataFolder(), fx.password()));

    // Another key never gets the files opened with the right one.
    Catalogue wrongKey;
    // A wrong password fails with MSG0001 even when matching files are handed in, and those files
    // stay open for the next caller.
    QCOMPARE(wrongKey.open(fx.dataFolder(), fx.password() + "x", ahead.get()), QString("MSG0001"));
    QVERIFY(ahead->data().isOpen() && ahead->io().isOpen());

    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password(), ahead.get()), QString());
    QVERIFY(!ahead->data().isOpen() && !ahead->io().isOpen()); // taken over
    QVERIFY(catalogue.KT_VLIB().open());

    // Files that could not be opened are left to the catalogue, which reports.
    const auto unusable = CatalogueFiles::open(fx.dataFolder(), fx.password() + "x");
    QVERIFY(!unusable->matches(fx.dataFolder(), fx.password() + "x"));
    Catalogue again;
    // The unusable files are ignored, and the catalogue opens the folder itself with the right
    // password.
    QCOMPARE(again.open(fx.dataFolder(), fx.password(), unusable.get()), QString());
}

void TestCatalogue::systemFile()
{
    CatalogueFixture fx;
    SystemInfoFile ok;
    QCOMPARE(ok.open(fx.programFolder(), fx.password()), QString());
    // System.dat sits in the program folder, not in Data; its Product value is read back.
    QCOMPARE(ok.value("Product"), QString("Framewarden"));

    SystemInfoFile wrong;
    QCOMPARE(wrong.open(fx.programFolder(), "not the password"), QString("MSG0001"));
    QVERIFY(!wrong.isOpen());

    QVERIFY(QFile::remove(fx.programFolder() + "System.dat"));
    SystemInfoFile missing;
    // A missing System.dat gives MSG0001, while a missing catalogue file gives MSG0002.
    QCOMPARE(missing.open(fx.programFolder(), fx.password()), QString("MSG0001"));
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
