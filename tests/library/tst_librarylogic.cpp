/*
 * Qt tests for the library's category editing, item selection and filing, search and grid model,
 * each run against a fresh LibraryFixture database. Each test first checks that the fixture
 * opened. It then drives either a CategoryTreeModel through a CategoryEditor, or a LibraryView
 * over the fixture's page cursor, sometimes wrapped in a LibraryItemModel. It reads the outcome
 * back through fixture helpers such as cat, selected and marked. Category paths join names with
 * "->" below the all-categories root, and the fixed categories such as " INBOX" and " RECYCLE BIN"
 * begin with a space.
 */
#include "LibraryFixture.h"
#include "TestPictures.h"
#include "database/Cursor.h"
#include "library/CategoryEditor.h"
#include "library/CategoryPaths.h"
#include "library/CategoryTreeFile.h"
#include "library/CategoryTreeModel.h"
#include "library/LibraryItemModel.h"
#include "library/LibrarySearch.h"
#include "library/LibraryView.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Text the editor is given as its prompt; a name equal to it must count as no name at all.
const QString prompt = "Enter new category name here";
// Path of the tree's root; the leading space is part of the stored path, so every child path
// starts with it.
const QString all = " ALL CATEGORIES";
const LibraryKind Video = LibraryKind::Video;
const LibraryKind Picture = LibraryKind::Picture;

// Returns the display text of each direct child in row order, so a comparison also checks the
// model's sort order; a leaf gives an empty list.
QStringList childTexts(const CategoryTreeModel &model, const QModelIndex &parent)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(parent); ++i)
        out << model.index(i, 0, parent).data().toString();
    return out;
}

} // namespace

class TestLibraryLogic : public QObject {
    Q_OBJECT
private slots:
    void addFollowsTheRules()
    {
        LibraryFixture fx;
        QVERIFY2(fx.isOpen(), qPrintable(fx.openError()));
        CategoryTreeModel model(Picture);
        const QString file = fx.databaseFolder() + "iCategories.cat";
        // The editor asks this callable for the working file path each time it saves; the path is
        // captured by value.
        CategoryEditor editor(model, fx.table(Picture), [file] { return file; });
        // Row 0 at top level is the all-categories root, the only top-level row the test expects
        // to accept children.
        const QModelIndex allIndex = model.index(0, 0);

        // An invalid parent gives STA002 before the name is looked at.
        auto r = editor.add({}, "x", prompt);
        QCOMPARE(r.messageKey, QString("STA002"));
        // A null name, a blank name and the prompt text itself all give MSG0095 and add nothing.
        for (const QString &empty : { QString(), QString("   "), prompt }) {
            r = editor.add(allIndex, empty, prompt);
            QCOMPARE(r.messageKey, QString("MSG0095"));
            QVERIFY(!r.done);
        }
        // Rows 1 to 3 at top level refuse children, and their child count stays 0.
        for (int top = 1; top < 4; ++top) {
            r = editor.add(model.index(top, 0), "Nope", prompt);
            QVERIFY(!r.done);
            QCOMPARE(model.rowCount(model.index(top, 0)), 0);
        }
        // The name is trimmed, and the new child sorts after the existing "Family" and "Friends".
        r = editor.add(allIndex, "  Holidays  ", prompt);
        QVERIFY(r.done);
        QCOMPARE(r.index.data().toString(), QString("Holidays"));
        QCOMPARE(childTexts(model, allIndex), QStringList({ "Family", "Friends", "Holidays" }));
        r = editor.add(r.index, "Beach", prompt);
        QVERIFY(r.done);
        // PathRole joins the names from the root down, so a grandchild's path is root +
        // "->Holidays->Beach".
        QCOMPARE(r.index.data(CategoryTreeModel::PathRole).toString(), all + "->Holidays->Beach");
        // The working file holds what the tree shows.
        const auto saved = CategoryTreeFile::read(file);
        QVERIFY(saved);
        QCOMPARE(
            CategoryTreeFile::serialize(*saved), CategoryTreeFile::serialize(*model.tree().root()));
    }

