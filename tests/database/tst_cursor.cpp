/*
 * Exercises the filter text form and the catalogue's cursors against a fixture database. Filters
 * are parsed from their quoted text and written back, then applied to cursors that are opened,
 * navigated, edited and bulk-updated. Each test builds its own CatalogueFixture and writes rows,
 * either with a direct Database connection or through the fixture's exec. Only after that does it
 * open a Catalogue on the fixture folder, so the cursors see those rows. Filter and partial-match
 * changes are followed by an open or refresh before results are read. The model test wraps a
 * cursor in a CursorModel to check that thumbnails are decoded only for rows asked for.
 */
#include "CatalogueFixture.h"
#include "TestPictures.h"
#include "database/Catalogue.h"
#include "database/CursorModel.h"
#include "database/Statement.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

class TestCursor : public QObject {
    Q_OBJECT
private slots:
    void filterTextRoundTrip_data();
    void filterTextRoundTrip();
    void olderFilterTexts();
    void malformedFilterTexts();
    void valuesMatchLiterally_data();
    void valuesMatchLiterally();
    void navigationEditAndLeavingTheView();
    void bulkAssignmentAndSearchMarks();
    void scheduleOrderAndPendingTasks();
    void modelLoadsThumbnailsLazily();
};

void TestCursor::filterTextRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("terms");
    QTest::newRow("inbox") << "Cat=' INBOX'" << 1;
    QTest::newRow("selected") << "Cat='Holidays->2008' AND Status='true'" << 2;
    QTest::newRow("search") << "Status1='true'" << 1;
    QTest::newRow("pending") << "Status<>'DONE'" << 1;
    // An empty text parses to a filter with no terms and writes back unchanged.
    QTest::newRow("empty") << "" << 0;
    // Apostrophes inside a value are doubled, so 'Tom''s' is one term whose value is Tom's.
    QTest::newRow("apostrophe") << "Cat='Tom''s'" << 1;
    // The doubled quotes hide the first AND. The text splits into Cat equal to x' AND Status='true
    // and a second term, Status equal to true, which gives two terms.
    QTest::newRow("quote then AND") << "Cat='x'' AND Status=''true' AND Status='true'" << 2;
    // The value is rock followed by one apostrophe: the doubled pair comes first, then the closing
    // quote.
    QTest::newRow("trailing apostrophe") << "Cat='rock'''" << 1;
}

void TestCursor::filterTextRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(int, terms);
    const std::optional<Filter> f = Filter::parse(text);
    QVERIFY(f);
    QCOMPARE(f->terms().size(), terms);
    // toText must reproduce each input character for character, including single spaces around AND
    // and doubled apostrophes.
    QCOMPARE(f->toText(), text);
}

void TestCursor::olderFilterTexts()
{
    // Older settings files wrote apostrophes undoubled.
    const std::optional<Filter> f = Filter::parse("Cat='Tom's Party' AND Status='true'");
    QVERIFY(f);
    // The undoubled apostrophe stays inside the value, giving Tom's Party, while the following AND
    // still starts a second term.
    QCOMPARE(f->valueOf("Cat"), std::optional<QString>("Tom's Party"));
    QCOMPARE(f->valueOf("Status"), std::optional<QString>("true"));
    // Writing this filter back gives the doubled form, and parsing that text must yield an equal
    // filter.
    QCOMPARE(Filter::parse(f->toText()), f);
    // A built value that looks like a second term must survive toText and parse back as one value,
    // not as two terms.
    const Filter built = Filter::equal("Cat", "a' AND Status='true").andEqual("Status1", "true");
    QCOMPARE(Filter::parse(built.toText()), std::optional<Filter>(built));
}

void TestCursor::malformedFilterTexts()
{
    // Each text is rejected as a whole: an unquoted value, an unclosed quote, an OR with a bare
    // comparison, a missing field name, and a trailing AND with no term after it.
    for (const char *bad :
        { "Cat=INBOX", "Cat=' INBOX", "Cat=' INBOX' OR 1=1", "=' x'", "Cat=' INBOX' AND" })
        QVERIFY2(!Filter::parse(bad), bad);
}

