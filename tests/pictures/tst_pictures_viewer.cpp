/*
 * GUI tests of the picture page, each driving its own fresh PictureRun. A test adds records to the
 * library, clicks their thumbnails and uses tool buttons and keys. It then reads the results from
 * the IView, the labels, the record fields, the files and the dialogs the ScriptedPresenter
 * recorded. The tag property of SB_iiUpdate shows the edit state: 1 once the picture itself was
 * edited and 0 after a description-only change, and the button is enabled after either.
 */
#include "PictureRun.h"
#include "database/TextForms.h"
#include "pictures/ui/FilterDialog.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <exiv2/exiv2.hpp>

using namespace picturefiles;

class TestPicturesViewer : public QObject {
    Q_OBJECT

    static QColor at(const QImage &i, int x, int y) { return QColor(i.pixel(x, y)); }

private slots:
    void showsTheClickedItemWithItsRecordAndExif()
    {
        PictureRun r;
        QVERIFY(save(quarters(64, 48), r.file("small.jpg")));
        writeExif(r.file("small.jpg"), [](Exiv2::ExifData &d) {
            d["Exif.Image.Model"] = "Box 2";
            d["Exif.Photo.ISOSpeedRatings"] = uint16_t(100);
        });
        const qint64 key = r.add(r.file("small.jpg"), { { "Descp", "A day out" } });
        r.click(key);
        QCOMPARE(r.status(), QString("READY"));
        QCOMPARE(r.view().image().size(), QSize(64, 48));
        QVERIFY(r.view().isVisible());
        // Small pictures show at their own size.
        QCOMPARE(r.view().zoom(), 100.0);
        QCOMPARE(r.text("L_Model"), QString("Box 2"));
        QCOMPARE(r.text("L_ISOSpeed"), QString("100-0"));
        QCOMPARE(r.text("L_SoundFile"), QString("NA"));
        QCOMPARE(r.text("DBText_IName"), QString("small.jpg"));
        QCOMPARE(r.text("DBText_IIx"), QString("64"));
        QCOMPARE(r.text("DBText_ICat"), QString(" INBOX"));
        QCOMPARE(r.c<QPlainTextEdit>("suiMemo_iiDescp")->toPlainText(), QString("A day out"));
        // The alpha button stays disabled for a JPEG, and SB_iiUpdate stays disabled until
        // something is changed.
        QVERIFY(!r.button("SB_icAlpha")->isEnabled());
        QVERIFY(!r.button("SB_iiUpdate")->isEnabled());
        QCOMPARE(r.c<QTabWidget>("PageControl_Pic")->tabText(0), QString("    EXIF HEADER    "));

        // A picture without EXIF: every label NA. One with alpha: the alpha button.
        QVERIFY(save(quarters(40, 40, true), r.file("alpha.png")));
        r.click(r.add(r.file("alpha.png")));
        for (const char *label : { "L_Model", "L_ISOSpeed", "L_Make", "L_ExifHeight" })
            QCOMPARE(r.text(label), QString("NA"));
        // alpha.png has a transparent quarter, which enables the alpha button; clicking it turns
        // on the view's alpha display.
        QVERIFY(r.button("SB_icAlpha")->isEnabled());
        r.button("SB_icAlpha")->click();
        QVERIFY(r.view().alphaDisplay());

        // Large pictures are fitted into the view.
        QVERIFY(save(quarters(3000, 2000), r.file("large.jpg")));
        r.click(r.add(r.file("large.jpg")));
        QVERIFY(r.view().zoom() < 100.0);
        // pictureSize stays the file's 3000 by 2000 while the zoom drops below 100; one pixel of
        // slack allows for rounding of the fitted rectangle.
        QCOMPARE(r.view().pictureSize(), QSize(3000, 2000));
        const QRectF shown = r.view().pictureRect();
        QVERIFY(shown.width() <= r.view().width() + 1 && shown.height() <= r.view().height() + 1);
        // The view may first hold a reduced copy of the large picture; this waits up to 20
        // seconds, processing events, until it no longer does.
        QTRY_VERIFY_WITH_TIMEOUT(!r.view().isReducedCopy(), 20000);
    }