    void renameMovesTheSubtreeOnly()
    {
        LibraryFixture fx;
        QVERIFY2(fx.isOpen(), qPrintable(fx.openError()));
        CategoryTreeModel model(Picture);
        // This lambda captures the fixture by reference, which holds because fx is declared before
        // the editor and outlives it.
        CategoryEditor editor(
            model, fx.table(Picture), [&fx] { return fx.databaseFolder() + "iCategories.cat"; });
        const QModelIndex family = model.indexOfPath(all + "->Family");
        // The apostrophe in the name must survive when the rename rewrites stored item paths, as
        // checked below.
        const QModelIndex kids = editor.add(family, "Kid's", prompt).index;
        QVERIFY(kids.isValid());
        editor.add(model.index(0, 0), "Family2", prompt);

        // Four items: one in the renamed category, one below it, one in a sibling whose path
        // starts with the same text, and one elsewhere.
        const qint64 own = fx.addItem(Picture, all + "->Family");
        const qint64 below = fx.addItem(Picture, all + "->Family->Kid's");
        const qint64 sibling = fx.addItem(Picture, all + "->Family2");
        const qint64 other = fx.addItem(Picture, " INBOX");

        // Renaming to the current name is refused with MSG0095, and the root cannot be renamed at
        // all.
        QCOMPARE(editor.rename(family, "Family", prompt).messageKey, QString("MSG0095"));
        QCOMPARE(editor.rename(model.index(0, 0), "Top", prompt).done, false);
        const auto r = editor.rename(model.indexOfPath(all + "->Family"), "Relatives", prompt);
        QVERIFY2(r.done, qPrintable(r.error));
        QCOMPARE(r.index.data(CategoryTreeModel::PathRole).toString(), all + "->Relatives");
        QCOMPARE(fx.cat(Picture, own), all + "->Relatives");
        QCOMPARE(fx.cat(Picture, below), all + "->Relatives->Kid's");
        // "Family2" shares the text "->Family" but is untouched, so the rename matches whole path
        // segments and not a bare string prefix.
        QCOMPARE(fx.cat(Picture, sibling), all + "->Family2");
        QCOMPARE(fx.cat(Picture, other), QString(" INBOX"));
        // The root's children are re-sorted after the rename, so "Relatives" moves from first to
        // last.
        QCOMPARE(childTexts(model, model.index(0, 0)),
            QStringList({ "Family2", "Friends", "Relatives" }));
    }

    void removeRecyclesFiveItemsUnselected()
    {
        LibraryFixture fx;
        QVERIFY2(fx.isOpen(), qPrintable(fx.openError()));
        CategoryTreeModel model(Video);
        const QString file = fx.databaseFolder() + "vCategories.cat";
        CategoryEditor editor(model, fx.table(Video), [file] { return file; });
        const QModelIndex nc16 = model.indexOfPath(all + "->NC16");
        editor.add(nc16, "Deeper", prompt);
        QList<qint64> keys;
        // Five items spread over NC16 and its child, all created selected through Status.
        for (const char *cat : { "->NC16", "->NC16", "->NC16->Deeper", "->NC16->Deeper", "->NC16" })
            keys << fx.addItem(Video, all + cat, { { "Status", true } });
        const qint64 kept = fx.addItem(Video, all + "->RA", { { "Status", true } });

        // An invalid index gives STA004, and the root cannot be removed.
        QCOMPARE(editor.remove({}).messageKey, QString("STA004"));
        QVERIFY(!editor.remove(model.index(0, 0)).done);
        QVERIFY(editor.remove(model.indexOfPath(all + "->NC16")).done);
        // Every item in the removed subtree goes to the recycle bin and loses its selection.
        for (qint64 key : keys) {
            QCOMPARE(fx.cat(Video, key), QString(" RECYCLE BIN"));
            QVERIFY(!fx.selected(Video, key));
        }
        QCOMPARE(fx.cat(Video, kept), all + "->RA");
        QVERIFY(fx.selected(Video, kept));
        // Only the other child of the root remains, while the item outside the subtree keeps its
        // category and selection.
        QCOMPARE(childTexts(model, model.index(0, 0)), QStringList({ "RA" }));
        CategoryTree fromFile(Video);
        // A fresh tree loaded from the working file shows the removal, so remove saves the tree as
        // add does.
        QCOMPARE(fromFile.load(file, {}), CategoryTree::LoadSource::WorkingFile);
        QVERIFY(!fromFile.findByPath(all + "->NC16"));
        QVERIFY(fromFile.findByPath(all + "->RA"));
    }