void TestCursor::valuesMatchLiterally_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("apostrophe") << "Tom's" << false << QStringList { "Tom's" };
    // A value shaped like SQL must match only the row holding that exact text and must not widen
    // the result.
    QTest::newRow("injection") << "x' OR '1'='1" << false << QStringList { "x' OR '1'='1" };
    QTest::newRow("AND inside") << "A AND B" << false << QStringList { "A AND B" };
    // An exact match treats % as an ordinary character, so 50%_off stays out.
    QTest::newRow("percent exact") << "50%" << false << QStringList { "50%" };
    // In a prefix match % and _ are still literal. 50%_off matches because it starts with 50%, not
    // through a wildcard.
    QTest::newRow("percent prefix") << "50%" << true << QStringList { "50%", "50%_off" };
    // axb is in the table but must not match, so _ is not a single-character wildcard here.
    QTest::newRow("underscore") << "a_b" << true << QStringList { "a_b" };
    // Backslash is literal too: the prefix match takes the ->sub category and nothing is treated
    // as an escape.
    QTest::newRow("backslash") << "back\\slash" << true
                               << QStringList { "back\\slash", "back\\slash->sub" };
    // Matching is case-sensitive, so rock is in the table but not expected.
    QTest::newRow("case-sensitive exact") << "Rock" << false << QStringList { "Rock" };
    // Cafê differs only in its accent and must stay out.
    QTest::newRow("accented prefix") << "Café" << true << QStringList { "Café", "Café->Paris" };
    // The neighbouring emoji in the table must stay out of the prefix match.
    QTest::newRow("emoji prefix") << "\U0001F600" << true
                                  << QStringList { "\U0001F600", "\U0001F600 party" };
    // A prefix match is a plain string prefix, so Rockabilly matches as well as the Rock->
    // sub-category.
    QTest::newRow("prefix") << "Rock" << true << QStringList { "Rock", "Rock->Live", "Rockabilly" };
}

void TestCursor::valuesMatchLiterally()
{
    QFETCH(QString, category);
    QFETCH(bool, partial);
    QFETCH(QStringList, expected);
    CatalogueFixture fx;
    // Near misses sit beside each expected value (Tom''s, axb, rock, Cafê, a neighbouring emoji),
    // so any over-wide match shows up as an extra row.
    const QStringList cats = { "Tom's", "Tom''s", "x' OR '1'='1", "A AND B", "50%", "50%_off",
        "a_b", "axb", "back\\slash", "back\\slash->sub", "Rock", "rock", "Rock->Live", "Rockabilly",
        "Café", "Café->Paris", "Cafê", "\U0001F600", "\U0001F600 party", "\U0001F601" };
    {
        // The connection lives in its own block so it is closed before the Catalogue opens the
        // same file.
        Database db;
        QVERIFY(db.open(fx.dataFile(), fx.password()));
        Statement st(db, "INSERT INTO V_Lib (ID, Cat) VALUES (?, ?)");
        for (const QString &c : cats) {
            // reset lets the one prepared statement be bound and run again for each row. IDs are
            // kept unique by prefixing the category.
            st.reset();
            st.bindAll({ "ID-" + c, c });
            QVERIFY(st.run());
        }
    }
    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    Cursor &kt = catalogue.KT();
    kt.setTableName("V_Lib");
    // Through the text form as well, as a stored page filter would come back.
    const std::optional<Filter> f = Filter::parse(Filter::equal("Cat", category).toText());
    QVERIFY(f);
    kt.setFilter(*f);
    kt.setPartialMatch(partial);
    QVERIFY2(kt.open(), qPrintable(kt.errorText()));
    QStringList got;
    for (kt.first(); !kt.eof(); kt.next())
        got << kt.value("Cat").toString();
    QCOMPARE(got, expected);
    // Filtering the cursor used above leaves KT_VLIB unfiltered, so it still counts all 20
    // inserted rows.
    QCOMPARE(catalogue.KT_VLIB().recordCount(), cats.size());
}