    void aSelectedItemOnlyShowsTheHint()
    {
        PictureRun r;
        QVERIFY(save(quarters(64, 48), r.file("a.png")));
        QVERIFY(save(quarters(32, 32), r.file("b.png")));
        const qint64 a = r.add(r.file("a.png"));
        // Status true puts b in selected mode, so clicking it only sets the hint and the view
        // keeps showing a.
        const qint64 b = r.add(r.file("b.png"), { { "Status", true } });
        r.click(a);
        r.click(b);
        QCOMPARE(r.status(),
            QString("HINT: Item is in selected mode. If you want to preview, please unselect it "
                    "first."));
        QCOMPARE(r.view().image().size(), QSize(64, 48));
        QCOMPARE(r.form().shownKey(), a);
    }

    void editsChangeThePixelsAndOneUndoTakesEachBack()
    {
        PictureRun r;
        QVERIFY(save(quarters(40, 20), r.file("e.png")));
        r.click(r.add(r.file("e.png")));
        // The first picture is kept in RGB32 so undo can be checked pixel for pixel, whatever
        // format the view holds.
        const QImage original = r.view().image().convertToFormat(QImage::Format_RGB32);
        // Each edit is undone right after its check, so every following edit starts from the same
        // 40 by 20 picture.
        auto undoRestores = [&] {
            r.button("SB_iUndo")->click();
            QCOMPARE(r.view().image().convertToFormat(QImage::Format_RGB32), original);
        };
        r.button("SB_icFlipH")->click();
        QCOMPARE(at(r.view().image(), 0, 0), QColor(Qt::green));
        QCOMPARE(r.button("SB_iiUpdate")->property("tag").toInt(), 1);
        QVERIFY(r.button("SB_iiUpdate")->isEnabled());
        undoRestores();
        r.button("SB_icFlipV")->click();
        QCOMPARE(at(r.view().image(), 0, 0), QColor(Qt::blue));
        undoRestores();
        // Turning left, counter-clockwise, makes 40 by 20 into 20 by 40 and brings the green top
        // right quarter to the top left; turning right brings blue there.
        r.button("SB_icRL90")->click();
        QCOMPARE(r.view().image().size(), QSize(20, 40));
        QCOMPARE(at(r.view().image(), 0, 0), QColor(Qt::green));
        undoRestores();
        r.button("SB_icRR90")->click();
        QCOMPARE(at(r.view().image(), 0, 0), QColor(Qt::blue));
        undoRestores();
        r.c<QLineEdit>("LMEdit_Rotate")->setText("180");
        r.button("SB_icRFree")->click();
        // Half a turn brings the white bottom right quarter to the top left.
        QCOMPARE(at(r.view().image(), 0, 0), QColor(Qt::white));
        undoRestores();

        // Crop to a rectangle dragged with the selection tool.
        r.button("SB_icSelect")->click();
        QVERIFY(r.button("SB_icSelect")->isChecked());
        // Dragging QRect(2, 2, 10, 5) and cropping gives 10 by 5, whose last pixel is picture
        // pixel (11, 6), still in the red quarter.
        r.drag(QRect(2, 2, 10, 5));
        QVERIFY(r.view().hasSelection());
        r.button("SB_icCrop")->click();
        QCOMPARE(r.view().image().size(), QSize(10, 5));
        QCOMPARE(at(r.view().image(), 9, 4), QColor(Qt::red));
        undoRestores();
        // The right button clears the selection.
        r.drag(QRect(1, 1, 5, 5));
        QTest::mouseClick(&r.view(), Qt::RightButton, {}, QPoint(2, 2));
        QVERIFY(!r.view().hasSelection());

        // An angle that is not a whole number: a message, no change.
        r.c<QLineEdit>("LMEdit_Rotate")->setText("4x");
        // The recorded dialogs are cleared so the count covers only the message about '4x'.
        r.dialogs().shown.clear();
        r.button("SB_icRFree")->click();
        QCOMPARE(r.dialogs().shown.size(), 1);
        QVERIFY(r.dialogs().shown[0].text.startsWith("'4x' "));
        QCOMPARE(r.view().image().convertToFormat(QImage::Format_RGB32), original);
    }

