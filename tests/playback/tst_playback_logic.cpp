/*
 * Unit tests for playback logic that needs no running player: time texts, picture geometry for
 * centring, zooming and fitting, segment-end decisions, tape timecode parsing, missing-file
 * advice, mark order, and the favourites book. The nested Book fixture opens the shipped catalogue
 * from a test program folder and wraps its favourites cursor in a FavoritesBook. The tests that
 * use it expect the favourites table to start empty. Book::add stores one favourite with a fixed
 * id, file and marks, then finds the new record's key by moving the cursor to its last record.
 */
#include "CatalogueOpener.h"
#include "TestProgramFolder.h"
#include "database/Catalogue.h"
#include "database/TextForms.h"
#include "playback/FavoritesBook.h"
#include "playback/MissingFile.h"
#include "playback/PlaybackState.h"
#include "playback/PlayerGeometry.h"
#include "playback/TapeItem.h"

#include <QtTest>

class TestPlaybackLogic : public QObject {
    Q_OBJECT

    struct Book {
        TestProgramFolder program;
        Catalogue catalogue;
        // Held by pointer because it can only be built once the catalogue is open; declared after
        // the catalogue so it is destroyed first, while the cursor it wraps still exists.
        std::unique_ptr<FavoritesBook> book;
        Book()
        {
            // A catalogue that fails to open only gives a warning below, so a broken setup shows
            // up as failed checks in the test itself.
            openShippedCatalogue(catalogue, program.filePath("Data/"));
            book = std::make_unique<FavoritesBook>(catalogue.KT_FAV());
            if (!catalogue.isOpen())
                qWarning() << "catalogue" << catalogue.errorText();
        }
        // Returns the new record's key, or -1 when the book refuses the record. It relies on the
        // new record being the cursor's last one after add.
        qint64 add(const QString &description, bool selected = false)
        {
            FavoriteRecord f;
            f.id = "CAP1";
            f.file = "/videos/a.avi";
            f.description = description;
            f.markIn = 1000;
            f.markOut = 2000;
            if (!book->add(f)) {
                qWarning() << book->errorText();
                return -1;
            }
            Cursor &c = catalogue.KT_FAV();
            c.last();
            const qint64 key = c.currentKey();
            // Selects by the record number of the row just added, without Shift, so no range is
            // involved.
            if (selected)
                book->setSelected(c.recNo(), true, false);
            return key;
        }
        bool selected(qint64 key)
        {
            return catalogue.KT_FAV().record(key, { "Status" })["Status"].toBool();
        }
        // Counts through a separate cursor on the view, so the count covers every stored favourite
        // even while the book's own cursor is narrowed by a search.
        int tableCount()
        {
            Cursor all(catalogue.EDB(), "all");
            all.setTableName("V_Favorites");
            all.open();
            return all.recordCount();
        }
    };

private slots:
    // 3723004 ms is 1 h 2 min 3.004 s, so the milliseconds are dropped; hours are not capped at
    // two digits, so 100 hours gives "100:00:00".
    void lengthTexts_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("one hour") << qint64(3723004) << "01:02:03";
        QTest::newRow("ten hours") << qint64(36000000) << "10:00:00";
        QTest::newRow("hundred hours") << qint64(360000000) << "100:00:00";
    }
    void lengthTexts()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(TextForms::FormatTimeMS(ms), text);
    }

    // Centring 320 × 240 in 642 × 482 gives left (642 − 320) / 2 = 161 and top (482 − 240) / 2 =
    // 121. A pointer outside the picture re-centres each step. Zooming in twice gives 352 × 264,
    // then 387.2 × 290.4, truncated to 387 × 290. Zooming out gives 387 / 1.1 = 351.8 and 290 /
    // 1.1 = 263.6, truncated to 351 × 263.
    void zoomTwiceFromQuarterVga()
    {
        const QSize panel(642, 482);
        QRect r = PlayerGeometry::centred(panel, QSize(320, 240));
        QCOMPARE(r, QRect(161, 121, 320, 240));
        const QPoint outside(-5, -5);
        r = PlayerGeometry::zoom(r, panel, outside, true);
        QCOMPARE(r.size(), QSize(352, 264));
        QCOMPARE(r.topLeft(), QPoint(145, 109)); // centred again
        r = PlayerGeometry::zoom(r, panel, outside, true);
        QCOMPARE(r.size(), QSize(387, 290));
        r = PlayerGeometry::zoom(r, panel, outside, false);
        QCOMPARE(r.size(), QSize(351, 263));
    }

    void zoomAroundThePointer()
    {
        // Inside the picture: left := trunc(left + pw/2 - f*px), top likewise.
        const QRect r = PlayerGeometry::zoom(
            QRect(161, 121, 320, 240), QSize(642, 482), QPoint(200, 150), true);
        // With the pointer at (200, 150): left = 161 + 321 − 220 = 262 and top = 121 + 241 − 165 =
        // 197.
        QCOMPARE(r, QRect(161 + 321 - 220, 121 + 241 - 165, 352, 264));
        // The border counts as inside.
        const QRect edge
            = PlayerGeometry::zoom(QRect(0, 0, 100, 100), QSize(300, 300), QPoint(100, 100), false);
        // 1.1 × 100 is a hair above 110 in binary, and the result truncates.
        QCOMPARE(edge.topLeft(), QPoint(39, 39));
        // Zooming out shrinks 100 to 100 / 1.1 = 90.9, which truncates to 90.
        QCOMPARE(edge.size(), QSize(90, 90));
    }

    // A 642-wide panel gives a 640-wide picture at (1, 1), and the height keeps 320:240, giving
    // 480. An empty rectangle has no ratio to keep and comes back unchanged.
    void fitToWindow()
    {
        QCOMPARE(PlayerGeometry::fitToWidth(QRect(161, 121, 320, 240), 642), QRect(1, 1, 640, 480));
        QCOMPARE(PlayerGeometry::fitToWidth(QRect(0, 0, 0, 0), 642), QRect(0, 0, 0, 0));
    }

    // A default state has no segment, so even a far position gives None. The out point is
    // inclusive: 1999 plays on and 2000 stops. With the second argument true, a position past the
    // end seeks back to the in point.
    void segmentEnd()
    {
        PlaybackState s;
        QCOMPARE(s.segmentAction(999999, false), PlaybackState::SegmentAction::None);
        s.segmentStart = 1000;
        s.segmentEnd = 2000;
        QCOMPARE(s.segmentAction(1999, false), PlaybackState::SegmentAction::None);
        QCOMPARE(s.segmentAction(2000, false), PlaybackState::SegmentAction::Stop);
        QCOMPARE(s.segmentAction(2100, true), PlaybackState::SegmentAction::SeekToStart);
    }

    // Timecodes have four bracketed two-digit fields. tag() packs them as decimal digits, so
    // 01:02:03:04 gives 1020304 and 00:10:20:24 gives 102024. An unclosed bracket or a non-digit
    // field makes parse return nothing.
    void tapeItemTimecodes()
    {
        const auto tape = TapeItem::parse("VCR: Mark in [01:02:03:04] Mark out [00:10:20:24]");
        QVERIFY(tape);
        QCOMPARE(tape->in.text, QString("01:02:03:04"));
        QCOMPARE(tape->in.tag(), 1020304);
        QCOMPARE(tape->out.minutes, 10);
        QCOMPARE(tape->out.tag(), 102024);
        QVERIFY(!TapeItem::parse("VCR: Mark in [01:02"));
        QVERIFY(!TapeItem::parse("VCR: Mark in [aa:02:03:04] Mark out [00:10:20:24]"));
    }

    // Only drive types 0 and 3 offer removal; every other type, including the unlisted 99, asks
    // for the volume. The lambda stands in for the message lookup, and wrapping each key in angle
    // brackets shows how the keys, drive and label are ordered.
    void missingFileAdvice()
    {
        for (int type : { 0, 3 })
            QCOMPARE(MissingFile::adviceFor(type), MissingFile::Advice::OfferRemoval);
        for (int type : { 1, 2, 4, 5, 6, 99 })
            QCOMPARE(MissingFile::adviceFor(type), MissingFile::Advice::InsertVolume);
        const QString text = MissingFile::insertVolumeText(
            [](const QString &key) { return "<" + key + ">"; }, "/media/usb", "HOLIDAY");
        QCOMPARE(text, QString("<MSG0024>/media/usb<MSG0025>HOLIDAY<MSG0026>"));
    }

    // The out mark must be strictly later than the in mark: equal marks are refused like reversed
    // ones, and an accepted pair returns an empty string.
    void markOrder()
    {
        QCOMPARE(FavoritesBook::checkMarks(20000, 15000), QString("MSG0027"));
        QCOMPARE(FavoritesBook::checkMarks(5000, 5000), QString("MSG0027"));
        QCOMPARE(FavoritesBook::checkMarks(10000, 60000), QString());
    }

    // Length is 60000 − 10000 = 50000 ms, shown as 00:00:50. The out picture is left null, so
    // MoutFrame is stored empty. Status defaults to unselected, and the in picture survives
    // encoding at its own size.
    void addKeepsEverythingAndAnEmptyOutPicture()
    {
        Book b;
        FavoriteRecord f;
        f.id = "CAP20080605095000";
        f.file = "/videos/Holiday.avi";
        f.description = "Captured Video File";
        f.markIn = 10000;
        f.markOut = 60000;
        f.view = QRect(161, 121, 320, 240);
        f.inPicture = QImage(58, 44, QImage::Format_RGB32);
        f.inPicture.fill(Qt::red);
        QVERIFY(b.book->add(f));
        Cursor &c = b.catalogue.KT_FAV();
        QCOMPARE(c.recordCount(), 1);
        c.first();
        QCOMPARE(c.value("Min").toInt(), 10000);
        QCOMPARE(c.value("Mout").toInt(), 60000);
        QCOMPARE(c.value("Length").toString(), QString("00:00:50"));
        QCOMPARE(c.value("Left").toInt(), 161);
        QCOMPARE(c.value("Height").toInt(), 240);
        QCOMPARE(c.value("Status").toBool(), false);
        QVERIFY(c.value("MoutFrame").toByteArray().isEmpty());
        const QImage in = FavoritesBook::decodePicture(c.value("MinFrame").toByteArray());
        QCOMPARE(in.size(), QSize(58, 44));
        QCOMPARE(in.pixelColor(3, 3), QColor(Qt::red));
    }

    // Search matches substrings without regard to case: "noon" finds "Beach at NOON" and "noon
    // walk". Back restores all three, so Select All then reaches every favourite.
    void searchBackAndSelectAll()
    {
        Book b;
        const qint64 beach = b.add("Beach at NOON");
        const qint64 party = b.add("Party");
        const qint64 noon = b.add("noon walk");
        QVERIFY(b.book->search("noon"));
        QVERIFY(b.book->inSearchView());
        QCOMPARE(b.book->count(), 2);
        // An empty search text matches nothing.
        QVERIFY(b.book->search(""));
        QCOMPARE(b.book->count(), 0);
        QVERIFY(b.book->search("NoOn"));
        QVERIFY(b.book->back());
        QCOMPARE(b.book->count(), 3);
        QVERIFY(b.book->setAllSelected(true));
        for (qint64 key : { beach, party, noon })
            QVERIFY(b.selected(key));
        // Search marks stay after Back.
        QVERIFY(b.catalogue.KT_FAV().record(beach, { "Status1" })["Status1"].toBool());
    }

    // Two of the four are selected, but the search shows only one of them. The selected count and
    // the delete still cover the one hidden by the search, so two records go and two remain.
    // Deleted keys then read back with an empty description.
    void deleteReachesFavouritesHiddenBySearch()
    {
        Book b;
        QVERIFY(b.add("keep me") >= 0);
        const qint64 hidden = b.add("hidden but selected", true);
        const qint64 shown = b.add("shown match", true);
        QVERIFY(b.add("shown match, not selected") >= 0);
        QVERIFY(b.book->search("match"));
        QCOMPARE(b.book->count(), 2);
        QCOMPARE(b.book->selectedInTable(), 2);
        QVERIFY(b.book->removeSelected());
        QCOMPARE(b.tableCount(), 2);
        QVERIFY(
            b.catalogue.KT_FAV().record(hidden, { "Descp" }).value("Descp").toString().isEmpty());
        QVERIFY(
            b.catalogue.KT_FAV().record(shown, { "Descp" }).value("Descp").toString().isEmpty());
        // Only "shown match, not selected" is left in the search view.
        QCOMPARE(b.book->count(), 1);
        QVERIFY(b.book->removeSelected()); // nothing selected: nothing goes
        QCOMPARE(b.tableCount(), 2);
    }

    // Six favourites in rows 0–5. Ticking row 1 and then Shift-ticking row 4 fills rows 1–4.
    void shiftSelectsBackToTheNearestSelected()
    {
        Book b;
        QList<qint64> keys;
        for (int i = 0; i < 6; ++i)
            keys << b.add(QString("f%1").arg(i));
        QVERIFY(b.book->setSelected(1, true, false));
        QVERIFY(b.book->setSelected(4, true, true));
        const QList<bool> expected { false, true, true, true, true, false };
        for (int i = 0; i < 6; ++i)
            QCOMPARE(b.selected(keys[i]), expected[i]);
        // Without a selected one before it, the range runs to the first.
        QVERIFY(b.book->setAllSelected(false));
        QVERIFY(b.book->setSelected(2, true, true));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(b.selected(keys[i]), i <= 2);
        // Unticking with Shift unticks the box and still selects back to the
        // nearest selected one.
        QVERIFY(b.book->setAllSelected(false));
        QVERIFY(b.book->setSelected(1, true, false));
        QVERIFY(b.book->setSelected(4, true, false));
        // Row 4 is unticked, and Shift still fills back to row 1, which selects rows 2 and 3.
        QVERIFY(b.book->setSelected(4, false, true));
        const QList<bool> unticked { false, true, true, true, false, false };
        for (int i = 0; i < 6; ++i)
            QCOMPARE(b.selected(keys[i]), unticked[i]);
    }
};

// Runs without a GUI application, since none of these tests creates a widget.
QTEST_GUILESS_MAIN(TestPlaybackLogic)
#include "tst_playback_logic.moc"
