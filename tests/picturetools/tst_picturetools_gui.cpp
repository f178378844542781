/*
 * Tests the picture tools of a PictureRun window through its widgets: the slide show, scanning,
 * the library context menu, Copy To and printing. Each test builds its own PictureRun, saves small
 * plain-colour pictures and adds them to the library. It then clicks widgets found by object name
 * and reads results back from forms, catalogue cursors and the dialog texts the run records. Tools
 * bundles the lookups of the installed tools for the tests to share. Scan tests create a
 * SaneTestBackend before the window so its two simulated devices appear. Printing is checked by
 * sending the preview's job to a PDF and decoding its largest picture.
 */
#include "PdfImages.h"
#include "PictureRun.h"
#include "SaneTestBackend.h"
#include "app/PictureToolsInstall.h"
#include "pictures/SlideTransition.h"
#include "pictures/ui/PictureMenu.h"
#include "pictures/ui/ScanDialog.h"
#include "pictures/ui/ScanForm.h"
#include "pictures/ui/SlideShowForm.h"
#include "pictures/ui/TransitionPlayer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <csignal>

using namespace picturefiles;

namespace {

// A solid picture of one colour, 60 x 40 by default, which is the size the properties dialog later
// reports.
QImage plain(QColor colour, QSize size = { 60, 40 })
{
    QImage i(size, QImage::Format_RGB32);
    i.fill(colour);
    return i;
}

// For a 60 x 40 picture this is the pixel at (30, 20).
QColor centre(const QImage &i)
{
    return i.pixelColor(i.width() / 2, i.height() / 2);
}

// Every channel must differ by less than 40, which tolerates compression and blending. For
// example, (230, 20, 20) counts as red, but (200, 0, 0) does not, since 255 - 200 = 55.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40
        && qAbs(a.blue() - b.blue()) < 40;
}

// The picture tools of a PictureRun window.
struct Tools {
    // Held by reference, so a Tools must not outlive its PictureRun.
    PictureRun &r;
    // The first PictureToolsInstall child of the window; the slide show and menu accessors go
    // through it.
    PictureToolsInstall &install() const { return *r.window().findChild<PictureToolsInstall *>(); }
    SlideShowForm &slides() const { return install().slideShow(); }
    PictureMenu &menu() const { return install().menu(); }
    // Found by object name; null if the window has no such timer.
    QTimer *timer() const { return r.window().findChild<QTimer *>("Timer_Slide"); }
    void setDelay(const QString &text) const { r.c<QLineEdit>("LMEdit_Slide")->setText(text); }
    void setEffect(int index) const { r.c<QComboBox>("LCBox_SlideEffect")->setCurrentIndex(index); }
    void slideButton() const { r.button("SB_iSlide")->click(); }
    // A right click on an item's panel of a library grid.
    void rightClick(LibraryForm &page, qint64 key) const
    {
        // The key is mapped to its row in the view and then to the model index of that row. This
        // gives the panel's rectangle in the grid.
        LibraryGridView &grid = page.grid();
        const QModelIndex index = page.itemModel().indexOfItem(page.view().indexOfKey(key));
        const QPoint at = grid.visualRect(index).center();
        // A mouse context-menu event at the panel's centre, sent to the viewport as a real right
        // click would be. The global position comes from mapping that point.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(grid.viewport(), &event);
    }
    QAction *action(const char *name) const
    {
        // Looked up by object name among the menu's children; null if there is none.
        return menu().menu()->findChild<QAction *>(QLatin1String(name));
    }
    // Hidden so that the next rightClick opens the menu afresh.
    void closeMenu() const { menu().menu()->hide(); }
};

} // namespace

