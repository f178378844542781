/*
 * Drives the whole LibraryForm through its named controls, as a user would, for both the Video and
 * the Picture kind. It runs on top of the LibraryFixture database and the FakeHost from
 * LibraryPage.h. Each test builds a Page, adds records through the fixture, shows the form, then
 * clicks buttons, selects tree nodes or types names. It checks the effects in widget state, in the
 * records and files the fixture reads back, and in the message keys and status text the host
 * recorded. Several tests call start() after setting a filter, so the grid opens on that category.
 */
#include "LibraryFixture.h"
#include "LibraryPage.h"
#include "TestPictures.h"
#include "database/Cursor.h"
#include "database/Transaction.h"
#include "library/CategoryNode.h"
#include "library/CategoryTree.h"
#include "library/CategoryTreeFile.h"
#include "library/CategoryTreeModel.h"
#include "library/LibraryItemModel.h"
#include "library/LibraryView.h"
#include "library/ui/CategoryTreeView.h"
#include "library/ui/LibraryForm.h"
#include "library/ui/LibraryGridView.h"
#include "library/ui/LibraryHost.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

class TestLibraryForm : public QObject {
    Q_OBJECT
private slots:
    void namedControls()
    {
        Page v(LibraryKind::Video);
        Page p(LibraryKind::Picture);
        // QVERIFY2 prints each name that is missing.
        for (const char *name : { "Panel_vCat", "Panel_vSearch", "ElTree_vCat", "ElTree_vCatSearch",
                 "LMEdit_vCategory", "SB_vCatNew", "SB_VSelectAll", "SB_VShowSub", "DBCtrlGrid_V",
                 "LMLabel_vItemCount", "CB_vAdvanced", "LMEdit_Time2", "SB_vResetCriteria" })
            QVERIFY2(v.form.findChild<QWidget *>(name), name);
        QVERIFY(v.form.infoPanel()->findChild<QWidget *>("Memo_Descp"));
        for (const char *name : { "Panel_iCat", "ElTree_iCatSearch", "SB_iCatNew", "SB_iSelectAll",
                 "SB_iEmpty", "DBCtrlGrid_I", "LMLabel_iItemCount", "CB_iSearchDate",
                 "LCBox_iSearchCalendar", "SB_iStartSearch" })
            QVERIFY2(p.form.findChild<QWidget *>(name), name);
        // Only the video page has an info panel; for pictures infoPanel() returns null.
        QVERIFY(!p.form.infoPanel());
    }

    void defaultTreeAndWorkingFileAfterHiding()
    {
        Page page(LibraryKind::Picture);
        QVERIFY2(page.fx.isOpen(), qPrintable(page.fx.openError()));
        page.show();
        const QString working = page.fx.databaseFolder() + "iCategories.cat";
        // Showing the page alone writes nothing.
        QVERIFY(!QFile::exists(working));
        page.button("SB_VCategory")->click();
        QVERIFY(page.form.control("Panel_vCat")->isVisible());
        const QModelIndex allIndex = page.form.categoryModel().index(0, 0);
        // Opening the panel loads the default picture tree, whose ' ALL CATEGORIES' holds Family
        // and Friends, still without writing a file.
        QCOMPARE(page.form.categoryModel().rowCount(allIndex), 2);
        QVERIFY(!QFile::exists(working));
        page.button("SB_VCategory")->click();
        QVERIFY(!page.form.control("Panel_vCat")->isVisible());
        // Hiding the panel is what saves the tree.
        QVERIFY(QFile::exists(working));
    }

    void damagedWorkingFileIsReportedAndKeepsTheTree()
    {
        Page page(LibraryKind::Video);
        page.show();
        QFile damaged(page.fx.databaseFolder() + "vCategories.cat");
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // Eight bytes that are not a readable tree.
        damaged.write(QByteArray("\xf3\xff\xff\xff\xff\xff\xff\x7f", 8));
        damaged.close();
        page.button("SB_VCategory")->click();
        QCOMPARE(page.host.statusColour, LibraryHost::StatusColour::Error);
        QVERIFY(page.host.statusText.startsWith("<MSG0140>"));
        // The four default top-level nodes, with NC16 under ' ALL CATEGORIES', show that the
        // default video tree stayed in place.
        QCOMPARE(page.form.categoryModel().rowCount(), 4);
        QVERIFY(page.form.categoryModel().indexOfPath(all + "->NC16").isValid());
    }