    void selectionAndShiftRanges()
    {
        LibraryFixture fx;
        QVERIFY2(fx.isOpen(), qPrintable(fx.openError()));
        LibraryView view(Video, fx.pageCursor(Video));
        QList<qint64> keys;
        for (int i = 0; i < 6; ++i)
            keys << fx.addItem(Video, "Tom's");
        fx.addItem(Video, " INBOX");
        view.showCategory("Tom's");
        QVERIFY(view.refresh());
        QCOMPARE(view.itemCount(), 6);

        // The third argument marks a shift click: with the anchor at row 1, a shift click on row 4
        // selects rows 1 to 4 inclusive.
        QVERIFY(view.setSelected(1, true, false));
        QVERIFY(view.setSelected(4, true, true));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(fx.selected(Video, keys[i]), i >= 1 && i <= 4);
        QVERIFY(view.deselectAll());
        // With the anchor at row 3, a shift click on row 0 selects only row 0, as the next check
        // shows.
        QVERIFY(view.setSelected(3, true, false));
        QVERIFY(view.setSelected(0, true, true));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(fx.selected(Video, keys[i]), i == 0 || i == 3);
        // The anchor stays at 3, so this shift click adds rows 4 and 5: rows 0, 3, 4 and 5 make 4.
        QVERIFY(view.setSelected(5, true, true));
        QCOMPARE(view.selectedCount(), 4);

        QVERIFY(view.selectAll());
        QCOMPARE(view.selectedCount(), 6);
        QVERIFY(view.deselectAll());
        QCOMPARE(view.selectedCount(), 0);
    }

    void prefixViewCoversSubCategoriesAndSiblings()
    {
        LibraryFixture fx;
        QVERIFY2(fx.isOpen(), qPrintable(fx.openError()));
        LibraryView view(Picture, fx.pageCursor(Picture));
        fx.addItem(Picture, all + "->Family");
        fx.addItem(Picture, all + "->Family->Kids");
        fx.addItem(Picture, all + "->Family2");
        const qint64 inbox = fx.addItem(Picture, " INBOX");
        view.showCategory(all + "->Family");
        QVERIFY(view.refresh());
        // Without sub-categories only the item filed exactly under Family is shown.
        QCOMPARE(view.itemCount(), 1);
        view.setShowSubCategories(true);
        QVERIFY(view.refresh());
        // With sub-categories the view counts Family, Family->Kids and Family2, so it matches the
        // path as a prefix, which also takes in siblings whose names share that prefix.
        QCOMPARE(view.itemCount(), 3);
        // Under the root with sub-categories on, all three items are shown, but the inbox item is
        // not.
        view.showCategory(all);
        QVERIFY(view.refresh());
        QVERIFY(view.selectAll());
        QCOMPARE(view.selectedCount(), 3);
        QVERIFY(view.recycleSelected());
        QVERIFY(view.refresh());
        QCOMPARE(view.itemCount(), 0);
        // All three items are now in the recycle bin, and the inbox item is untouched.
        QCOMPARE(fx.table(Picture).count(LibraryView::categoryFilter(" RECYCLE BIN"), false), 3);
        QCOMPARE(fx.cat(Picture, inbox), QString(" INBOX"));
    }

    void dropFilesSelectedOrDraggedItems()
    {
        LibraryFixture fx;
        QVERIFY2(fx.isOpen(), qPrintable(fx.openError()));
        LibraryView view(Video, fx.pageCursor(Video));
        QList<qint64> keys;
        for (int i = 0; i < 5; ++i)
            keys << fx.addItem(Video, " INBOX", { { "Status", i < 3 } });
        view.showCategory(" INBOX");
        QVERIFY(view.refresh());
        // When items are selected, the selection is filed and the dragged key 4 is ignored;
        // afterwards nothing is selected.
        QVERIFY(view.fileInto(" GENERAL", keys[4]));
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(fx.cat(Video, keys[i]), i < 3 ? QString(" GENERAL") : QString(" INBOX"));
            QVERIFY(!fx.selected(Video, keys[i]));
        }
        QVERIFY(view.refresh());
        QCOMPARE(view.itemCount(), 2);
        // With nothing selected, only the dragged item is filed.
        QVERIFY(view.fileInto(all, keys[4]));
        QCOMPARE(fx.cat(Video, keys[4]), all);
        QCOMPARE(fx.cat(Video, keys[3]), QString(" INBOX"));

