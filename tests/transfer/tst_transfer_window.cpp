// The wizards in the main window: the library buttons and the File menu.
#include "ShellFixture.h"
#include "app/ShellForm.h"
#include "app/TransferInstall.h"
#include "transfer/ui/TForm_vImport.h"

#include <QAction>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

// Opens the transfer wizards through the main window's library buttons and File menu. Each dialog
// is answered by the presenter, which records its text instead of showing it.
class TestTransferWindow : public QObject {
    Q_OBJECT
private slots:
    // The video import wizard opens on its first page, and its engine exists only while the wizard
    // is shown. Export with nothing ticked only shows a message. Picture import opens from the
    // menu and must fit a 1024-pixel-wide window.
    void buttonsAndMenusOpenTheWizards()
    {
        TestProgramFolder folder;
        writeFile(folder.filePath("config.ini"), "[GENERAL]\n");
        ShellRun run(folder);
        auto *install = run.window->findChild<TransferInstall *>();
        QVERIFY(install);
        QWidget *vImport = run.window->secondaryWindow("TForm_vImport");
        QVERIFY(!vImport->isVisible());

        auto *button = run.c<QToolButton>("SB_VImport");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(vImport->isVisible());
        QCOMPARE(vImport->findChild<QStackedWidget *>("PageControl1")->currentIndex(), 0);
        // The import engine is created when the wizard opens, and the wizard's exit button
        // releases it again, as the next two checks show.
        QVERIFY(install->videoImport().engine());
        QTest::mouseClick(vImport->findChild<QPushButton *>("SB_Exit"), Qt::LeftButton);
        QVERIFY(!vImport->isVisible());
        QVERIFY(!install->videoImport().engine());

        // Nothing ticked: the export wizard does not open.
        run.window->shellForm().menuAction("Export Video")->trigger();
        // The presenter keeps every dialog text, so the last one recorded is the refusal raised by
        // the export action.
        QCOMPARE(run.presenter.texts().last(), QString("Please select item(s) to export!"));
        QVERIFY(!run.window->secondaryWindow("TForm_vExport")->isVisible());

        // The other three library buttons must exist, although this test opens picture import from
        // the menu.
        QVERIFY(run.c("SB_iImport") && run.c("SB_iExport") && run.c("SB_vExport"));
        run.window->shellForm().menuAction("Import Existing Picture")->trigger();
        QWidget *iImport = run.window->secondaryWindow("TForm_iImport");
        QVERIFY(iImport->isVisible());
        // The wizard's minimum width must not exceed 1024 pixels, the width of the smallest
        // window.
        QVERIFY(iImport->minimumSizeHint().width() <= 1024);
        QTest::mouseClick(iImport->findChild<QPushButton *>("SB_Exit"), Qt::LeftButton);
        QVERIFY(!iImport->isVisible());
    }
};

QTEST_MAIN(TestTransferWindow)
#include "tst_transfer_window.moc"