void TestCursor::navigationEditAndLeavingTheView()
{
    CatalogueFixture fx;
    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    Cursor &v = catalogue.KT_VLIB();
    v.setFilter(Filter::equal("Cat", " INBOX"));
    // With the filter set and no matching rows yet, refresh succeeds and the cursor is both empty
    // and at eof.
    QVERIFY(v.refresh());
    QVERIFY(v.isEmpty());
    QVERIFY(v.eof());
    for (int i = 0; i < 3; ++i) {
        v.append();
        v.setValue("ID", QString("CAP%1").arg(i));
        v.setValue("Cat", " INBOX");
        v.setValue("Date", "06/05/2008");
        v.setValue("Time", "14:21:10");
        v.setValue("Status", "false");
        // post writes the appended record and, on failure, leaves errorText set for the message.
        QVERIFY2(v.post(), qPrintable(v.errorText()));
    }
    v.append();
    // OTHER is posted through the same filtered cursor but does not satisfy Cat=' INBOX'.
    v.setValue("ID", "OTHER");
    v.setValue("Cat", " GENERAL");
    QVERIFY(v.post());
    QCOMPARE(v.recordCount(), 3); // the GENERAL one is not in view

    v.first();
    QVERIFY(v.bof());
    QCOMPARE(v.value("ID").toString(), QString("CAP0"));
    // The date was set as 06/05/2008 and reads back as 5 June 2008, so the text form puts the
    // month first. The time and the false status also come back typed.
    QCOMPARE(v.value("Date").toDate(), QDate(2008, 6, 5));
    QCOMPARE(v.value("Time").toTime(), QTime(14, 21, 10));
    QCOMPARE(v.value("Status").toBool(), false);
    v.next();
    v.next();
    QVERIFY(!v.eof());
    v.next();
    // Moving past the last record sets eof but keeps CAP2 current, so prior then lands on CAP1.
    QVERIFY(v.eof());
    QCOMPARE(v.value("ID").toString(), QString("CAP2"));
    v.prior();
    QCOMPARE(v.value("ID").toString(), QString("CAP1"));

    QVERIFY(v.locate("ID", "CAP2"));
    // recNo counts from zero, so CAP2, the third record in view, is 2.
    QCOMPARE(v.recNo(), 2);
    // locate compares case-sensitively and only within the view. A failed locate leaves the
    // current record where it was, still 2.
    QVERIFY(!v.locate("ID", "cap2"));
    QVERIFY(!v.locate("ID", "OTHER")); // outside the view
    QCOMPARE(v.recNo(), 2);

    // Edited out of the view: the record leaves it and the next becomes current.
    QVERIFY(v.locate("ID", "CAP0"));
    v.edit();
    v.setValue("Cat", " RECYCLE BIN");
    QCOMPARE(v.value("Cat").toString(), QString(" RECYCLE BIN"));
    // After post the record no longer matches the filter, so the count drops from 3 to 2.
    QVERIFY(v.post());
    QCOMPARE(v.recordCount(), 2);
    QCOMPARE(v.value("ID").toString(), QString("CAP1"));

    // Delete-or-next loop over the whole view ends and removes what it should.
    for (v.first(); !v.eof();) {
        // remove moves to the following record itself, so the loop must not call next after it or
        // it would skip one.
        if (v.value("ID").toString() == "CAP2")
            QVERIFY(v.remove());
        else
            v.next();
    }
    // Only CAP1 is left in view: CAP0 moved to the recycle bin and CAP2 was removed.
    QCOMPARE(v.recordCount(), 1);

    // An empty filter shows the whole table: CAP0, CAP1 and OTHER.
    v.setFilter(Filter());
    QVERIFY(v.refresh());
    QCOMPARE(v.recordCount(), 3);
    QVERIFY(v.locate("ID", "CAP0"));
    QCOMPARE(v.value("Cat").toString(), QString(" RECYCLE BIN"));

    v.setFilter(Filter::equal("NoSuchField", "x"));
    // A filter on an unknown field makes refresh fail rather than return no rows, and the error
    // names the field.
    QVERIFY(!v.refresh());
    QVERIFY(v.errorText().contains("NoSuchField"));
}

void TestCursor::bulkAssignmentAndSearchMarks()
{
    CatalogueFixture fx;
    // The query creates rows P1 to P300. Every third i (3, 6 … 300) gets Trips and the other 200
    // get Trips->Rome. All start with Status 0 and Status1 1.
    QVERIFY(fx.exec(fx.dataFile(),
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300) "
        "INSERT INTO I_Lib (ID, Cat, Status, Status1) "
        "SELECT 'P'||i, CASE WHEN i%3=0 THEN 'Trips' ELSE 'Trips->Rome' END, 0, 1 "
        "FROM n"));
    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    Cursor &page = catalogue.KT_ILIB();
    page.setFilter(Filter::equal("Cat", "Trips"));
    page.setPartialMatch(true);
    QVERIFY(page.refresh());
    // The prefix match takes both categories, 300 rows; the exact match below keeps only the 100
    // Trips rows.
    QCOMPARE(page.recordCount(), 300);
    page.setPartialMatch(false);
    QVERIFY(page.refresh());
    QCOMPARE(page.recordCount(), 100);
    // setAll writes the value to every record in the current view, here only the 100 Trips rows.
    QVERIFY(page.setAll("Status", true));

    Cursor &kt = catalogue.KT();
    kt.setTableName("I_Lib");
    kt.setFilter(Filter::equal("Status", "true"));
    QVERIFY(kt.open());
    // Rows set to true are found through the text value 'true', so only the 100 updated rows
    // count.
    QCOMPARE(kt.recordCount(), 100);
    // The cursor is closed, given its new filter, then opened again.
    kt.close();

    // Search-mark reset over the whole table.
    kt.setFilter(Filter());
    QVERIFY(kt.open());
    // With no filter the view is the whole table, so all 300 rows lose the mark.
    QVERIFY(kt.setAll("Status1", false));
    kt.close();
    kt.setFilter(Filter::equal("Status1", "true"));
    QVERIFY(kt.open());
    QCOMPARE(kt.recordCount(), 0);
}

