/*
 * Checks that the names the shell relies on exist on the running window. It covers every control,
 * handler and menu line in tests/data/shell_names.txt, the eight secondary windows in creation
 * order with their titles, and the state of the menu items. Each test starts a ShellRun on a
 * folder whose config.ini holds only an empty GENERAL section.
 */
#include "ShellFixture.h"
#include "app/DetachedWindow.h"
#include "app/ShellForm.h"

#include <QAction>
#include <QMenuBar>
#include <QMetaMethod>
#include <QTabWidget>

class TestNames : public QObject {
    Q_OBJECT

    static bool hasHandler(const QObject *root, const QString &name)
    {
        // findChildren searches all descendants but not root itself, and starting at methodOffset
        // compares only methods declared by each object's own class, not inherited ones.
        for (const QObject *o : root->findChildren<QObject *>()) {
            const QMetaObject *mo = o->metaObject();
            for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
                if (QString::fromLatin1(mo->method(i).name()) == name)
                    return true;
        }
        return false;
    }

private slots:
    void everyNameIsOnTheWindow()
    {
        TestProgramFolder folder;
        writeFile(folder.filePath("config.ini"), "[GENERAL]\n");
        ShellRun run(folder);
        // The split drops blank lines, and lines starting with # are skipped below.
        const QStringList lines = QString::fromUtf8(
            readFile(TestProgramFolder::sourcePath() + "/tests/data/shell_names.txt"))
                                      .split('\n', Qt::SkipEmptyParts);
        int controls = 0, handlers = 0, menus = 0;
        for (const QString &line : lines) {
            if (line.startsWith('#'))
                continue;
            // The first word is the kind and the rest of the line the name, so names may contain
            // spaces; lines of any other kind are ignored and not counted.
            const QString kind = line.section(' ', 0, 0);
            const QString name = line.section(' ', 1);
            if (kind == "control") {
                QVERIFY2(run.window->findChild<QObject *>(name), qPrintable(line));
                ++controls;
            } else if (kind == "handler") {
                QVERIFY2(hasHandler(run.window.get(), name), qPrintable(line));
                ++handlers;
            } else if (kind == "menu") {
                QVERIFY2(run.window->shellForm().menuAction(name), qPrintable(line));
                ++menus;
            }
        }
        // The counts keep a short or unread list from passing trivially: more than 100 controls,
        // at least 21 handlers and exactly 20 menu items.
        QVERIFY(controls > 100);
        QVERIFY(handlers >= 21);
        QCOMPARE(menus, 20);
    }

    void secondaryWindowsInOrder()
    {
        TestProgramFolder folder;
        writeFile(folder.filePath("config.ini"), "[GENERAL]\n");
        ShellRun run(folder);
        QStringList windows;
        // children() keeps creation order and only top-level widgets are collected, so the
        // expected list also fixes the order in which the windows are created.
        for (QObject *o : run.window->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && w->isWindow())
                windows << w->objectName();
        QCOMPARE(windows,
            QStringList({ "TForm_P", "TForm_R", "TForm_vExport", "TForm_I", "TForm_iImport",
                "TForm_iExport", "TForm_vImport", "TForm_Database" }));
        // None of the secondary windows is shown at start.
        for (const QString &name : windows)
            QVERIFY2(!run.window->secondaryWindow(name)->isVisible(), qPrintable(name));
        QCOMPARE(run.window->formP().windowTitle(), QString("Video Player"));
        QCOMPARE(run.window->formR().windowTitle(), QString("Video Recorder"));
        QCOMPARE(run.window->formI().windowTitle(), QString("Image Viewer"));
    }

    void menuItemsAreEnabled()
    {
        TestProgramFolder folder;
        writeFile(folder.filePath("config.ini"), "[GENERAL]\n");
        ShellRun run(folder);
        ShellForm &shell = run.window->shellForm();
        // Every item is built now.
        for (const char *c : { "Import Video", "Export Picture", "E&xit", "Default Window Layout",
                 "&Preference", "&About", "&Help Content", "&Database Maintenance", "Scan Picture",
                 "Print Current Picture", "Send Picture ..." })
            QVERIFY2(shell.menuAction(c)->isEnabled(), c);
        // The update item exists but is hidden.
        QVERIFY(!shell.menuAction("Online Product &Update")->isVisible());
        // Triggering the Preference action opens the preference tab, as SB_Pref does.
        shell.menuAction("&Preference")->trigger();
        QCOMPARE(run.window->control<QTabWidget>("PageControl_Right")->currentWidget(),
            run.window->control("Tab_Pref"));
    }
};

QTEST_MAIN(TestNames)
#include "tst_names.moc"