    void magicWandAndLassoSelect()
    {
        PictureRun r;
        QVERIFY(save(quarters(40, 40), r.file("m.png")));
        r.click(r.add(r.file("m.png")));
        r.button("SB_icSelectMagic")->click();
        QVERIFY(!r.button("SB_icSelect")->isChecked());
        // Picture point (30, 5) lies in the green quarter of the 40 by 40 picture, so the wand
        // selects its 20 by 20 square starting at x 20.
        QTest::mouseClick(&r.view(), Qt::LeftButton, {}, r.view().toWidget({ 30, 5 }).toPoint());
        QCOMPARE(r.view().selection().boundingRect().toRect(), QRect(20, 0, 20, 20));
        r.button("SB_icCrop")->click();
        QCOMPARE(r.view().image().size(), QSize(20, 20));
        QCOMPARE(at(r.view().image(), 10, 10), QColor(Qt::green));
        // Undo brings the full picture back before the lasso is tried.
        r.button("SB_iUndo")->click();

        // A lasso drawn point by point closes into a selection.
        r.button("SB_icSelectLasso")->click();
        IView &v = r.view();
        // w turns picture pixels into view widget points at the current zoom.
        auto w = [&v](int x, int y) { return v.toWidget(QPointF(x, y)).toPoint(); };
        QTest::mousePress(&v, Qt::LeftButton, {}, w(2, 2));
        for (const QPoint &p : { w(30, 2), w(30, 15), w(2, 15) }) {
            QMouseEvent move(
                QEvent::MouseMove, p, v.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&v, &move);
        }
        QTest::mouseRelease(&v, Qt::LeftButton, {}, w(2, 15));
        // The four points span x 2 to 30 and y 2 to 15, so the closed lasso is 28 by 13.
        QCOMPARE(v.selection().boundingRect().toRect(), QRect(2, 2, 28, 13));

        // Dragging inside moves it; dragging its corner resizes it; the
        // picture's border cuts it.
        r.button("SB_icSelect")->click();
        // A right click first clears the lasso so the next drag starts a new rectangle.
        QTest::mouseClick(&v, Qt::RightButton, {}, w(1, 1));
        r.drag(QRect(4, 4, 10, 10));
        QCOMPARE(v.selection().boundingRect().toRect(), QRect(4, 4, 10, 10));
        r.drag(QRect(8, 8, 5, 5)); // from inside, by (5, 5)
        // r.drag(QRect(8, 8, 5, 5)) presses at (8, 8) inside the selection and releases at (13,
        // 13), moving it by 5 to start at (9, 9).
        QCOMPARE(v.selection().boundingRect().toRect(), QRect(9, 9, 10, 10));
        // (19, 19) is the bottom right corner of QRect(9, 9, 10, 10).
        QTest::mousePress(&v, Qt::LeftButton, {}, w(19, 19));
        QMouseEvent grow(QEvent::MouseMove, w(60, 25), v.mapToGlobal(w(60, 25)), Qt::LeftButton,
            Qt::LeftButton, {});
        QCoreApplication::sendEvent(&v, &grow);
        QTest::mouseRelease(&v, Qt::LeftButton, {}, w(60, 25));
        // The corner is dragged to (60, 25), past the picture's right edge at 40, so the width is
        // cut to 40 - 9 = 31 and the height becomes 25 - 9 = 16.
        QCOMPARE(v.selection().boundingRect().toRect(), QRect(9, 9, 31, 16));
    }

