// The send and update commands of the main window: the send list handed to
// the mail companion, and the updater started before the program closes.
#include "LibraryFixture.h"
#include "OnlineFixture.h"
#include "ShellFixture.h"
#include "app/ShellForm.h"
#include "core/DatabasePassword.h"
#include "core/FileLock.h"
#include "database/Cursor.h"
#include "database/Database.h"
#include "online/SendList.h"

#include <QAction>
#include <QMenuBar>
#include <QToolButton>

namespace {

// A companion stand-in: notes the folder it was started in.
void placeCompanion(const TestProgramFolder &folder, const QString &name)
{
    // The script writes its working folder to a .part file and then renames it. A test that polls
    // for the -started file therefore never reads it half written.
    const QString path = folder.filePath(name);
    OnlineTest::writeFile(path,
        "#!/bin/sh\npwd > \"" + name.toUtf8() + "-started.part\" && mv \"" + name.toUtf8()
            + "-started.part\" \"" + name.toUtf8() + "-started\"\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString startedIn(const TestProgramFolder &folder, const QString &name)
{
    // trimmed drops the newline that pwd appends.
    return QString::fromUtf8(OnlineTest::readFile(folder.filePath(name + "-started"))).trimmed();
}

// Returns the Icon column of each List row in key order, and an empty list if the send database
// does not open with the built-in password.
QList<QByteArray> sendListIcons(const TestProgramFolder &folder)
{
    QList<QByteArray> out;
    Database db;
    if (!db.open(folder.filePath("Data/SYSSNT.DAT"), DatabasePassword::builtIn()))
        return out;
    Cursor list(db, "x");
    list.setTableName("List");
    list.open();
    for (int i = 0; i < list.recordCount(); ++i)
        out << list.record(list.keyAt(i), { "Icon" }).value("Icon").toByteArray();
    return out;
}

struct SendCase {
    SendCase() { OnlineTest::writeFile(lib.program().filePath("config.ini"), "[GENERAL]\n"); }
    qint64 add(LibraryKind kind, const QString &cat, const QString &file, bool ticked)
    {
        const QString thumb = kind == LibraryKind::Video ? "MinFrame" : "Thumbnail";
        return lib.addItem(kind, cat,
            { { "File", file }, { "Status", ticked },
                { thumb, QByteArray("icon of " + file.toUtf8()) } });
    }
    void start()
    {
        lib.catalogue().close();
        run = std::make_unique<ShellRun>(lib.program());
    }
    QStringList texts() const { return run->presenter.texts(); }
    bool ticked(LibraryKind kind, qint64 key)
    {
        return run->window->catalogue().KT_VLIB().database().isOpen() && selected(kind, key);
    }
    // Status may be stored as the text "true" or as a boolean, and either counts as ticked.
    bool selected(LibraryKind kind, qint64 key)
    {
        Cursor c(run->window->catalogue().EDB(), "probe");
        c.setTableName(kind == LibraryKind::Video ? "V_Lib" : "I_Lib");
        c.open();
        return c.record(key, { "Status" }).value("Status").toString() == "true"
            || c.record(key, { "Status" }).value("Status").toBool();
    }

    LibraryFixture lib;
    std::unique_ptr<ShellRun> run;
};

} // namespace

class TestOnlineWindow : public QObject {
    Q_OBJECT
private slots:
    void nothingTickedStartsNothing()
    {
        SendCase s;
        placeCompanion(s.lib.program(), "Send");
        s.add(LibraryKind::Video, " INBOX", "/media/a.avi", false);
        // This item is ticked but lies outside the view. Since the only ticked item is out of
        // view, nothing is sent.
        s.add(LibraryKind::Video, " GENERAL", "/media/b.avi", true); // outside the view
        s.start();
        QTest::mouseClick(s.run->c<QToolButton>("SB_vSend"), Qt::LeftButton);
        QCOMPARE(s.texts(), QStringList { "Please select item(s) to send." });
        QTest::qWait(300);
        QVERIFY(!QFile::exists(s.lib.program().filePath("Send-started")));
        // With nothing to send, the send database is never opened.
        QVERIFY(!s.run->window->catalogue().EDB_SNT().isOpen());
    }

    void sendsTheTickedItemsOfTheView()
    {
        SendCase s;
        placeCompanion(s.lib.program(), "Send");
        const qint64 a = s.add(LibraryKind::Video, " INBOX", "/media/a.avi", true);
        const qint64 b = s.add(LibraryKind::Video, " INBOX", "/media/b.avi", false);
        const qint64 outside = s.add(LibraryKind::Video, " GENERAL", "/media/c.avi", true);
        const qint64 d = s.add(LibraryKind::Video, " INBOX", "/media/d.avi", true);
        const qint64 pic = s.add(LibraryKind::Picture, " INBOX", "/media/p.jpg", true);
        s.start();
        QVERIFY(s.run->c<QToolButton>("SB_vSend")->toolTip() == "Send selected items to...");
        s.run->window->shellForm().menuAction("Send video ...")->trigger();
        QVERIFY2(s.texts().isEmpty(), qPrintable(s.texts().join('|')));
        // Only the ticked items of the INBOX view go into the list, in their order: b is unticked
        // and c is outside the view.
        QCOMPARE(OnlineTest::sendListFiles(s.lib.program()),
            (QStringList { "/media/a.avi", "/media/d.avi" }));
        QCOMPARE(sendListIcons(s.lib.program()),
            (QList<QByteArray> { "icon of /media/a.avi", "icon of /media/d.avi" }));
        // Handing items over clears their ticks. The out-of-view video and the picture keep
        // theirs.
        for (qint64 key : { a, b, d })
            QVERIFY(!s.selected(LibraryKind::Video, key));
        QVERIFY(s.selected(LibraryKind::Video, outside));
        QVERIFY(s.selected(LibraryKind::Picture, pic));
        // Started without waiting, in the program folder.
        QTRY_COMPARE_WITH_TIMEOUT(startedIn(s.lib.program(), "Send"),
            QDir(s.lib.program().path()).canonicalPath(), 10000);
        // Both databases are closed again after handing over, so the companion can open the send
        // list.
        QVERIFY(!s.run->window->catalogue().EDB_SNT().isOpen());
        QVERIFY(!s.run->window->catalogue().KT().isOpen());

        // The picture page through its menu item.
        QFile::remove(s.lib.program().filePath("Send-started"));
        s.run->window->shellForm().menuAction("Send Picture ...")->trigger();
        // The picture list replaces the earlier video list rather than adding to it.
        QCOMPARE(OnlineTest::sendListFiles(s.lib.program()), QStringList { "/media/p.jpg" });
        QCOMPARE(sendListIcons(s.lib.program()), QList<QByteArray> { "icon of /media/p.jpg" });
        QVERIFY(!s.selected(LibraryKind::Picture, pic));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(s.lib.program().filePath("Send-started")), 10000);
    }

    void aBusyListIsLeftAlone()
    {
        SendCase s;
        placeCompanion(s.lib.program(), "Send");
        const qint64 a = s.add(LibraryKind::Video, " INBOX", "/media/a.avi", true);
        const qint64 p = s.add(LibraryKind::Picture, " INBOX", "/media/p.jpg", true);
        QVERIFY(OnlineTest::writeSendList(s.lib.program(), { "/media/earlier.avi" }));
        s.start();
        // The mail companion is working on the list.
        FileLock companion(SendList::lockPath(s.lib.program().filePath("Data/")));
        QCOMPARE(companion.tryLock(), FileLock::Result::Locked);
        QTest::mouseClick(s.run->c<QToolButton>("SB_vSend"), Qt::LeftButton);
        QTest::mouseClick(s.run->c<QToolButton>("SB_iSend"), Qt::LeftButton);
        // Each of the two clicks, video and picture, gives its own warning, and the earlier list
        // stays as it was.
        QCOMPARE(s.texts(), QStringList(2, "Please wait until current sending session finished."));
        QCOMPARE(s.run->presenter.shown.first().kind, DialogKind::Warning);
        QCOMPARE(OnlineTest::sendListFiles(s.lib.program()), QStringList { "/media/earlier.avi" });
        QVERIFY(s.selected(LibraryKind::Video, a));
        QVERIFY(s.selected(LibraryKind::Picture, p));
        QTest::qWait(300);
        QVERIFY(!QFile::exists(s.lib.program().filePath("Send-started")));

        // Once the companion lets go, the next send goes through.
        companion.unlock();
        QTest::mouseClick(s.run->c<QToolButton>("SB_vSend"), Qt::LeftButton);
        // The new list replaces the earlier.avi row.
        QCOMPARE(OnlineTest::sendListFiles(s.lib.program()), QStringList { "/media/a.avi" });
    }

    void missingPiecesAreReported()
    {
        {
            SendCase s;
            placeCompanion(s.lib.program(), "Send");
            const qint64 a = s.add(LibraryKind::Video, " INBOX", "/media/a.avi", true);
            s.start();
            // The send database is removed after start. The send must report it missing, must not
            // create it again, and must leave the tick in place.
            QFile::remove(s.lib.program().filePath("Data/SYSSNT.DAT"));
            QTest::mouseClick(s.run->c<QToolButton>("SB_vSend"), Qt::LeftButton);
            QCOMPARE(
                s.texts(), QStringList { "System file missing. Please reinstall your program!" });
            QVERIFY(!QFile::exists(s.lib.program().filePath("Data/SYSSNT.DAT")));
            QVERIFY(s.selected(LibraryKind::Video, a));
        }
        {
            SendCase s; // no mail companion in the folder
            const qint64 a = s.add(LibraryKind::Video, " INBOX", "/media/a.avi", true);
            s.start();
            QTest::mouseClick(s.run->c<QToolButton>("SB_vSend"), Qt::LeftButton);
            // Without a Send companion in the folder, the send fails and the item keeps its tick.
            QCOMPARE(s.texts(), QStringList { "Unknown sending error!" });
            QVERIFY(s.selected(LibraryKind::Video, a));
        }
    }

    void updateItemOnlyWithTheUpdater()
    {
        SendCase without;
        without.start();
        QAction *item
            = without.run->window->menuBar()->findChild<QAction *>("OnlineProductUpdate1");
        QVERIFY(item);
        // Without a Patchrun companion the menu item exists but stays hidden.
        QVERIFY(!item->isVisible());
    }

    void updateStartsTheUpdaterAndCloses()
    {
        SendCase s;
        placeCompanion(s.lib.program(), "Patchrun");
        s.start();
        QAction *item = s.run->window->menuBar()->findChild<QAction *>("OnlineProductUpdate1");
        QVERIFY(item && item->isVisible() && item->isEnabled());
        QCOMPARE(item->text(), QString("Online Product &Update"));

        // Cancel: nothing happens.
        s.run->presenter.answers = { DialogAnswer::Cancel };
        item->trigger();
        QCOMPARE(s.texts(),
            QStringList { "Application will be closed to perform the online updating. Do you want "
                          "to continue?" });
        QCOMPARE(s.run->presenter.shown.last().buttons, DialogButtons::OkCancel);
        QTest::qWait(300);
        QVERIFY(!QFile::exists(s.lib.program().filePath("Patchrun-started")));
        QVERIFY(s.run->window->isVisible());

        // While recording: refused before the updater starts.
        s.run->engines.capturing = true;
        item->trigger();
        QCOMPARE(
            s.texts().last(), QString("Recording is in progress. Please stop it before exit."));
        QCOMPARE(s.texts().size(), 2);
        QTest::qWait(300);
        QVERIFY(!QFile::exists(s.lib.program().filePath("Patchrun-started")));
        QVERIFY(s.run->window->isVisible());

        // OK: the updater starts in the program folder and the program closes.
        s.run->engines.capturing = false;
        s.run->presenter.answers = { DialogAnswer::Ok };
        // After OK, the updater's record of its working folder must match the program folder, and
        // the main window must close.
        item->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(startedIn(s.lib.program(), "Patchrun"),
            QDir(s.lib.program().path()).canonicalPath(), 10000);
        QVERIFY(!s.run->window->isVisible());
    }
};

QTEST_MAIN(TestOnlineWindow)
#include "tst_online_window.moc"
