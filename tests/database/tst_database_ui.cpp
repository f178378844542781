/*
 * Drives two database windows through their widgets and checks the text, counts and files they
 * leave behind. The maintenance test opens a Catalogue on a fixture and adds rows. It then clicks
 * the check, compact and exit buttons of TForm_Database by object name and reads its labels. The
 * folder test gives DataFoldersForm a page of named line edits and a DataFoldersHost whose
 * callbacks record titles, message keys and folder changes. After each move it waits on
 * moveFinished, so the checks run only once the work is done.
 */
#include "CatalogueFixture.h"
#include "core/MessageTable.h"
#include "database/Catalogue.h"
#include "database/ui/DataFoldersForm.h"
#include "database/ui/TForm_Database.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestDatabaseUi : public QObject {
    Q_OBJECT
private slots:
    void maintenanceWindow();
    void changeButtonsMoveFolders();
};

void TestDatabaseUi::maintenanceWindow()
{
    CatalogueFixture fx;
    MessageTable messages;
    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    // Both rows point at a missing file and differ only in ID and DRIVETYPE. The check is expected
    // to clear only the row with DRIVETYPE 3.
    QVERIFY(catalogue.EDB().exec("INSERT INTO V_Lib (ID, File, DRIVETYPE, Cat) VALUES "
                                 "('gone', '/no/such/file.avi', 3, 'Tom''s'), "
                                 "('kept', '/no/such/file.avi', 2, 'Tom''s')"));
    // The filter value is the plain Tom's, matching the doubled quote in the SQL literal.
    catalogue.KT_VLIB().setFilter(Filter::equal("Cat", "Tom's"));
    QVERIFY(catalogue.KT_VLIB().refresh());

    TForm_Database form(catalogue, messages);
    QCOMPARE(form.windowTitle(), QString("Framewarden - Database Maintenance"));
    form.show();
    auto *status = form.findChild<QLabel *>("L_Status");
    QVERIFY(status);
    QVERIFY(status->text().isEmpty());
    // L_NoRecV shows the video row count, 2 before the check.
    QCOMPARE(form.findChild<QLabel *>("L_NoRecV")->text(), QString("2"));
    QVERIFY(form.findChild<QLabel *>("L_DbSize")->text().endsWith(" bytes"));

    form.findChild<QPushButton *>("SB_ChkData")->click();
    QCOMPARE(status->text(),
        QString("Checking database integrity...\n-Finished. 1 video item(s) "
                "0 image item(s) and 0 Favorite(s) cleared."));
    // One video item was cleared and the other row stays, so the label drops to 1.
    QCOMPARE(form.findChild<QLabel *>("L_NoRecV")->text(), QString("1"));

    form.findChild<QPushButton *>("SB_Compact")->click();
    // Compacting finishes later, so the status is polled for up to 20 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(
        status->text(), QString("Compacting database . . . Database compacted."), 20000);
    // After compaction the KT_VLIB cursor is open again with its Tom's filter and the one
    // remaining row.
    QVERIFY(catalogue.KT_VLIB().isOpen());
    QCOMPARE(catalogue.KT_VLIB().filter(), Filter::equal("Cat", "Tom's"));
    QCOMPARE(catalogue.KT_VLIB().recordCount(), 1);
    form.findChild<QPushButton *>("SB_Exit")->click();
    QVERIFY(!form.isVisible());
    // Exit hides the form and leaves the maintenance object's ETv closed.
    QVERIFY(!form.maintenance().ETv().isOpen());
}

void TestDatabaseUi::changeButtonsMoveFolders()
{
    CatalogueFixture fx;
    QTemporaryDir media;
    const QString video = media.path() + "/Video";
    QDir().mkpath(video + "/06_05_2008");
    // An empty clip file in a date folder gives the move a real file to carry.
    QFile(video + "/06_05_2008/C1.avi").open(QIODevice::WriteOnly);
    QVERIFY(fx.exec(fx.dataFile(),
        QString("INSERT INTO V_Lib (ID, File) VALUES ('C1', '%1')")
            .arg(video + "/06_05_2008/C1.avi")));
    MessageTable messages;
    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());

    QWidget page;
    // The form finds these edits on the page by object name, so only the names matter.
    for (const char *name : { "LMEdit_Db", "LMEdit_Video", "LMEdit_Image" })
        (new QLineEdit(&page))->setObjectName(name);
    page.findChild<QLineEdit *>("LMEdit_Video")->setText(video);
    page.findChild<QLineEdit *>("LMEdit_Db")->setText(fx.dataFolder());

    QString answer;
    QStringList shown;
    QStringList titles;
    QList<QPair<int, QString>> folders;
    DataFoldersHost host;
    host.isCapturing = [] { return false; };
    host.wizardsVisible = [] { return false; };
    // chooseFolder returns whatever answer holds at call time, so each browse step sets answer
    // first.
    host.chooseFolder = [&](const QString &title, const QString &) {
        titles << title;
        return answer;
    };
    host.showMessage = [&](const QString &key, DataFoldersHost::Kind) { shown << key; };
    // Every confirmation is accepted.
    host.confirm = [](const QString &) { return true; };
    host.setFolder = [&](DataFoldersHost::Folder which, const QString &folder) {
        folders << qMakePair(int(which), folder);
    };
    host.saveWindowStatus = [] {};
    // Reopening reads the Db edit, so after a database move the catalogue opens from the new
    // folder.
    host.openDatabases
        = [&] { catalogue.open(page.findChild<QLineEdit *>("LMEdit_Db")->text(), fx.password()); };
    DataFoldersForm form(&page, catalogue, messages, host);
    QSignalSpy finished(&form, &DataFoldersForm::moveFinished);

    // A destination inside the current video folder is refused with MSG0011, and no move starts.
    answer = video + "/inside";
    form.SB_Config_BrowseVideoClick();
    QCOMPARE(shown, QStringList({ "MSG0011" }));
    QCOMPARE(titles.last(), QString("Choose a New Video Folder"));

    answer = media.path() + "/Clips";
    form.SB_Config_BrowseVideoClick();
    // The move finishes asynchronously, and moveFinished carries true on success.
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.last().at(0).toBool(), true);
    QCOMPARE(page.findChild<QLineEdit *>("LMEdit_Video")->text(), answer);
    QCOMPARE(folders.last(), qMakePair(int(DataFoldersHost::Folder::Video), answer));
    QVERIFY(QFile::exists(answer + "/06_05_2008/C1.avi"));
    // The File column is rewritten to the new path, so locate finds it.
    QVERIFY(catalogue.KT_VLIB().locate("File", answer + "/06_05_2008/C1.avi"));

    answer = media.path() + "/db";
    form.SB_Config_BrowseDbClick();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.last().at(0).toBool(), true);
    QCOMPARE(page.findChild<QLineEdit *>("LMEdit_Db")->text(), answer);
    QVERIFY(catalogue.isOpen());
    // folder() ends with a slash, although the edit holds the path without one.
    QCOMPARE(catalogue.folder(), answer + "/");
    QVERIFY(catalogue.KT_VLIB().locate("ID", "C1"));
    // No message was shown for either successful move.
    QCOMPARE(shown, QStringList({ "MSG0011" }));
}

QTEST_MAIN(TestDatabaseUi)
#include "tst_database_ui.moc"
