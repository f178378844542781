/*
 * Drives TFormMain's layout code through LayoutForm and ShellForm. It covers switching between the
 * docked layout and the detached player, recorder and image windows, refusing a bad capture size
 * or a dual layout on one screen, questions while recording, close handling, grid row counts, page
 * commands, preference tab widths and preview scaling. Each test calls start() for a fresh folder
 * with a near-empty config.ini, so the geometry checked here is what is used when nothing is
 * stored. Dialogs are answered by ScriptedPresenter, and engine state is set through TestEngines
 * fields before the action under test.
 */
#include "ShellFixture.h"
#include "app/DetachedWindow.h"
#include "app/LayoutForm.h"
#include "app/ShellForm.h"
#include "core/IniFile.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>

class TestLayouts : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;

    // Keeps the folder in m_folder so it outlives the returned run and can be read after the
    // window closes; a later call replaces and deletes the previous folder.
    std::unique_ptr<ShellRun> start()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        writeFile(m_folder->filePath("config.ini"), "[GENERAL]\n");
        return std::make_unique<ShellRun>(*m_folder);
    }

private slots:
    void separateWindowsAndBack()
    {
        auto run = start();
        TFormMain &w = *run->window;
        LayoutForm &layout = w.layoutForm();
        // Moves the player panel, image panel and recorder widget into the three detached windows,
        // while the info panel stays in the holder and becomes visible.
        layout.RB_DispWindowClick();
        QVERIFY(w.formP().isVisible() && w.formR().isVisible() && w.formI().isVisible());
        QCOMPARE(run->c("Panel_vPlay")->parentWidget(), &w.formP());
        QCOMPARE(run->c("Panel_iView")->parentWidget(), &w.formI());
        QCOMPARE(run->engines.recorder->parentWidget(), &w.formR());
        QCOMPARE(run->c("Panel_Vinfo")->parentWidget(), run->c("Panel_DispHolder"));
        QVERIFY(!run->c("Panel_Vinfo")->isHidden());
        // The geometry expected when config.ini has no WINDOW STATUS entries.
        QCOMPARE(w.formR().geometry(), QRect(50, 50, 320, 240));
        QCOMPARE(w.formI().size(), QSize(640, 480));

        // Detached windows refuse to close.
        for (DetachedWindow *d : { &w.formP(), &w.formR(), &w.formI() }) {
            QVERIFY(!d->close());
            QVERIFY(d->isVisible());
        }

        // Reverses the move: the recorder widget and the info panel go back into Panel_vPlay, and
        // the info panel is hidden again.
        layout.RB_DispDefaultClick();
        QVERIFY(!w.formP().isVisible() && !w.formR().isVisible() && !w.formI().isVisible());
        QCOMPARE(run->c("Panel_vPlay")->parentWidget(), run->c("Panel_DispHolder"));
        QCOMPARE(run->c("Panel_iView")->parentWidget(), run->c("Panel_DispHolder"));
        QCOMPARE(run->engines.recorder->parentWidget(), run->c("Panel_vPlay"));
        QCOMPARE(run->c("Panel_Vinfo")->parentWidget(), run->c("Panel_vPlay"));
        QVERIFY(run->c("Panel_Vinfo")->isHidden());
        // The holder is filled by the panels it takes back.
        QCOMPARE(run->c("Panel_vPlay")->geometry(), run->c("Panel_DispHolder")->rect());
    }

    // EXIT closes the detached windows with the main window, so nothing is
    // left to keep the program running.
    void exitTakesTheDetachedWindowsAlong()
    {
        auto run = start();
        TFormMain &w = *run->window;
        w.layoutForm().RB_DispWindowClick();
        QVERIFY(w.formP().isVisible() && w.formR().isVisible() && w.formI().isVisible());
        // A real mouse click, so the button's signal path is exercised rather than a direct
        // handler call.
        QTest::mouseClick(run->c("SB_Exit"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        for (DetachedWindow *d : { &w.formP(), &w.formR(), &w.formI() })
            QVERIFY(!d->isVisible());
    }

    void unusableCaptureSizeIsRefused()
    {
        auto run = start();
        auto *x = run->c<QComboBox>("LCBox_X");
        auto *y = run->c<QComboBox>("LCBox_Y");
        // Selecting first makes the typed 0 replace the current width instead of being appended to
        // it.
        x->lineEdit()->selectAll();
        QTest::keyClicks(x, "0");
        run->c<QAbstractButton>("RB_DispWindow")->click();
        // The MSG0242 text followed by both sizes in quotes, e.g. "'0' x '240'" when Y shows 240.
        QCOMPARE(run->presenter.shown.last().text,
            run->window->messages().text("MSG0242") + "'0' x '" + y->currentText() + "'");
        QCOMPARE(run->presenter.shown.last().kind, DialogKind::Error);
        QVERIFY(!run->window->formR().isVisible());
    }

    void dualMonitorNeedsTwo()
    {
        auto run = start();
        // Precondition: exactly one screen, so the dual layout must be refused.
        QCOMPARE(QGuiApplication::screens().size(), 1);
        run->window->layoutForm().RB_DualDisplayClick();
        QCOMPARE(run->presenter.shown.last().text, run->window->messages().text("MSG0033"));
        QCOMPARE(run->presenter.shown.last().kind, DialogKind::Error);
        QVERIFY(!run->window->formP().isVisible());
        // The layout choice stays Default after the refusal.
        QCOMPARE(run->window->layoutForm().layout(), LayoutForm::Layout::Default);
    }

    // Rows: idle toggles without asking; recording asks once with OK/Cancel and toggles on OK but
    // not on Cancel.
    void toggleAsksWhileRecording_data()
    {
        QTest::addColumn<bool>("capturing");
        QTest::addColumn<QList<DialogAnswer>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("detached");
        QTest::newRow("idle") << false << QList<DialogAnswer> {} << 0 << true;
        QTest::newRow("recording, OK")
            << true << QList<DialogAnswer> { DialogAnswer::Ok } << 1 << true;
        QTest::newRow("recording, Cancel")
            << true << QList<DialogAnswer> { DialogAnswer::Cancel } << 1 << false;
    }
    void toggleAsksWhileRecording()
    {
        QFETCH(bool, capturing);
        QFETCH(QList<DialogAnswer>, answers);
        QFETCH(int, questions);
        QFETCH(bool, detached);
        auto run = start();
        run->engines.capturing = capturing;
        // The presenter consumes queued answers in order.
        run->presenter.answers = answers;
        // Counting from here ignores any dialogs shown while the window loaded.
        const qsizetype before = run->presenter.shown.size();
        run->engines.doubleClick();
        QCOMPARE(run->presenter.shown.size() - before, questions);
        if (questions) {
            QCOMPARE(run->presenter.shown.last().text, run->window->messages().text("MSG0065"));
            QCOMPARE(run->presenter.shown.last().buttons, DialogButtons::OkCancel);
        }
        QCOMPARE(run->window->formR().isVisible(), detached);
        if (detached) {
            // Queued in case the second toggle asks too; VCX1DblClick must take the recorder back
            // in.
            run->presenter.answers = { DialogAnswer::Ok };
            run->window->layoutForm().VCX1DblClick();
            QVERIFY(!run->window->formR().isVisible());
        }
    }

    void closeRefusedWhileRecording()
    {
        auto run = start();
        run->engines.capturing = true;
        // Close is refused while capturing, with an information message, and the window stays up.
        QVERIFY(!run->window->close());
        QCOMPARE(run->presenter.shown.last().text, run->window->messages().text("MSG0046"));
        QCOMPARE(run->presenter.shown.last().kind, DialogKind::Information);
        QVERIFY(run->window->isVisible());

        run->engines.capturing = false;
        run->engines.connected = true;
        QVERIFY(run->window->close());
        // Closing while connected but idle disconnects the recorder exactly once and saves channel
        // and window state to config.ini.
        QCOMPARE(run->engines.disconnects, 1);
        IniFile ini(m_folder->filePath("config.ini"));
        QVERIFY(ini.load());
        QVERIFY(ini.hasKey("DEVICE SETTING", "TV Last Channel"));
        QVERIFY(ini.hasKey("WINDOW STATUS", "Main_W"));
    }

    // Expected row counts for given heights: video 64 and 100 give 1 and 101 gives 2, picture 201
    // gives 3, and favourites 86 gives 2.
    void gridRowsAndColumnButtons_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("rows");
        QTest::newRow("video 64") << "DBCtrlGrid_V" << 64 << 1;
        QTest::newRow("video 100") << "DBCtrlGrid_V" << 100 << 1;
        QTest::newRow("video 101") << "DBCtrlGrid_V" << 101 << 2;
        QTest::newRow("picture 201") << "DBCtrlGrid_I" << 201 << 3;
        QTest::newRow("favourites 86") << "DBCtrlGrid_Fav" << 86 << 2;
    }
    void gridRowsAndColumnButtons()
    {
        QFETCH(QString, grid);
        QFETCH(int, height);
        QFETCH(int, rows);
        auto run = start();
        // The library pages bring their own grids; the favourites grid may
        // still be missing.
        QWidget *g = run->window->findChild<QWidget *>(grid);
        // When no grid of that name exists, an empty widget with the name is made on the video tab
        // so FormResize has something to size.
        if (!g) {
            g = new QWidget(run->c("Tab_Video"));
            g->setObjectName(grid);
        }
        g->setGeometry(0, 0, 100, height);
        // Called directly so the row count is computed from the height set just before.
        run->window->shellForm().FormResize();
        QCOMPARE(g->property("rowCount").toInt(), rows);

        QWidget *column = run->c("Panel_SysPanel");
        for (const char *n : { "SB_Video", "SB_Image", "SB_Schedule", "SB_Pref", "SB_Exit" }) {
            // Each side button is 11 pixels narrower than the column and centred, e.g. a column
            // 111 wide gives width 100 at x 5, with the odd pixel falling to the right through
            // integer division.
            QCOMPARE(run->c(n)->width(), column->width() - 11);
            QCOMPARE(run->c(n)->x(), (column->width() - run->c(n)->width()) / 2);
        }
    }

    void pageCommands()
    {
        auto run = start();
        LayoutForm &layout = run->window->layoutForm();
        // Cleared so the filter seen afterwards is the one SB_ImageClick sets.
        run->window->imageFilter.clear();
        layout.SB_ImageClick();
        QCOMPARE(run->c<QTabWidget>("PageControl_Right")->currentWidget(), run->c("Tab_Libraries"));
        QCOMPARE(run->c<QTabWidget>("PageControl_Lib")->currentWidget(), run->c("Tab_Image"));
        QCOMPARE(run->window->imageFilter, QString("Cat=' INBOX'"));
        // The pressed page button gets a black bevel and the others silver.
        QCOMPARE(run->c("SB_Image")->property("bevel").toString(), QString("black"));
        QCOMPARE(run->c("SB_Video")->property("bevel").toString(), QString("silver"));

        layout.SB_ScheduleClick();
        QCOMPARE(run->c<QTabWidget>("PageControl_Right")->currentWidget(), run->c("Tab_Schedule"));
        QCOMPARE(run->c("SB_Schedule")->property("bevel").toString(), QString("black"));

        run->c<QPushButton>("SB_Pref")->click();
        QCOMPARE(run->c<QTabWidget>("PageControl_Right")->currentWidget(), run->c("Tab_Pref"));
        run->c<QLineEdit>("LMEdit_SMTPUser")->setText("edited");
        // Cancel returns to the libraries page without undoing the edit, as the check after
        // reopening shows.
        run->c<QPushButton>("SB_CancelPref")->click();
        QCOMPARE(run->c<QTabWidget>("PageControl_Right")->currentWidget(), run->c("Tab_Libraries"));
        run->c<QPushButton>("SB_Pref")->click();
        QCOMPARE(run->c<QLineEdit>("LMEdit_SMTPUser")->text(), QString("edited"));

        layout.SB_VideoClick();
        QCOMPARE(run->c<QTabWidget>("PageControl_Lib")->currentWidget(), run->c("Tab_Video"));
        QCOMPARE(run->c("SB_Video")->property("bevel").toString(), QString("black"));
    }

    // At the default window size both preference tabs fit their width.
    void preferenceTabsNeedNoSidewaysScrolling()
    {
        auto run = start();
        run->c<QPushButton>("SB_Pref")->click();
        auto *tabs = run->c<QTabWidget>("PageControl_Pref");
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // Each preference page must be a QScrollArea; a failed cast fails the test.
            auto *area = qobject_cast<QScrollArea *>(tabs->widget(i));
            QVERIFY(area);
            // Lets the layout settle so the scroll bar range reflects the page just selected.
            QApplication::processEvents();
            // A maximum of 0 means the content fits the viewport width.
            QVERIFY2(area->horizontalScrollBar()->maximum() == 0,
                qPrintable(QString("%1: content %2 wide, view %3")
                               .arg(area->objectName())
                               .arg(area->widget()->minimumSizeHint().width())
                               .arg(area->viewport()->width())));
        }
        // The long caption keeps its text and wraps within the page.
        auto *dual = run->c<QRadioButton>("RB_DualDisplay");
        QCOMPARE(dual->text(),
            QString("Output to separate monitors. Multiple monitors and video cards required"));
        // Taller than one and a half lines, so the caption has wrapped onto at least two lines.
        QVERIFY(dual->height() > dual->fontMetrics().height() * 3 / 2);
        // A click 3 pixels above the bottom lands on the wrapped line, and it must still check the
        // button.
        QTest::mouseClick(dual, Qt::LeftButton, {}, QPoint(dual->width() / 2, dual->height() - 3));
        QVERIFY(dual->isChecked());
    }

    void previewFollowsScaling()
    {
        auto run = start();
        run->engines.connected = true;
        // A 320 by 240 source scaled to a 200-wide preview keeps 4:3, giving 200 by 150 (240 × 200
        // / 320).
        run->engines.setRecorderVideoFormat(320, 240);
        run->c<QAbstractButton>("CB_ScalePreview")->setChecked(true);
        run->c<QSlider>("TBar_Preview")->setValue(200);
        // Recomputes the preview from the checkbox and slider values just set.
        run->window->layoutForm().UpdateScreenDimension();
        QCOMPARE(run->engines.recorder->size(), QSize(200, 150));
        // The label shows the source width, not the scaled one.
        QCOMPARE(run->c<QLabel>("Label_RWidth")->text(), QString("320"));
        QWidget *panel = run->c("Panel_vPlay");
        // The preview is centred in Panel_vPlay.
        QCOMPARE(run->engines.recorder->pos(),
            QPoint((panel->width() - 200) / 2, (panel->height() - 150) / 2));
    }
};

QTEST_MAIN(TestLayouts)
#include "tst_layouts.moc"