    // The page is built before the databases are opened; every save goes to
    // the database folder of the moment, in the file's single-byte set.
    void categoriesAreSavedToTheCurrentDatabaseFolder()
    {
        // The host first reports an empty database folder. Setting the folder before show() checks
        // that saves use the folder current at save time, not the one at construction.
        Page page(LibraryKind::Video, QString());
        const QString data = page.fx.databaseFolder();
        page.host.folder = data; // the databases are open now
        page.show();
        page.button("SB_VCategory")->click();
        page.addCategory(QString::fromUtf8("Caf\u00e9"));
        QVERIFY2(page.host.statusText.isEmpty(), qPrintable(page.host.statusText));
        // Nothing may land in the current directory, where an empty folder prefix would put the
        // file.
        QVERIFY(!QFile::exists(QDir::current().filePath("vCategories.cat")));
        QFile file(data + "vCategories.cat");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        // A little-endian length of 4 followed by one byte per character: é is stored as a single
        // byte.
        QVERIFY(bytes.contains(QByteArray("\x04\0\0\0Caf\xe9", 8)));
        QVERIFY(!bytes.contains("Caf\xc3\xa9"));

        // A name outside that set is kept whole; "?" stands in the text bytes.
        page.selectNode(page.catTree(), all);
        const QString tokyo = QString::fromUtf8("\u6771\u4eac Caf\u00e9 \u0416");
        page.addCategory(tokyo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each character outside the set becomes one '?', while the full name travels in the
        // node's hint and is read back below.
        QVERIFY(file.readAll().contains(QByteArray("?? Caf\xe9 ?")));
        file.close();

        // The next start reads both back.
        LibraryForm again(LibraryKind::Video, page.host, page.fx.pageCursor(LibraryKind::Video));
        again.control<QAbstractButton>("SB_VCategory")->click();
        QVERIFY(
            again.categoryModel().indexOfPath(all + QString::fromUtf8("->Caf\u00e9")).isValid());
        QVERIFY(again.categoryModel().indexOfPath(all + "->" + tokyo).isValid());

        // After the database folder moved, saves go to the new one.
        QTemporaryDir moved;
        // The folder keeps its trailing separator, because the file name is appended to it
        // directly.
        page.host.folder = moved.path() + "/";
        page.addCategory("Moved");
        QVERIFY(fileHasPath(moved.filePath("vCategories.cat"), all + "->Moved"));
        QVERIFY(!fileHasPath(data + "vCategories.cat", all + "->Moved"));

        // A save that fails is reported.
        page.host.folder = moved.filePath("vCategories.cat") + "/";
        page.addCategory("Lost");
        // The failure shows as an error-coloured status starting with the rendered key.
        QVERIFY(page.host.statusText.startsWith("<MSG0240>"));
        QCOMPARE(page.host.statusColour, LibraryHost::StatusColour::Error);
    }

    // "Empty recycle bin" is there only while the recycle bin itself is shown.
    void emptyRecycleBinOnlyOverTheRecycleBin()
    {
        Page page(LibraryKind::Video);
        QTemporaryDir media;
        const QString binFile = media.filePath("bin.avi"), tripFile = media.filePath("Trip.avi");
        // Empty files are enough, since the test only checks whether each file still exists.
        for (const QString &f : { binFile, tripFile }) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const qint64 bin
            = page.fx.addItem(LibraryKind::Video, " RECYCLE BIN", { { "File", binFile } });
        const qint64 trip
            = page.fx.addItem(LibraryKind::Video, all + "->RA", { { "File", tripFile } });
        page.show();
        page.button("SB_VCategory")->click();
        page.selectNode(page.catTree(), " RECYCLE BIN");
        // SB_VEmpty is visible while ' RECYCLE BIN' is shown in the category panel; the search
        // panel hides it and shows SB_VDelete instead.
        auto *empty = page.button("SB_VEmpty");
        QVERIFY(empty->isVisibleTo(&page.form));
        page.button("SB_VSearch")->click();
        QVERIFY(!empty->isVisibleTo(&page.form));
        QVERIFY(page.button("SB_VDelete")->isVisibleTo(&page.form));
        page.form.control<QLineEdit>("LMEdit_vName")->setText("TRIP");
        page.button("SB_vStartSearch")->click();
        // The search finds only the RA item, even though the name box holds capitals.
        QCOMPARE(page.form.view().itemCount(), 1);
        QVERIFY(!empty->isVisibleTo(&page.form));
        // Whatever the view, emptying touches only what lies in the bin.
        QVERIFY(page.form.view().emptyView());
        QVERIFY(QFile::exists(tripFile));
        QCOMPARE(page.fx.cat(LibraryKind::Video, trip), all + "->RA");

        page.button("SB_VSearch")->click();
        QVERIFY(empty->isVisibleTo(&page.form));
        // FakeHost answers Yes by default, so the confirmation goes through, and one record
        // remains afterwards.
        empty->click();
        QVERIFY(!QFile::exists(binFile));
        QVERIFY(QFile::exists(tripFile));
        QCOMPARE(page.fx.count(LibraryKind::Video), 1);
        Q_UNUSED(bin);
    }

    void addIsOfferedOnlyWhereAllowed()
    {
        Page page(LibraryKind::Video);
        page.show();
        page.button("SB_VCategory")->click();
        auto *add = page.button("SB_vCatNew");
        auto *rename = page.button("SB_vCatRename");
        // With no node selected, adding is disabled.
        QVERIFY(!add->isEnabled());
        for (const char *top : { " INBOX", " GENERAL", " RECYCLE BIN" }) {
            page.selectNode(page.catTree(), top);
            QVERIFY2(!add->isEnabled(), top);
            QVERIFY(!rename->isEnabled());
        }
        // The loop ends on ' RECYCLE BIN', so the empty button is visible and the delete button
        // hidden.
        QVERIFY(page.button("SB_VEmpty")->isVisibleTo(&page.form));
        QVERIFY(!page.button("SB_VDelete")->isVisibleTo(&page.form));
        page.selectNode(page.catTree(), all);
        QVERIFY(add->isEnabled());
        QVERIFY(!page.button("SB_VEmpty")->isVisibleTo(&page.form));
        page.selectNode(page.catTree(), all + "->RA");
        QVERIFY(add->isEnabled());
        QVERIFY(rename->isEnabled());
        auto *edit = page.form.control<QLineEdit>("LMEdit_vCategory");
        // Selecting a node copies its name into the name box.
        QCOMPARE(edit->text(), QString("RA"));
        edit->setText("   ");
        add->click();
        // A name of only blanks adds nothing, and the box is refilled with the text the host
        // returns for MSG0095.
        QCOMPARE(edit->text(), QString("Enter new category name here"));
        edit->setText("  Live  ");
        // Blanks around the name are trimmed, and the new node goes under the selected node, RA.
        add->click();
        QVERIFY(page.form.categoryModel().indexOfPath(all + "->RA->Live").isValid());
        // The filter stays on the selected node after the add.
        QCOMPARE(page.form.filterText(), QString("Cat=' ALL CATEGORIES->RA'"));
    }

    void shiftClickRanges()
    {
        Page page(LibraryKind::Video);
        QList<qint64> keys;
        for (int i = 0; i < 6; ++i)
            keys << page.fx.addItem(LibraryKind::Video, " INBOX");
        page.form.setFilterText("Cat=' INBOX'");
        page.form.start();
        page.show();
        QCOMPARE(page.shownCount(), 6);
        // A click then a shift-click selects the range 1 to 4 inclusive; the fixture reports the
        // selection for each record by key.
        page.clickBox(1);
        page.clickBox(4, Qt::ShiftModifier);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(page.fx.selected(LibraryKind::Video, keys[i]), i >= 1 && i <= 4);
        // Ctrl+U clears the selection.
        QTest::keyClick(&page.grid(), Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(page.form.view().selectedCount(), 0);
        // After clearing, a shift-click selects only the item clicked, not a range from the
        // earlier click.
        page.clickBox(0, Qt::ShiftModifier);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(page.fx.selected(LibraryKind::Video, keys[i]), i == 0);
        // Ctrl+A selects all six shown items.
        QTest::keyClick(&page.grid(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(page.form.view().selectedCount(), 6);
    }

    void deleteAskAndDropOntoNodes()
    {
        Page page(LibraryKind::Video);
        QList<qint64> keys;
        for (int i = 0; i < 4; ++i)
            keys << page.fx.addItem(LibraryKind::Video, " INBOX");
        page.form.setFilterText("Cat=' INBOX'");
        page.form.start();
        page.show();
        // Delete with nothing selected shows MSG0016 and asks nothing.
        page.button("SB_VDelete")->click();
        QCOMPARE(page.host.errors, QStringList { "MSG0016" });
        page.clickBox(0);
        page.host.answer = LibraryHost::Answer::No;
        // With one item selected and the answer No, the item stays in the inbox and ends up
        // unselected.
        page.button("SB_VDelete")->click();
        QCOMPARE(page.host.questions, QStringList { "MSG0017" });
        QCOMPARE(page.fx.cat(LibraryKind::Video, keys[0]), QString(" INBOX"));
        QVERIFY(!page.fx.selected(LibraryKind::Video, keys[0]));

        page.button("SB_VCategory")->click();
        const QModelIndex ra = page.form.categoryModel().indexOfPath(all + "->RA");
        page.clickBox(1);
        page.clickBox(2);
        // With items 1 and 2 selected, dropping keys[3] onto RA moves the selected items and
        // leaves the dragged record in the inbox.
        page.form.ElTree_vCatDragDrop(ra, keys[3]);
        QCOMPARE(page.fx.cat(LibraryKind::Video, keys[1]), all + "->RA");
        QCOMPARE(page.fx.cat(LibraryKind::Video, keys[2]), all + "->RA");
        QCOMPARE(page.fx.cat(LibraryKind::Video, keys[3]), QString(" INBOX"));
        // Items 0 and 3 remain in the inbox view.
        QCOMPARE(page.shownCount(), 2);
        // This time the dragged record itself moves.
        page.form.ElTree_vCatDragDrop(
            page.form.categoryModel().indexOfPath(" RECYCLE BIN"), keys[3]);
        QCOMPARE(page.fx.cat(LibraryKind::Video, keys[3]), QString(" RECYCLE BIN"));
        QCOMPARE(page.shownCount(), 1);
    }

    void emptyRecycleBinLeavesTheEmptyLook()
    {
        Page page(LibraryKind::Picture);
        QTemporaryDir media;
        QStringList files;
        for (int i = 0; i < 3; ++i) {
            files << media.filePath(QString("i%1.jpg").arg(i));
            QFile f(files.last());
            QVERIFY(f.open(QIODevice::WriteOnly));
            page.fx.addItem(LibraryKind::Picture, " RECYCLE BIN", { { "File", files.last() } });
        }
        page.show();
        page.button("SB_VCategory")->click();
        page.selectNode(page.catTree(), " RECYCLE BIN");
        QCOMPARE(page.shownCount(), 3);
        // Closing the question counts as a refusal, so nothing is emptied.
        page.host.answer = LibraryHost::Answer::Closed;
        page.button("SB_VEmpty")->click();
        QCOMPARE(page.shownCount(), 3);
        page.host.answer = LibraryHost::Answer::Yes;
        page.button("SB_VEmpty")->click();
        // The question is asked once for each click.
        QCOMPARE(page.host.questions, QStringList({ "MSG0037", "MSG0037" }));
        QCOMPARE(page.shownCount(), 0);
        for (const QString &f : files)
            QVERIFY(!QFile::exists(f));
        QCOMPARE(page.fx.count(LibraryKind::Picture), 0);
        // With no records left, the grid hides its record panel and both layout buttons are
        // disabled.
        QCOMPARE(page.grid().property("recordPanelVisible").toBool(), false);
        QVERIFY(!page.button("SB_VListView")->isEnabled());
        QVERIFY(!page.button("SB_VDetailView")->isEnabled());
    }

    void infoPanelAndLookFollowEachRefresh()
    {
        Page page(LibraryKind::Video);
        page.fx.addItem(
            LibraryKind::Video, " INBOX", { { "Descp", "inbox item" }, { "File", "/v/a.avi" } });
        const qint64 family = page.fx.addItem(LibraryKind::Video, all + "->Family",
            { { "Descp", "family item" }, { "File", "/v/b.avi" } });
        page.show();
        auto *memo = page.form.infoPanel()->findChild<QPlainTextEdit *>("Memo_Descp");
        auto *file = page.form.infoPanel()->findChild<QLabel *>("DBText_VFile");
        // Switches category, refreshes, then lets pending events run so that the info panel
        // catches up.
        const auto show = [&](const QString &cat) {
            page.form.view().showCategory(cat);
            page.form.refreshPage();
            QApplication::processEvents();
        };
        const auto highlight = [&] { return page.grid().palette().color(QPalette::Highlight); };
        show(" INBOX");
        QCOMPARE(memo->toPlainText(), QString("inbox item"));
        QCOMPARE(file->text(), QString("/v/a.avi"));
        // The highlight colour depends on the category shown: green for the inbox, grey 82,82,82
        // for the recycle bin.
        QCOMPARE(highlight(), QColor(Qt::green));
        show(all + "->Family");
        QCOMPARE(memo->toPlainText(), QString("family item"));
        QCOMPARE(file->text(), QString("/v/b.avi"));
        // The record changes in the table directly, and refreshPage() alone must bring in the new
        // description.
        QVERIFY(page.fx.table(LibraryKind::Video).updateKeys({ family }, { { "Descp", "new" } }));
        page.form.refreshPage();
        QCOMPARE(memo->toPlainText(), QString("new"));
        show(" RECYCLE BIN");
        // The bin holds no items, so the panel is cleared.
        QCOMPARE(memo->toPlainText(), QString());
        QCOMPARE(file->text(), QString());
        QCOMPARE(highlight(), QColor(82, 82, 82));
        show(" INBOX");
        QCOMPARE(memo->toPlainText(), QString("inbox item"));
        QCOMPARE(highlight(), QColor(Qt::green));
    }

    void thumbnailLayoutTwiceAndBack()
    {
        Page page(LibraryKind::Video);
        for (int i = 0; i < 9; ++i)
            page.fx.addItem(LibraryKind::Video, " INBOX");
        page.form.start();
        page.show();
        const RecordPanelGeometry detail = page.grid().panelGeometry();
        // Two clicks must leave the thumbnail layout in place rather than switch it back.
        page.button("SB_VListView")->click();
        page.button("SB_VListView")->click();
        const RecordPanelGeometry thumbs = page.grid().panelGeometry();
        QCOMPARE(thumbs.columns, 4);
        QCOMPARE(thumbs.gridPanelWidth, 88);
        QCOMPARE(thumbs.checkBoxLeft, 68);
        QCOMPARE(thumbs.panelWidth, RecordPanelGeometry::ThumbnailWidth);
        // Nine items in four columns need three rows.
        QCOMPARE(page.grid().model()->rowCount(), 3);
        page.button("SB_VDetailView")->click();
        // Detail view restores exactly the geometry it had before.
        QVERIFY(page.grid().panelGeometry() == detail);
        QVERIFY(page.button("SB_VDetailView")->isChecked());
        QVERIFY(!page.button("SB_VListView")->isChecked());
    }

    void searchPanelMarksAndResets()
    {
        Page page(LibraryKind::Video);
        const qint64 a
            = page.fx.addItem(LibraryKind::Video, all + "->RA", { { "File", "/v/Trip.avi" } });
        page.fx.addItem(LibraryKind::Video, all + "->RA", { { "File", "/v/home.avi" } });
        const qint64 inbox
            = page.fx.addItem(LibraryKind::Video, " INBOX", { { "File", "/v/trip2.avi" } });
        page.form.setFilterText("Cat=' INBOX'");
        page.form.start();
        page.show();
        page.button("SB_VSearch")->click();
        // The search scope starts at ' ALL CATEGORIES', and the view stays empty until a search
        // runs.
        QCOMPARE(page.form.searchScope(), all);
        QCOMPARE(page.shownCount(), 0);
        page.form.control<QLineEdit>("LMEdit_vName")->setText("TRIP");
        page.button("SB_vStartSearch")->click();
        // Only the RA hit is marked; trip2.avi in the inbox lies outside the scope.
        QVERIFY(page.fx.marked(LibraryKind::Video, a));
        QVERIFY(!page.fx.marked(LibraryKind::Video, inbox));
        // STA007 and STA008 frame the hit count in the status text.
        QCOMPARE(page.host.statusText, QString("<STA007>1<STA008>"));
        QCOMPARE(page.form.view().itemCount(), 1);

        // Delete while searching: the hit goes to the bin and stays in view.
        page.clickBox(0);
        page.button("SB_VDelete")->click();
        // The deleted hit moves to the recycle bin but stays in the result view.
        QCOMPARE(page.fx.cat(LibraryKind::Video, a), QString(" RECYCLE BIN"));
        QCOMPARE(page.form.view().itemCount(), 1);

        // Reset clears both the criteria and the result.
        page.button("SB_vResetCriteria")->click();
        QCOMPARE(page.form.view().itemCount(), 0);
        QVERIFY(page.form.control<QLineEdit>("LMEdit_vName")->text().isEmpty());
        // Leaving the search panel restores the filter that was in force before it opened.
        page.button("SB_VSearch")->click();
        QCOMPARE(page.form.filterText(), QString("Cat=' INBOX'"));
        QCOMPARE(page.form.view().itemCount(), 1);
    }

    void tomsCategoryEverywhere()
    {
        Page page(LibraryKind::Picture);
        page.show();
        page.button("SB_VCategory")->click();
        page.selectNode(page.catTree(), all);
        page.form.control<QLineEdit>("LMEdit_vCategory")->setText("Tom's");
        // Names with apostrophes must survive add, rename and the filter text, which wraps
        // categories in single quotes.
        page.button("SB_vCatNew")->click();
        const QString toms = all + "->Tom's";
        const qint64 key = page.fx.addItem(LibraryKind::Picture, toms);
        page.selectNode(page.catTree(), toms);
        QCOMPARE(page.shownCount(), 1);
        page.form.control<QLineEdit>("LMEdit_vCategory")->setText("O'Brien's");
        page.button("SB_vCatRename")->click();
        QCOMPARE(page.fx.cat(LibraryKind::Picture, key), all + "->O'Brien's");
        QCOMPARE(page.shownCount(), 1);
        const QString saved = page.form.filterText();
        // Feeding the saved filter back in must still find the renamed category.
        page.form.setFilterText(saved);
        page.form.refreshPage();
        QCOMPARE(page.shownCount(), 1);
    }

    void bigViewLoadsOnlyShownThumbnails()
    {
        Page page(LibraryKind::Video);
        const QByteArray png = testpictures::thumbnailPng(Qt::blue);
        // All 3000 inserts run in one transaction.
        Transaction tx(page.fx.catalogue().EDB());
        for (int i = 0; i < 3000; ++i)
            page.fx.addItem(LibraryKind::Video, " INBOX", { { "MinFrame", png } });
        QVERIFY(tx.commit());
        page.form.start();
        page.show();
        QCOMPARE(page.shownCount(), 3000);
        page.button("SB_VListView")->click();
        QApplication::processEvents();
        // The bound for one screen of cells is four columns times (viewport height / 70 + 2) rows;
        // a 560-pixel viewport gives 4 × (8 + 2) = 40.
        const int visibleCells = 4 * (page.grid().viewport()->height() / 70 + 2);
        // Only cells on screen load thumbnails, not all 3000.
        QVERIFY(page.form.itemModel().thumbnailLoads() > 0);
        QVERIFY(page.form.itemModel().thumbnailLoads() <= visibleCells);
        page.grid().verticalScrollBar()->setValue(page.grid().verticalScrollBar()->maximum());
        QApplication::processEvents();
        // Scrolling to the end may load at most one more screen's worth.
        QVERIFY(page.form.itemModel().thumbnailLoads() <= 2 * visibleCells);
    }
};

QTEST_MAIN(TestLibraryForm)
#include "tst_libraryform.moc"