void TestCursor::scheduleOrderAndPendingTasks()
{
    CatalogueFixture fx;
    // Three rows go in out of order, with NULL, DONE and empty statuses.
    QVERIFY(fx.exec(fx.dataFile(),
        "INSERT INTO Schedule (aDate, aTime, Action, Status) VALUES "
        "(999999, 5, 'every day', NULL), (991231, 7, 'b', 'DONE'), "
        "(991231, 3, 'a', '')"));
    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    Cursor &sch = catalogue.KT_SCH();
    QStringList order;
    for (sch.first(); !sch.eof(); sch.next())
        order << sch.value("Action").toString();
    // Order follows aDate then aTime: 991231 at 3, then 991231 at 7, then 999999 at 5.
    QCOMPARE(order, QStringList({ "a", "b", "every day" }));
    sch.setFilter(*Filter::parse("Status<>'DONE'"));
    QVERIFY(sch.refresh());
    // Both the NULL and the empty status count as not DONE, giving 2.
    QCOMPARE(sch.recordCount(), 2);
}

void TestCursor::modelLoadsThumbnailsLazily()
{
    CatalogueFixture fx;
    const QByteArray png = testpictures::thumbnailPng(Qt::darkCyan);
    {
        Database db;
        QVERIFY(db.open(fx.dataFile(), fx.password()));
        // One transaction around the 100000 inserts makes the setup a single commit.
        QVERIFY(db.exec("BEGIN"));
        Statement st(db,
            "INSERT INTO V_Lib (ID, Cat, File, Date, MinFrame, Status) "
            "VALUES (?, ' INBOX', ?, '2008-06-05', ?, 0)");
        for (int i = 0; i < 100000; ++i) {
            st.reset();
            // Every row gets the same PNG in MinFrame, which becomes the model's first column.
            st.bindAll({ QString("CAP%1").arg(i), QString("/v/%1.avi").arg(i), png });
            QVERIFY(st.run());
        }
        QVERIFY(db.exec("COMMIT"));
    }
    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    Cursor &v = catalogue.KT_VLIB();
    v.setFilter(Filter::equal("Cat", " INBOX"));
    // Columns map in order: MinFrame 0, ID 1, Status 2, Date 3. The model is built before refresh
    // and still reports the refreshed row count.
    CursorModel model(v, { "MinFrame", "ID", "Status", "Date" });
    QVERIFY(v.refresh());
    QCOMPARE(model.rowCount(), 100000);
    // Counting rows decodes no picture.
    QCOMPARE(model.picturesDecoded(), 0);
    // Scroll: the rows a view paints, at the top and far down.
    for (int row : { 0, 1, 2, 50000, 99999 }) {
        const QImage thumb = model.data(model.index(row, 0), Qt::DecorationRole).value<QImage>();
        QCOMPARE(thumb.size(), QSize(83, 62));
    }
    // There is one decode per requested row and none for the other 99995.
    QCOMPARE(model.picturesDecoded(), 5);
    QCOMPARE(model.data(model.index(99999, 1)).toString(), QString("CAP99999"));
    // The date stored as 2008-06-05 is shown month first.
    QCOMPARE(model.data(model.index(7, 3)).toString(), QString("06/05/2008"));
    QCOMPARE(model.data(model.index(7, 2), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Setting the check state writes Status through to the cursor, as the locate below confirms.
    QVERIFY(model.setData(model.index(7, 2), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.data(model.index(7, 2), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(v.locate("ID", "CAP7"));
    QCOMPARE(v.value("Status").toBool(), true);
}

QTEST_GUILESS_MAIN(TestCursor)
#include "tst_cursor.moc"