        // The root path plus "->" plus 300 characters is stored cut to its first 256 characters.
        const QString longPath = all + "->" + QString(300, 'x');
        QVERIFY(view.fileInto(longPath, keys[3]));
        QCOMPARE(fx.cat(Video, keys[3]), longPath.left(256));
    }

    void deleteWhileSearchingKeepsHitsInView()
    {
        LibraryFixture fx;
        QVERIFY2(fx.isOpen(), qPrintable(fx.openError()));
        LibraryView view(Video, fx.pageCursor(Video));
        // Both items carry Status1, which the search view shows; only a is also selected through
        // Status.
        const qint64 a
            = fx.addItem(Video, all + "->RA", { { "Status1", true }, { "Status", true } });
        const qint64 b = fx.addItem(Video, all + "->RA", { { "Status1", true } });
        view.showCategory(all + "->RA");
        view.enterSearchView();
        QVERIFY(view.refresh());
        QCOMPARE(view.itemCount(), 2);
        QCOMPARE(view.selectedCount(), 1);
        QVERIFY(view.recycleSelected());
        QVERIFY(view.deselectAll());
        QVERIFY(view.refresh());
        // After a is recycled and everything is deselected, the search view still shows both hits,
        // so its content does not follow the category.
        QCOMPARE(view.itemCount(), 2);
        QCOMPARE(fx.cat(Video, a), QString(" RECYCLE BIN"));
        QCOMPARE(fx.cat(Video, b), all + "->RA");
        view.leaveSearchView();
        // Leaving search view brings back the category filter that was shown before.
        QCOMPARE(view.filter(), LibraryView::categoryFilter(all + "->RA"));
    }

    void emptyRecycleBinDeletesFilesAndRecords()
    {
        LibraryFixture fx;
        QVERIFY2(fx.isOpen(), qPrintable(fx.openError()));
        QTemporaryDir media;
        QStringList files;
        for (int i = 0; i < 3; ++i) {
            files << media.filePath(QString("C%1.avi").arg(i));
            QFile f(files.last());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("data");
            // Three recycle-bin records point at real files.
            fx.addItem(Video, " RECYCLE BIN", { { "File", files.last() } });
        }
        // A fourth record points at a file that does not exist; emptying must still remove it.
        fx.addItem(Video, " RECYCLE BIN", { { "File", media.filePath("gone.avi") } });
        // An inbox record shares the first file; only its record is checked afterwards.
        const qint64 keep = fx.addItem(Video, " INBOX", { { "File", files[0] } });
        LibraryView view(Video, fx.pageCursor(Video));
        view.showCategory(" RECYCLE BIN");
        QVERIFY(view.refresh());
        QCOMPARE(view.itemCount(), 4);
        // The view deletes the files behind its records and then the records, including the one
        // with no file.
        QVERIFY(view.emptyView());
        QVERIFY(view.refresh());
        QCOMPARE(view.itemCount(), 0);
        for (const QString &f : files)
            QVERIFY(!QFile::exists(f));
        // Only the inbox record is left in the table.
        QCOMPARE(fx.count(Video), 1);
        QCOMPARE(fx.cat(Video, keep), QString(" INBOX"));
    }

    void searchTimeRange_data()
    {
        QTest::addColumn<QString>("length");
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<bool>("found");
        // Recorded at 09:50.
        QTest::newRow("20 min overlaps 10:00-11:00")
            << "00:20:00" << QTime(10, 0) << QTime(11, 0) << true;
        // The item ends at 10:10, before From at 10:15, so it is not found.
        QTest::newRow("20 min ends before 10:15")
            << "00:20:00" << QTime(10, 15) << QTime(11, 0) << false;
        // The start at 09:50 equal to To still counts, so To is inclusive.
        QTest::newRow("start = To") << "00:00:00" << QTime(9, 0) << QTime(9, 50) << true;
        // 09:50 plus 10 min ends at 10:00, equal to From, and is found, so From is inclusive too.
        QTest::newRow("ends exactly at From") << "00:10:00" << QTime(10, 0) << QTime(10, 5) << true;
        // An empty length counts as zero, so the item ends at 09:50:00, one second before From.
        QTest::newRow("empty length") << "" << QTime(9, 50, 1) << QTime(10, 0) << false;
        // An unreadable length counts as one second, so the item ends at 09:50:01, exactly at
        // From.
        QTest::newRow("unreadable length is 1 s")
            << "ab:cd:ef" << QTime(9, 50, 1) << QTime(10, 0) << true;
    }

    void searchTimeRange()
    {
        QFETCH(QString, length);
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(bool, found);
        LibraryFixture fx;
        QVERIFY2(fx.isOpen(), qPrintable(fx.openError()));
        const qint64 key = fx.addItem(Video, all + "->RA", { { "Length", length } });
        SearchCriteria c;
        c.scope = all;
        const QDate day(2008, 6, 5);
        c.from = QDateTime(day, from);
        c.to = QDateTime(day, to);
        // The search sets each hit's mark; marked reports it for the one item.
        QCOMPARE(LibrarySearch(Video).run(fx.table(Video), c), LibrarySearch::Outcome::Searched);
        QCOMPARE(fx.marked(Video, key), found);
    }

    void searchNamesScopesAndReset()
    {
        LibraryFixture fx;
        QVERIFY2(fx.isOpen(), qPrintable(fx.openError()));
        for (LibraryKind kind : { Video, Picture }) {
            const qint64 plain = fx.addItem(kind, all + "->A", { { "File", "/media/Trip/x.avi" } });
            const qint64 blank
                = fx.addItem(kind, all + "->A", { { "File", "/media/my trip.avi" } });
            const qint64 inbox = fx.addItem(kind, " INBOX", { { "File", "/media/Trip/y.avi" } });
            LibrarySearch search(kind);
            SearchCriteria c;
            c.scope = all;
            // A one-space name marks the path that holds a blank for both kinds, but it also marks
            // the blank-free path for videos only; items outside the scope are never marked.
            c.name = " ";
            QCOMPARE(search.run(fx.table(kind), c), LibrarySearch::Outcome::Searched);
            const bool video = kind == Video;
            QCOMPARE(fx.marked(kind, plain), video);
            QCOMPARE(fx.marked(kind, blank), true);
            QCOMPARE(fx.marked(kind, inbox), false);

            // "trip/" matches "Trip/" regardless of case, and the earlier hit on the blank path is
            // cleared by this new search in the same scope.
            c.name = "trip/";
            QVERIFY(search.run(fx.table(kind), c) == LibrarySearch::Outcome::Searched);
            QCOMPARE(fx.marked(kind, plain), true);
            QCOMPARE(fx.marked(kind, blank), false);
            c.scope = " INBOX";
            QVERIFY(search.run(fx.table(kind), c) == LibrarySearch::Outcome::Searched);
            // A search in another scope keeps marks outside that scope.
            QCOMPARE(fx.marked(kind, plain), true); // the first search's hit stays
            QCOMPARE(fx.marked(kind, inbox), true);
            c.scope = " GENERAL";
            // A scope holding no items gives EmptyScope and leaves the two existing marks as they
            // are.
            QCOMPARE(search.run(fx.table(kind), c), LibrarySearch::Outcome::EmptyScope);
            QCOMPARE(fx.table(kind).count(LibraryView::searchFilter(), false), 2);

            // reset clears every mark in the table, whatever its scope.
            QVERIFY(LibrarySearch::reset(fx.table(kind)));
            QCOMPARE(fx.table(kind).count(LibraryView::searchFilter(), false), 0);
        }
    }

    void searchPictureDayAndDescription()
    {
        LibraryFixture fx;
        QVERIFY2(fx.isOpen(), qPrintable(fx.openError()));
        const qint64 a = fx.addItem(Picture, " GENERAL", { { "Descp", "Beach at dusk" } });
        const qint64 b = fx.addItem(
            Picture, " GENERAL", { { "Date", QDate(2008, 6, 6) }, { "Descp", "beach" } });
        SearchCriteria c;
        c.scope = " GENERAL";
        // The description matches regardless of case and anywhere in the text.
        c.description = "BEACH";
        c.day = QDate(2008, 6, 5);
        QVERIFY(
            LibrarySearch(Picture).run(fx.table(Picture), c) == LibrarySearch::Outcome::Searched);
        QVERIFY(fx.marked(Picture, a));
        // b matches the description but its date is not c.day, so it is not marked.
        QVERIFY(!fx.marked(Picture, b));
    }

    void gridModelLoadsOnlyAskedThumbnails()
    {
        LibraryFixture fx;
        QVERIFY2(fx.isOpen(), qPrintable(fx.openError()));
        const QByteArray png = testpictures::thumbnailPng(Qt::red);
        for (int i = 0; i < 10; ++i)
            fx.addItem(Video, " INBOX", { { "MinFrame", png }, { "Descp", QString::number(i) } });
        LibraryView view(Video, fx.pageCursor(Video));
        LibraryItemModel model(view);
        view.showCategory(" INBOX");
        QVERIFY(view.refresh());
        // With its default width, the model has one row per item, so 10 rows.
        QCOMPARE(model.rowCount(), 10);
        model.setColumns(4);
        // With 4 columns, 10 items need 3 rows: 4 + 4 + 2.
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 4);
        // Cell (2,2) would be item 2*4+2 = 10, past the last item, so it is disabled.
        QVERIFY(!model.index(2, 2).flags().testFlag(Qt::ItemIsEnabled));
        // Cell (2,1) is item 2*4+1 = 9, whose description is "9".
        QCOMPARE(model.index(2, 1).data().toString(), QString("9"));
        // Reading text does not decode any thumbnail.
        QCOMPARE(model.thumbnailLoads(), 0);
        const QImage thumb
            = model.index(1, 0).data(LibraryItemModel::ThumbnailRole).value<QImage>();
        QCOMPARE(thumb.size(), QSize(83, 62));
        // A second request for the same cell is not decoded again, so the load count stays 1.
        model.index(1, 0).data(LibraryItemModel::ThumbnailRole);
        QCOMPARE(model.thumbnailLoads(), 1);
    }

    void gridModelReadsWhatTheViewHoldsNow()
    {
        LibraryFixture fx;
        QVERIFY2(fx.isOpen(), qPrintable(fx.openError()));
        QList<qint64> keys;
        for (int i = 0; i < 4; ++i)
            keys << fx.addItem(Video, " INBOX", { { "Descp", QString("item %1").arg(i) } });
        LibraryView view(Video, fx.pageCursor(Video));
        LibraryItemModel model(view);
        view.showCategory(" INBOX");
        QVERIFY(view.refresh());
        // Fetches rows 0 to 3 so the model holds their data before the records change.
        model.fetchWindow(model.index(0, 0), model.index(3, 0));
        QCOMPARE(model.index(2, 0).data().toString(), QString("item 2"));

        // Changed and deleted records: the next reading of the view shows
        // the new text; a record deleted before it shows nothing.
        QVERIFY(fx.table(Video).updateKeys({ keys[2] }, { { "Descp", "renamed" } }));
        QVERIFY(fx.table(Video).updateKeys({ keys[0] }, { { "Status", true } }));
        // After a refresh the changed description and the new selection both show.
        QVERIFY(view.refresh());
        QCOMPARE(model.index(2, 0).data().toString(), QString("renamed"));
        QVERIFY(model.index(0, 0).data(LibraryItemModel::SelectedRole).toBool());
        QVERIFY(fx.table(Video).removeKeys({ keys[3] }));
        // Without a refresh, a deleted record reads as invalid data, a null image and an empty
        // field map.
        QVERIFY(!model.index(3, 0).data().isValid());
        QVERIFY(model.index(3, 0).data(LibraryItemModel::ThumbnailRole).value<QImage>().isNull());
        QVERIFY(model.index(3, 0).data(LibraryItemModel::FieldsRole).toMap().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLibraryLogic)
#include "tst_librarylogic.moc"