class TestPictureToolsGui : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any test creates a window.
    void initTestCase() { SaneTestBackend::useForThisProcess(); }

    void theShowWalksTheListEndlesslyAndStopsOnTheLastPicture()
    {
        PictureRun r;
        Tools t { r };
        QVERIFY(save(plain(Qt::red), r.file("a.png")));
        QVERIFY(save(plain(Qt::blue), r.file("b.png")));
        QVERIFY(save(plain(Qt::green), r.file("c.png")));
        r.add(r.file("a.png"));
        // This file is never written, so it is missing when its turn comes.
        r.add(r.file("gone.png")); // removed while the show runs: passed over
        r.add(r.file("b.png"));
        // The defaults are checked before the test changes them.
        QCOMPARE(r.c<QComboBox>("LCBox_SlideEffect")->count(), 32);
        QCOMPARE(r.c<QComboBox>("LCBox_SlideEffect")->currentText(), QString("Random"));
        QCOMPARE(r.c<QLineEdit>("LMEdit_Slide")->text(), QString("5"));

        // A one-second delay gives a timer interval of 1000 ms. With no effect, each step shows
        // its picture at once.
        t.setDelay("1");
        t.setEffect(SlideTransition::None);
        t.slideButton();
        QVERIFY(t.slides().isRunning());
        QCOMPARE(t.slides().shownFile(), r.file("a.png"));
        QVERIFY(near(centre(r.view().image()), Qt::red));
        QCOMPARE(t.timer()->interval(), 1000);
        // Three seconds leave room for one-second steps. The show goes from a to b across the
        // missing file, then wraps back to a.
        QTRY_COMPARE_WITH_TIMEOUT(t.slides().shownFile(), r.file("b.png"), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(t.slides().shownFile(), r.file("a.png"), 3000);
        // Passing over the missing file raises no message.
        QVERIFY(r.dialogTexts().isEmpty());

        // A second click on the same button stops the show.
        t.slideButton();
        QVERIFY(!t.timer()->isActive());
        QVERIFY(!r.window().catalogue().KTi().isOpen());
        QVERIFY(near(centre(r.view().image()), Qt::red));
        // Waiting longer than one step proves the picture no longer changes.
        QTest::qWait(1300);
        QVERIFY(near(centre(r.view().image()), Qt::red));

        // Ticked pictures only, the ones not ticked never come.
        const qint64 c = r.add(r.file("c.png"), { { "Status", true } });
        // Only c is ticked, so every step shows c again.
        QVERIFY(c > 0);
        t.slideButton();
        QCOMPARE(t.slides().shownFile(), r.file("c.png"));
        QTest::qWait(1300);
        QCOMPARE(t.slides().shownFile(), r.file("c.png"));
        // Stopped so the window closes with no show running.
        t.slideButton();
    }

    void eachStepRunsTheTransitionInTheView()
    {
        PictureRun r;
        Tools t { r };
        QVERIFY(save(plain(Qt::red), r.file("a.png")));
        const qint64 key = r.add(r.file("a.png"));
        // Unsaved edits of the shown item are dropped, so they can never be
        // saved over it with another picture.
        r.click(key);
        // Flipping marks the form as modified.
        r.button("SB_icFlipH")->click();
        QVERIFY(r.form().modified());
        t.setDelay("1");
        t.setEffect(SlideTransition::CrossDissolve);
        t.slideButton();
        // Starting the show dropped the edit and disabled the update button.
        QVERIFY(!r.form().modified());
        QVERIFY(!r.button("SB_iiUpdate")->isEnabled());
        // One picture: it comes again at every step, with its transition.
        QTRY_VERIFY_WITH_TIMEOUT(t.slides().transitions().isRunning(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!t.slides().transitions().isRunning(), 3000);
        QVERIFY(t.slides().transitions().framesDrawn() > 0);
        QCOMPARE(t.slides().shownFile(), r.file("a.png"));
        t.slideButton();
    }

    void badDelaysAndListsWithoutPictures_data()
    {
        QTest::addColumn<QString>("delay");
        QTest::addColumn<bool>("anyFile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("running");
        // Letters and an empty field are refused, and the show does not start.
        QTest::newRow("letters") << "abc" << true << "Please enter a whole number in this field."
                                 << false;
        QTest::newRow("empty") << "" << true << "Please enter a whole number in this field."
                               << false;
        // A delay of "0" starts the show but leaves the timer off, as checked below.
        QTest::newRow("zero shows one picture") << "0" << true << "" << true;
        QTest::newRow("longest") << "999" << true << "" << true;
        // Neither file exists in this row.
        QTest::newRow("no file loads") << "1" << false
                                       << "None of the pictures of the slide show can be shown. "
                                          "Their files are missing or damaged."
                                       << false;
    }
    void badDelaysAndListsWithoutPictures()
    {
        QFETCH(QString, delay);
        QFETCH(bool, anyFile);
        QFETCH(QString, message);
        QFETCH(bool, running);
        PictureRun r;
        Tools t { r };
        // When anyFile is false, neither a.png nor b.png is ever written.
        if (anyFile)
            QVERIFY(save(plain(Qt::red), r.file("a.png")));
        r.add(r.file("a.png"));
        r.add(r.file("b.png"));
        t.setDelay(delay);
        t.slideButton();
        // Rows with an empty message expect no dialog at all.
        QCOMPARE(r.dialogTexts(), message.isEmpty() ? QStringList() : QStringList { message });
        QCOMPARE(t.slides().isRunning(), running);
        // The timer runs only when the show runs with a non-zero delay. In the "0" row, running is
        // true but the timer is inactive.
        QCOMPARE(t.timer()->isActive(), running && delay != "0");
        if (running) {
            QCOMPARE(t.slides().shownFile(), r.file("a.png"));
            t.slideButton();
        }
    }

    void aScanIsFiledShownAndNamedApart()
    {
        // Declared before PictureRun, so the test scanners are present when the window lists
        // devices. It is also destroyed after the window.
        SaneTestBackend backend;
        PictureRun r;
        Tools t { r };
        auto *devices = r.c<QComboBox>("LCBox_TwainDevice");
        // The device list fills in asynchronously. Its two entries come from test.conf.
        QTRY_COMPARE_WITH_TIMEOUT(devices->count(), 2, 20000);
        ScanForm &scan = t.install().scanner();
        const QDateTime fixed(QDate(2008, 6, 5), QTime(14, 21, 10));
        // A fixed clock makes the ID and file names exact. The expected ID below is that moment's
        // digits, from year to second.
        scan.filer().setClock([fixed] { return fixed; });
        // Another library page is selected first, so the tab index checked later shows that the
        // scan switched the tab.
        r.button("SB_Video")->click();

        r.button("SB_iScan")->click();
        QVERIFY(scan.dialog());
        auto *start = scan.dialog()->findChild<QPushButton *>("SB_ScanStart");
        // Start is enabled only once the dialog is ready to scan.
        QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), 10000);
        QCOMPARE(scan.dialog()->findChild<QComboBox *>("LCBox_ScanCategory")->currentText(),
            QString(" INBOX"));
        start->click();
        // The dialog closes once the page is filed.
        QTRY_VERIFY_WITH_TIMEOUT(!scan.dialog(), 20000);

        Cursor &lib = r.window().catalogue().KT_ILIB();
        const qint64 key = r.form().shownKey();
        QVERIFY(key > 0);
        const QVariantMap rec = lib.record(key,
            { "ID", "File", "Name", "Ix", "Iy", "Descp", "Cat", "Status", "Size", "Thumbnail" });
        // 40 x 50 mm at 50 dpi, as acquired (not the thumbnail's size).
        const QSize acquired(rec["Ix"].toInt(), rec["Iy"].toInt());
        // 40 mm / 25.4 * 50 dpi is about 78.7 pixels, and 50 mm is about 98.4. Rounding allows one
        // pixel either way.
        QVERIFY(qAbs(acquired.width() - 79) <= 1 && qAbs(acquired.height() - 98) <= 1);
        QCOMPARE(rec["ID"].toString(), QString("20080605142110"));
        QCOMPARE(rec["Name"].toString(), QString("i20080605142110.JPG"));
        QVERIFY(rec["File"].toString().endsWith("/06_05_2008/i20080605142110.JPG"));
        QCOMPARE(rec["Descp"].toString(), QString("Scanned pciture"));
        QCOMPARE(rec["Cat"].toString(), QString(" INBOX"));
        QCOMPARE(rec["Status"].toBool(), false);
        QVERIFY(rec["Size"].toString().endsWith("Kb"));
        // The thumbnail has a fixed size, whatever the picture's size.
        QCOMPARE(QImage::fromData(rec["Thumbnail"].toByteArray()).size(), QSize(83, 62));
        QCOMPARE(QImage(rec["File"].toString()).size(), acquired);
        QCOMPARE(r.view().pictureSize(), acquired);
        QCOMPARE(r.c<QTabWidget>("PageControl_Lib")->currentIndex(), 2);
        QCOMPARE(r.text("L_Make"), QString("NA"));

        // Page after page into another category, in the same second: each
        // page its own file and ID.
        r.button("SB_iScan")->click();
        // A new dialog is opened, so its button is looked up again.
        start = scan.dialog()->findChild<QPushButton *>("SB_ScanStart");
        QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), 10000);
        scan.dialog()->findChild<QComboBox *>("LCBox_ScanCategory")->setCurrentText(" GENERAL");
        scan.dialog()->findChild<QCheckBox *>("CB_ScanMultiPage")->setChecked(true);
        // The first argument of pageFiled is the key of the filed record.
        QSignalSpy filed(&scan, &ScanForm::pageFiled);
        start->click();
        QTRY_VERIFY_WITH_TIMEOUT(filed.size() >= 2, 20000);
        // Once two pages are filed, Stop ends the multi-page run.
        scan.dialog()->findChild<QPushButton *>("SB_ScanStop")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!scan.dialog(), 20000);
        QSet<QString> files, ids;
        for (const auto &args : filed) {
            const QVariantMap page = lib.record(args.first().toLongLong(), { "ID", "File", "Cat" });
            QCOMPARE(page["Cat"].toString(), QString(" GENERAL"));
            QVERIFY(QFileInfo::exists(page["File"].toString()));
            files << page["File"].toString();
            ids << page["ID"].toString();
        }
        // The sets drop duplicates, so equal sizes prove every page got its own file and ID. This
        // holds even though the fixed clock gives the same second each time.
        QCOMPARE(files.size(), int(filed.size()));
        QCOMPARE(ids.size(), int(filed.size()));
        QVERIFY(!ids.contains("20080605142110"));
        QVERIFY(r.dialogTexts().isEmpty());
    }

    void cancelledFailedAndMissingScanners()
    {
        {
            // No scanner at all.
            PictureRun r;
            Tools t { r };
            // dll.conf names no scanner here, so the device list loads empty. Scan then only
            // reports on the status line.
            QTRY_VERIFY_WITH_TIMEOUT(t.install().scanner().devicesLoaded(), 20000);
            r.button("SB_iScan")->click();
            QCOMPARE(r.status(),
                QString("ERROR: No TWAIN device available. Please check whether your "
                        "scanner/camera is connected and turned on."));
            QVERIFY(!t.install().scanner().dialog());
        }
        // Created after the first window is gone; every read of its scanners fails.
        SaneTestBackend backend(SaneTestBackend::failingReads());
        PictureRun r;
        Tools t { r };
        ScanForm &scan = t.install().scanner();
        QTRY_COMPARE_WITH_TIMEOUT(r.c<QComboBox>("LCBox_TwainDevice")->count(), 2, 20000);
        // Recorded so the end of the test can show nothing was filed.
        const int before = r.page().view().itemCount();
        r.button("SB_iScan")->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            scan.dialog()->findChild<QPushButton *>("SB_ScanStart")->isEnabled(), 10000);
        // Cancel before starting closes the dialog without a message.
        scan.dialog()->findChild<QPushButton *>("SB_ScanCancel")->click();
        QTRY_VERIFY(!scan.dialog());
        QVERIFY(r.dialogTexts().isEmpty());

        // A device failing in the middle of a page: the scanner's words.
        r.button("SB_iScan")->click();
        auto *start = scan.dialog()->findChild<QPushButton *>("SB_ScanStart");
        QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), 10000);
        start->click();
        // One message for the failed read, within 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(r.dialogTexts().size(), 1, 20000);
        QVERIFY2(
            r.dialogTexts().first().startsWith("The scan failed. The scanner reports: sane_read"),
            qPrintable(r.dialogTexts().first()));
        QVERIFY(scan.dialog()); // the user may try again or cancel
        // Start is enabled again, so a retry is possible.
        QTRY_VERIFY(start->isEnabled());

        // The scanning program dies mid-page: its own message, the dialog
        // stays.
        start->click();
        // The id of the scanning program's process; SIGKILL stands for a crash.
        qint64 pid = scan.dialog()->scannerProcessId();
        QVERIFY(pid > 0);
        ::kill(pid_t(pid), SIGKILL);
        QTRY_COMPARE_WITH_TIMEOUT(r.dialogTexts().size(), 2, 20000);
        QCOMPARE(r.dialogTexts().last(),
            QString(
                "The scanning program ended unexpectedly. Nothing was filed. Please try again."));
        QTRY_VERIFY(start->isEnabled());

        // A scanner that stops answering mid-page: Cancel closes the dialog
        // at once and the scanning program is ended.
        start->click();
        pid = scan.dialog()->scannerProcessId();
        QVERIFY(pid > 0);
        ::kill(pid_t(pid), SIGSTOP);
        scan.dialog()->findChild<QPushButton *>("SB_ScanCancel")->click();
        // Right after the click, the dialog is already gone or hidden.
        QVERIFY(!scan.dialog() || !scan.dialog()->isVisible());
        QTRY_VERIFY(!scan.dialog());
        // The /proc entry stays while the process is a zombie. Its disappearance shows the program
        // has ended and been reaped.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QString("/proc/%1").arg(pid)), 10000);
        // Cancelling adds no message.
        QCOMPARE(r.dialogTexts().size(), 2);
        // Refreshed from the catalogue; the unchanged count proves no part of a page was filed.
        r.page().refreshPage();
        QCOMPARE(r.page().view().itemCount(), before);
    }

    void theMenuFollowsThePageAndTheRecord()
    {
        PictureRun r;
        Tools t { r };
        QVERIFY(save(plain(Qt::red), r.file("a.png")));
        const qint64 picture = r.add(r.file("a.png"));
        t.rightClick(r.page(), picture);
        QTRY_VERIFY(t.menu().menu()->isVisible());
        QCOMPARE(t.menu().menu()->title(), QString("IMAGE LIBRARY"));
        // The save filter follows the picture's extension.
        QCOMPARE(t.menu().saveFilter(), QString("Picture files (*.png)"));
        for (const char *name : { "piMenu_Open", "piMenu_Edit", "piMenu_Explore",
                 "piMenu_Properties", "piMenu_Copy", "piMenu_Print" })
            QVERIFY2(t.action(name)->isEnabled(), name);
        QCOMPARE(t.action("piMenu_Copy")->text(), QString("Copy To ..."));
        t.closeMenu();

        // Video records are appended straight to the catalogue cursor; addVideo returns the result
        // of post.
        Cursor &videos = r.window().catalogue().KT_VLIB();
        auto addVideo = [&](const QString &id, const QString &file) {
            videos.append();
            videos.setValue("ID", id);
            videos.setValue("File", file);
            videos.setValue("Cat", " INBOX");
            videos.setValue("Status", false);
            videos.setValue("DRIVETYPE", 3);
            videos.setValue("Length", "00:00:05");
            return videos.post();
        };
        QVERIFY(addVideo("C1", r.file("clip.avi")));
        // A source that is not a file path.
        QVERIFY(addVideo("VCR", "VCR: tape"));
        r.button("SB_Video")->click();
        LibraryForm &vpage = r.window().libraryPages().video();
        vpage.refreshPage();
        QCOMPARE(vpage.view().itemCount(), 2);
        // The cases expect the clip with a file to be the first row of the video page.
        const struct {
            int item;
            bool fileItems;
        } cases[] = { { 0, true }, { 1, false } };
        for (const auto &c : cases) {
            t.rightClick(vpage, vpage.view().keyAt(c.item));
            QTRY_VERIFY(t.menu().menu()->isVisible());
            QCOMPARE(t.menu().menu()->title(), QString("VIDEO LIBRARY"));
            // The save filter is checked only for the file clip.
            if (c.fileItems)
                QCOMPARE(t.menu().saveFilter(), QString("Video files (*.avi)"));
            // Printing is never offered on the video page.
            QVERIFY(!t.action("piMenu_Print")->isEnabled());
            for (const char *name : { "piMenu_Open", "piMenu_Edit", "piMenu_Explore",
                     "piMenu_Properties", "piMenu_Copy" })
                QCOMPARE(t.action(name)->isEnabled(), c.fileItems);
            t.closeMenu();
        }
    }

    void missingSourcesAreReportedByDriveType_data()
    {
        QTest::addColumn<int>("driveType");
        QTest::addColumn<QString>("text");
        const QString removable
            = "The media file you try to access was located on removable drive '/media/stick' "
              "with volume label 'HOLIDAY'. Please insert/reconnect required disk/network drive "
              "and try again.";
        // Drive types 2 and 4 give the message that names the record's DRIVE and VOL values. Types
        // 3 and 0 give the plain one.
        QTest::newRow("removable") << 2 << removable;
        QTest::newRow("network") << 4 << removable;
        QTest::newRow("fixed") << 3 << "Cannot find the source file.";
        QTest::newRow("unknown") << 0 << "Cannot find the source file.";
    }
    void missingSourcesAreReportedByDriveType()
    {
        QFETCH(int, driveType);
        QFETCH(QString, text);
        PictureRun r;
        Tools t { r };
        // gone.png is never written, so the source is missing.
        const qint64 key = r.add(r.file("gone.png"),
            { { "DRIVE", "/media/stick" }, { "VOL", "HOLIDAY" }, { "DRIVETYPE", driveType } });
        QList<ShellCommand> ran;
        // Records commands instead of running them; none may be run for a missing file.
        t.menu().runCommand = [&ran](const ShellCommand &c) {
            ran << c;
            return true;
        };
        for (const char *name : { "piMenu_Open", "piMenu_Copy", "piMenu_Print" }) {
            // Cleared each round, so each action's message is compared on its own.
            r.dialogs().shown.clear();
            t.rightClick(r.page(), key);
            QTRY_VERIFY(t.menu().menu()->isVisible());
            t.action(name)->trigger();
            t.closeMenu();
            QCOMPARE(r.dialogTexts(), QStringList { text });
        }
        QVERIFY(ran.isEmpty());
    }

    void shellActionsPassTheFileAsOneArgument()
    {
        PictureRun r;
        Tools t { r };
        QDir().mkpath(r.file("my pics"));
        // The name holds a space, a leading dash, quotes and a semicolon. It must arrive as one
        // argument, unsplit and unquoted.
        const QString odd = r.file("my pics/-it's \"a\" pic; ls.png");
        QVERIFY(save(plain(Qt::red), odd));
        const qint64 key = r.add(odd);
        QList<ShellCommand> ran;
        t.menu().runCommand = [&ran](const ShellCommand &c) {
            ran << c;
            return true;
        };
        t.rightClick(r.page(), key);
        QTRY_VERIFY(t.menu().menu()->isVisible());
        t.action("piMenu_Open")->trigger();
        t.closeMenu();
        QCOMPARE(ran.size(), 1);
        QCOMPARE(ran.first().program, QString("xdg-open"));
        QCOMPARE(ran.first().arguments, QStringList { odd });

        // Without an edit action of the default application, the chosen program.
        t.install().chooseProgram = [](QWidget *) { return QString("/usr/bin/true"); };
        t.rightClick(r.page(), key);
        QTRY_VERIFY(t.menu().menu()->isVisible());
        t.action("piMenu_Edit")->trigger();
        t.closeMenu();
        // The default application is asked without blocking the window.
        QTRY_VERIFY_WITH_TIMEOUT(ran.size() == 2, 10000);
        // The file is passed as the last argument of the command.
        QCOMPARE(ran.last().arguments.last(), odd);

        t.rightClick(r.page(), key);
        QTRY_VERIFY(t.menu().menu()->isVisible());
        t.action("piMenu_Properties")->trigger();
        t.closeMenu();
        // Found among the window's children by object name. "60 x 40" is the size of plain's
        // picture.
        auto *props = r.window().findChild<QDialog *>("FilePropertiesDialog");
        QVERIFY(props);
        QCOMPARE(props->findChild<QLabel *>("L_PropPath")->text(), odd);
        QCOMPARE(props->findChild<QLabel *>("L_PropPixels")->text(), QString("60 x 40"));
        props->close();
    }

    void copyToAsksBeforeReplacingAndKeepsTheOldFileOnFailure()
    {
        PictureRun r;
        Tools t { r };
        QVERIFY(save(plain(Qt::red), r.file("a.png")));
        const qint64 key = r.add(r.file("a.png"));
        QString destination = r.file("copy.png");
        QStringList asked;
        // Records the suggested name and filter. It returns destination, which is captured by
        // reference, so reassigning it later changes the answer.
        t.install().chooseSaveFile
            = [&](QWidget *, const QString &suggested, const QString &filter) {
                  asked << suggested + "|" + filter;
                  return destination;
              };
        auto copy = [&] {
            t.rightClick(r.page(), key);
            QTRY_VERIFY(t.menu().menu()->isVisible());
            t.action("piMenu_Copy")->trigger();
            t.closeMenu();
        };
        const auto contents = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // An existing file forces the overwrite question, and the queued answer is Cancel.
        writeFile(destination, "old");
        r.dialogs().answers = { DialogAnswer::Cancel };
        copy();
        QCOMPARE(asked, QStringList { "a.png|Picture files (*.png)" });
        QCOMPARE(r.dialogTexts(),
            QStringList { "Destination file already exists. Do you want to overwrite it?" });
        // The wait gives any late copy time to show up before the old contents are checked.
        QTest::qWait(200);
        QCOMPARE(contents(destination), QByteArray("old"));

        // The first argument of copyFinished is whether the copy succeeded.
        QSignalSpy done(&t.menu(), &PictureMenu::copyFinished);
        r.dialogs().answers = { DialogAnswer::Ok };
        copy();
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(done.first().first().toBool(), true);
        QCOMPARE(contents(destination), contents(r.file("a.png")));

        // A destination that cannot be written: the message, nothing left behind.
        r.dialogs().shown.clear();
        // The folder does not exist, so the copy fails.
        destination = r.file("no such folder/copy.png");
        copy();
        // A failed copy also emits copyFinished, which makes two signals in all.
        QTRY_COMPARE(done.size(), 2);
        QCOMPARE(r.dialogTexts(), QStringList { "File copy failed!" });
        QVERIFY(!QFileInfo::exists(r.file("no such folder")));
    }

    void printingPutsTheEditedPictureOnThePage()
    {
        PictureRun r;
        // Left half red, right half blue; after the flip below, the sides swap.
        QImage halves(80, 40, QImage::Format_RGB32);
        halves.fill(Qt::red);
        for (int y = 0; y < 40; ++y)
            for (int x = 40; x < 80; ++x)
                halves.setPixel(x, y, qRgb(0, 0, 255));
        QVERIFY(save(halves, r.file("halves.png")));
        const qint64 key = r.add(r.file("halves.png"));
        r.click(key);
        r.button("SB_icFlipH")->click(); // edited in the view, not on disk

        const QString pdf = r.file("print.pdf");
        QString jobName;
        // Clicking Print blocks in the modal preview dialog, so this runs from that dialog's event
        // loop. It writes the job to a PDF and closes the dialog.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            jobName = dialog->printer()->docName();
            // What "Print to File (PDF)" in the print dialog does.
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(pdf);
            dialog->findChild<QPrintPreviewWidget *>()->print();
            dialog->accept();
        });
        r.button("SB_iPrint")->click();
        // jobName is set by the time the click returns.
        QCOMPARE(jobName, QString("Picture Print"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QImage printed = largestPdfImage(file.readAll());
        QVERIFY(!printed.isNull());
        // The printed picture keeps the 2:1 shape of its 80 x 40 source.
        QCOMPARE(printed.width() * 40, printed.height() * 80);
        // Samples at a quarter and three quarters of the width. After the flip, the left side is
        // blue.
        const QColor left = printed.pixelColor(printed.width() / 4, printed.height() / 2);
        const QColor right = printed.pixelColor(printed.width() * 3 / 4, printed.height() / 2);
        QVERIFY2(near(left, Qt::blue) && near(right, Qt::red), qPrintable(left.name()));
    }
};

// Creates the application object and runs the private slots as tests.
QTEST_MAIN(TestPictureToolsGui)
#include "tst_picturetools_gui.moc"
