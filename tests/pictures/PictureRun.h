/*
 * Wraps a ShellRun for the picture tests and gives them the user's view of it. The constructor
 * prepares the program folder, sizes the main window and switches to the image page. The accessors
 * then reach the picture form, its IView and the library page through the window. add writes a
 * record straight into I_Lib and refreshes the page, so click and clickBox can find that item's
 * thumbnail in the grid, and field reads a column back. dialogs gives the ScriptedPresenter whose
 * answers the tests set and whose shown list they read.
 */
#pragma once

#include "../shell/ShellFixture.h"
#include "PictureFiles.h"
#include "app/DetachedWindow.h"
#include "app/LibraryPages.h"
#include "app/PicturesInstall.h"
#include "database/Catalogue.h"
#include "library/LibraryItemModel.h"
#include "library/LibraryView.h"
#include "library/ui/LibraryForm.h"
#include "library/ui/LibraryGridView.h"
#include "pictures/ui/IView.h"
#include "pictures/ui/PictureForm.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

// The main window on a private program folder with the picture library
// page shown, a folder for picture files, and helpers to put pictures into
// the library and click them the way a user does.
class PictureRun {
public:
    PictureRun()
    {
        // config.ini exists, holding only an empty GENERAL section, before the ShellRun opens the
        // folder.
        writeFile(m_folder.filePath("config.ini"), "[GENERAL]\n");
        m_run = std::make_unique<ShellRun>(m_folder);
        // The filter dialog and control panel tests measure against this window size.
        m_run->window->resize(1024, 742);
        button("SB_Image")->click();
    }

    TFormMain &window() const { return *m_run->window; }
    ScriptedPresenter &dialogs() const { return m_run->presenter; }
    PictureForm &form() const { return window().findChild<PicturesInstall *>()->form(); }
    IView &view() const { return form().view(); }
    LibraryForm &page() const { return window().libraryPages().image(); }
    QString file(const QString &name) const { return m_media.filePath(name); }

    template<class T = QWidget> T *c(const char *name) const
    {
        return window().findChild<T *>(QLatin1String(name));
    }
    QAbstractButton *button(const char *name) const { return c<QAbstractButton>(name); }
    QString text(const char *name) const { return c<QLabel>(name)->text(); }
    QString status() const { return text("L_Status"); }

    qint64 add(const QString &path, const QVariantMap &more = {})
    {
        // The shared cursor is closed and pointed at I_Lib with no filter before each append,
        // whatever table it was on before.
        Cursor &kt = window().catalogue().KTi();
        kt.close();
        kt.setTableName("I_Lib");
        kt.setFilter({});
        if (!kt.open())
            return -1;
        // A missing or unreadable file gives a null QImage, so Ix and Iy become 0 and the record
        // is still added.
        const QImage picture(path);
        // The Thumbnail "old" marks an untouched thumbnail, so tests can tell whether a save
        // rewrote it; entries in more replace these defaults key by key.
        QVariantMap values { { "ID", "IMG" }, { "File", path },
            { "Name", QFileInfo(path).fileName() }, { "Cat", " INBOX" }, { "Status", false },
            { "Status1", false }, { "Descp", "a picture" }, { "Ix", picture.width() },
            { "Iy", picture.height() }, { "Size", "1Kb" }, { "Date", QDate(2008, 6, 5) },
            { "Time", QTime(9, 50) }, { "DRIVE", "/" }, { "DRIVETYPE", 3 },
            { "Thumbnail", QByteArray("old") } };
        for (auto it = more.begin(); it != more.end(); ++it)
            values.insert(it.key(), it.value());
        kt.append();
        for (auto it = values.begin(); it != values.end(); ++it)
            kt.setValue(it.key(), it.value());
        const bool ok = kt.post();
        kt.refresh();
        // The new key is read from the last row after the refresh; -1 comes back when either open
        // or post fails.
        kt.last();
        const qint64 key = ok ? kt.currentKey() : -1;
        kt.close();
        // The page is refreshed so the grid shows the new item before click looks for it.
        page().refreshPage();
        return key;
    }

    QVariant field(qint64 key, const QString &name) const
    {
        return window().catalogue().KT_ILIB().record(key, { name }).value(name);
    }

    // A left click on the item's thumbnail in the picture list.
    void click(qint64 key, bool twice = false) const
    {
        LibraryGridView &grid = page().grid();
        const int item = page().view().indexOfKey(key);
        // On failure QVERIFY records it and returns from click only, not from the calling test.
        QVERIFY(item >= 0);
        const QModelIndex index = page().itemModel().indexOfItem(item);
        // Scrolling first keeps the item's visualRect inside the viewport, so the click point
        // lands on the item.
        grid.scrollTo(index);
        const QPoint at
            = grid.visualRect(index).topLeft() + grid.panelGeometry().thumbnailRect().center();
        if (twice)
            QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    }
    void clickBox(qint64 key) const
    {
        LibraryGridView &grid = page().grid();
        const QModelIndex index = page().itemModel().indexOfItem(page().view().indexOfKey(key));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
            grid.visualRect(index).topLeft() + grid.panelGeometry().checkBoxRect().center());
    }
    void key(int key) const { QTest::keyClick(&view(), Qt::Key(key)); }
    // A rectangle dragged on the view, in picture pixels.
    void drag(const QRect &r) const
    {
        const QPoint a = view().toWidget(r.topLeft()).toPoint();
        // QRect::bottomRight is inclusive, so one pixel is added to end on the far edge: QRect(2,
        // 2, 10, 5) ends at picture point (12, 7).
        const QPoint b = view().toWidget(r.bottomRight() + QPoint(1, 1)).toPoint();
        QTest::mousePress(&view(), Qt::LeftButton, {}, a);
        // The move is sent by hand with the left button held, so the view sees a drag between the
        // press and the release.
        QMouseEvent move(
            QEvent::MouseMove, b, view().mapToGlobal(b), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&view(), &move);
        QTest::mouseRelease(&view(), Qt::LeftButton, {}, b);
    }
    QStringList dialogTexts() const { return dialogs().texts(); }

private:
    TestProgramFolder m_folder;
    QTemporaryDir m_media;
    // Members are destroyed in reverse order, so the window goes before the folders it works in
    // are removed.
    std::unique_ptr<ShellRun> m_run;
};