    // Edits stay while the user goes on to the description or the picture,
    // and are dropped when the thumbnails lose the focus to the rest of the
    // window.
    void leavingTheThumbnailsDropsUnsavedEdits()
    {
        PictureRun r;
        QVERIFY(save(quarters(40, 20), r.file("f.png")));
        r.click(r.add(r.file("f.png")));
        QWidget &win = r.window();
        win.activateWindow();
        // hasFocus only turns true inside the active window, so the window is activated and waited
        // for before the focus is moved.
        QVERIFY(QTest::qWaitForWindowActive(&win));
        LibraryGridView &grid = r.page().grid();
        grid.setFocus();
        QTRY_VERIFY(grid.hasFocus());
        r.button("SB_icFlipH")->click();
        auto *update = r.button("SB_iiUpdate");
        QCOMPARE(update->property("tag").toInt(), 1);

        auto *memo = r.c<QPlainTextEdit>("suiMemo_iiDescp");
        // Moving to the description tab and its memo keeps the edit, so the tag stays 1.
        r.c<QTabWidget>("PageControl_Pic")->setCurrentIndex(1);
        memo->setFocus();
        QTRY_VERIFY(memo->hasFocus());
        QCOMPARE(update->property("tag").toInt(), 1);
        QVERIFY(update->isEnabled());

        grid.setFocus();
        QTRY_VERIFY(grid.hasFocus());
        QWidget *elsewhere = nullptr;
        // Looks for any visible, enabled, click-focusable widget of the main window outside the
        // grid, the control panel and the view's parent, to stand for the rest of the window.
        for (QWidget *w : win.findChildren<QWidget *>()) {
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)
                && w != &grid && !r.form().controlPanel()->isAncestorOf(w)
                && !r.view().parentWidget()->isAncestorOf(w) && !grid.isAncestorOf(w)
                && w->window() == &win) {
                elsewhere = w;
                break;
            }
        }
        QVERIFY(elsewhere);
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        QCOMPARE(update->property("tag").toInt(), 0);
        QVERIFY(!update->isEnabled());
    }

    void savingADescriptionLeavesFileAndThumbnail()
    {
        PictureRun r;
        QVERIFY(save(quarters(64, 48), r.file("d.jpg")));
        const QByteArray bytes = readAll(r.file("d.jpg"));
        const qint64 key = r.add(r.file("d.jpg"));
        r.click(key);
        auto *memo = r.c<QPlainTextEdit>("suiMemo_iiDescp");
        memo->setFocus();
        memo->selectAll();
        // Typed text replaces the old description, so SB_iiUpdate is enabled with tag 0, a
        // description-only change.
        QTest::keyClicks(memo, "Harbour at dusk");
        QVERIFY(r.button("SB_iiUpdate")->isEnabled());
        QCOMPARE(r.button("SB_iiUpdate")->property("tag").toInt(), 0);
        r.button("SB_iiUpdate")->click();
        QCOMPARE(r.field(key, "Descp").toString(), QString("Harbour at dusk"));
        // Saving only the description leaves the thumbnail marker "old" set by add and leaves the
        // file's bytes unchanged.
        QCOMPARE(r.field(key, "Thumbnail").toByteArray(), QByteArray("old"));
        QCOMPARE(readAll(r.file("d.jpg")), bytes);
    }

    void savingAnEditWritesFileThumbnailAndSize()
    {
        PictureRun r;
        QVERIFY(save(quarters(60, 40), r.file("s.jpg")));
        writeExif(r.file("s.jpg"), [](Exiv2::ExifData &d) { d["Exif.Image.Make"] = "Acme"; });
        const qint64 key = r.add(r.file("s.jpg"));
        r.click(key);
        // The 60 by 40 JPEG turned left is written back as 40 by 60 with its EXIF Make, and Ix,
        // Iy, Size and Thumbnail in the record are updated to match.
        r.button("SB_icRL90")->click();
        r.button("SB_iiUpdate")->click();
        QCOMPARE(r.button("SB_iiUpdate")->property("tag").toInt(), 0);
        QCOMPARE(QImage(r.file("s.jpg")).size(), QSize(40, 60));
        QCOMPARE(exifText(r.file("s.jpg"), "Exif.Image.Make"), QString("Acme"));
        QCOMPARE(r.field(key, "Ix").toInt(), 40);
        QCOMPARE(r.field(key, "Iy").toInt(), 60);
        QCOMPARE(r.field(key, "Size").toString(),
            TextForms::sizeText(QFileInfo(r.file("s.jpg")).size()));
        QImage thumb;
        QVERIFY(thumb.loadFromData(r.field(key, "Thumbnail").toByteArray()));
        QCOMPARE(thumb.size(), QSize(83, 62));

        // A file under 1000 bytes has the size text "Kb".
        QVERIFY(save(quarters(8, 8), r.file("tiny.png")));
        const qint64 tiny = r.add(r.file("tiny.png"));
        r.click(tiny);
        r.button("SB_icFlipH")->click();
        r.button("SB_iiUpdate")->click();
        // The size check makes sure the file really is under 1000 bytes, so the Kb case is the one
        // tested.
        QVERIFY(QFileInfo(r.file("tiny.png")).size() < 1000);
        QCOMPARE(r.field(tiny, "Size").toString(), QString("Kb"));
    }

    void aSaveOntoAReadOnlyFileChangesNothing()
    {
        PictureRun r;
        QVERIFY(save(quarters(30, 30), r.file("ro.png")));
        const QByteArray bytes = readAll(r.file("ro.png"));
        const qint64 key = r.add(r.file("ro.png"), { { "Descp", "kept" } });
        // add has already read the picture when the file is made read-only.
        QFile::setPermissions(r.file("ro.png"), QFile::ReadOwner | QFile::ReadUser);
        r.click(key);
        r.button("SB_icFlipV")->click();
        r.c<QPlainTextEdit>("suiMemo_iiDescp")->setPlainText("changed");
        r.dialogs().shown.clear();
        r.button("SB_iiUpdate")->click();
        QCOMPARE(r.dialogs().shown.size(), 1);
        // One message mentions write-protected, and neither the file nor the record changes, the
        // description included.
        QVERIFY(r.dialogs().shown[0].text.contains("write-protected"));
        QCOMPARE(readAll(r.file("ro.png")), bytes);
        QCOMPARE(r.field(key, "Descp").toString(), QString("kept"));
        QCOMPARE(r.field(key, "Thumbnail").toByteArray(), QByteArray("old"));
        // The edit is still there to be saved once the file is writable.
        QCOMPARE(r.button("SB_iiUpdate")->property("tag").toInt(), 1);
        QFile::setPermissions(r.file("ro.png"), QFile::ReadOwner | QFile::WriteOwner);
    }

    void missingFilesByDriveType()
    {
        PictureRun r;
        const qint64 fixed = r.add(r.file("gone.jpg"), { { "DRIVETYPE", 3 } });
        // answers are given in order to the dialogs that ask: No keeps the record, and the later
        // Yes removes it from the table and from the page's view.
        r.dialogs().answers = { DialogAnswer::No };
        r.click(fixed);
        QCOMPARE(r.dialogTexts(),
            QStringList { "Cannot find the source file. Do you want to remove it from database?" });
        QVERIFY(r.field(fixed, "File").isValid());
        r.dialogs().answers = { DialogAnswer::Yes };
        r.click(fixed);
        QVERIFY(!r.field(fixed, "File").isValid());
        QCOMPARE(r.page().view().indexOfKey(fixed), -1);

        // With DRIVETYPE 2 the message names the DRIVE and VOL values and asks for the disk
        // instead of offering removal; it is an information message and the record stays.
        const qint64 usb = r.add(r.file("away.jpg"),
            { { "DRIVETYPE", 2 }, { "DRIVE", "/media/stick" }, { "VOL", "HOLIDAY" } });
        r.dialogs().shown.clear();
        r.click(usb);
        QCOMPARE(r.dialogTexts(),
            QStringList { "The picture you try to access was located on removable drive "
                          "'/media/stick' with volume label 'HOLIDAY'. Please insert/reconnect "
                          "required disk/network drive and try again." });
        QCOMPARE(r.dialogs().shown[0].kind, DialogKind::Information);
        QVERIFY(r.field(usb, "File").isValid());
    }

    void badFilesEndInAMessageAndStayInTheLibrary()
    {
        PictureRun r;
        QVERIFY(truncatedJpeg(r.file("cut.jpg")));
        QVERIFY(pngClaiming(r.file("bomb.png"), 30000, 30000));
        QVERIFY(textFile(r.file("zero.png"), {}));
        // Each file gets one error dialog naming its full path, and both the record and the file's
        // bytes stay.
        for (const char *name : { "cut.jpg", "bomb.png", "zero.png" }) {
            const qint64 key = r.add(r.file(name));
            const QByteArray before = readAll(r.file(name));
            r.dialogs().shown.clear();
            r.click(key);
            QCOMPARE(r.dialogs().shown.size(), 1);
            QVERIFY2(r.dialogs().shown[0].text.contains(r.file(name)), name);
            QCOMPARE(r.dialogs().shown[0].kind, DialogKind::Error);
            QVERIFY(r.field(key, "File").isValid());
            QCOMPARE(readAll(r.file(name)), before);
        }
    }

    void keysWalkTheListAndZoom()
    {
        PictureRun r;
        QVERIFY(save(quarters(64, 48), r.file("k1.png")));
        QVERIFY(save(quarters(30, 20), r.file("k2.png")));
        // k3 is large enough to be fitted below 100 per cent in the view, so fitted differs from
        // 100.
        QVERIFY(save(quarters(2000, 1500), r.file("k3.png")));
        const qint64 k1 = r.add(r.file("k1.png"));
        const qint64 k2 = r.add(r.file("k2.png"));
        const qint64 k3 = r.add(r.file("k3.png"));
        r.click(k1);
        // PageDown and PageUp move one item; Home and End go to the first and the last.
        r.key(Qt::Key_PageDown);
        QCOMPARE(r.form().shownKey(), k2);
        r.key(Qt::Key_End);
        QCOMPARE(r.form().shownKey(), k3);
        r.key(Qt::Key_PageUp);
        QCOMPARE(r.form().shownKey(), k2);
        r.key(Qt::Key_Home);
        QCOMPARE(r.form().shownKey(), k1);
        r.key(Qt::Key_End);
        // The zoom is read only after the full picture has replaced any reduced copy.
        QTRY_VERIFY_WITH_TIMEOUT(!r.view().isReducedCopy(), 20000);
        const double fitted = r.view().zoom();
        // Minus zooms out by 10 and also switches to the hand tool; slash gives 100, equals adds
        // 10 and backslash returns to the fitted zoom.
        r.key(Qt::Key_Minus);
        QCOMPARE(r.view().zoom(), fitted - 10);
        QVERIFY(r.button("SB_icHand")->isChecked());
        QCOMPARE(r.view().tool(), IView::Tool::Scroll);
        r.key(Qt::Key_Slash);
        QCOMPARE(r.view().zoom(), 100.0);
        r.key(Qt::Key_Equal);
        QCOMPARE(r.view().zoom(), 110.0);
        r.key(Qt::Key_Backslash);
        QCOMPARE(r.view().zoom(), fitted);
        r.button("SB_icAutoFit")->click();
        QCOMPARE(r.view().zoom(), fitted);

        // F11 in the main window changes nothing visible; a double click
        // moves the picture into its window and back.
        r.key(Qt::Key_F11);
        QVERIFY(!r.window().formI().isVisible());
        // Panel_iView moves between Panel_DispHolder in the main window and formI; F11 there makes
        // formI frameless and Escape undoes it.
        QTest::mouseDClick(&r.view(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(r.c("Panel_iView")->parentWidget(), &r.window().formI());
        QVERIFY(r.window().formI().isVisible());
        r.key(Qt::Key_F11);
        QVERIFY(r.window().formI().windowFlags().testFlag(Qt::FramelessWindowHint));
        r.key(Qt::Key_Escape);
        QVERIFY(!r.window().formI().windowFlags().testFlag(Qt::FramelessWindowHint));
        QTest::mouseDClick(&r.view(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(r.c("Panel_iView")->parentWidget(), r.c("Panel_DispHolder"));
        QVERIFY(!r.window().formI().isVisible());
    }

    void effectAndColourDialogsPreviewApplyAndCancel()
    {
        PictureRun r;
        QVERIFY(save(quarters(400, 300), r.file("f.png")));
        r.click(r.add(r.file("f.png")));
        const QImage original = r.view().image().convertToFormat(QImage::Format_RGB32);

        r.button("SB_icAdjust")->click();
        FilterDialog *colour = r.form().openDialog();
        QVERIFY(colour);
        QVERIFY(colour->findChild<QWidget *>("peContrast"));
        QVERIFY(colour->findChild<QWidget *>("peFFT"));
        // The dialog must fit within the 1024 by 742 main window that PictureRun sets.
        QVERIFY(colour->sizeHint().width() <= 1024 && colour->sizeHint().height() <= 742);
        auto *tabs = colour->findChild<QTabWidget *>("PageControl_Filters");
        tabs->setCurrentWidget(colour->findChild<QWidget *>("peRGB"));
        colour->findChild<QWidget *>("peRGB")->findChild<QSpinBox *>("Blue")->setValue(255);
        // Blue 255 added to the red corner pixel gives (255, 0, 255) in the preview; QTRY_COMPARE
        // processes events until it does.
        QTRY_COMPARE(at(colour->preview(), 0, 0), QColor(255, 0, 255));
        QTest::mouseClick(colour->findChild<QPushButton *>("SB_Cancel"), Qt::LeftButton);
        QTRY_VERIFY(!r.form().openDialog());
        QCOMPARE(r.view().image().convertToFormat(QImage::Format_RGB32), original);
        // Cancel leaves both the picture and the tag as they were.
        QCOMPARE(r.button("SB_iiUpdate")->property("tag").toInt(), 0);

        r.button("SB_icEffect")->click();
        FilterDialog *effect = r.form().openDialog();
        QVERIFY(effect);
        for (const char *page : { "peBumpMap", "peLens", "peWave", "peMorph", "peRotate" })
            QVERIFY2(effect->findChild<QWidget *>(page), page);
        tabs = effect->findChild<QTabWidget *>("PageControl_Filters");
        tabs->setCurrentWidget(effect->findChild<QWidget *>("peRotate"));
        effect->findChild<QSpinBox *>("Angle")->setValue(90);
        QTest::mouseClick(effect->findChild<QPushButton *>("SB_Apply"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!r.form().openDialog(), 20000);
        // A 90 degree turn in the dialog makes the 400 by 300 picture 300 by 400 and counts as an
        // edit with tag 1; one undo takes it back.
        QCOMPARE(r.view().image().size(), QSize(300, 400));
        QCOMPARE(r.button("SB_iiUpdate")->property("tag").toInt(), 1);
        r.button("SB_iUndo")->click();
        QCOMPARE(r.view().image().convertToFormat(QImage::Format_RGB32), original);
    }

    void theToolsFitTheControlPanel()
    {
        PictureRun r;
        QWidget *panel = r.c("Panel_iControl");
        QWidget *tools = r.c("Panel_iTools");
        QVERIFY(tools);
        // On failure the message gives the tools' minimum size and the panel size, each as width x
        // height.
        QVERIFY2(tools->minimumSizeHint().width() <= panel->width()
                && tools->minimumSizeHint().height() <= panel->height(),
            qPrintable(QString("%1x%2 in %3x%4")
                           .arg(tools->minimumSizeHint().width())
                           .arg(tools->minimumSizeHint().height())
                           .arg(panel->width())
                           .arg(panel->height())));
        for (const char *name : { "SB_icEffect", "SB_iiUpdate", "LMEdit_Rotate", "SB_icRFree" })
            QVERIFY2(r.c(name)->isVisibleTo(r.c("Panel_iControl")), name);
        QCOMPARE(r.c<QLineEdit>("LMEdit_Rotate")->text(), QString("-45"));
    }
};

// QTEST_MAIN provides main, and the moc include is needed for the Q_OBJECT class declared in this
// .cpp.
QTEST_MAIN(TestPicturesViewer)
#include "tst_pictures_viewer.moc"
