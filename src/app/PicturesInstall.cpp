/*
 * Builds the picture viewer into the main window and adapts the window to the viewer's host
 * interface through Host. install checks that Panel_iView exists and that Panel_iControl has a
 * vertical layout, because the constructor then uses both without checks. The constructor replaces
 * the iView placeholder with an IView, creates Host over the view panel, and builds a PictureForm
 * on the picture catalogue table, the view, the panel and the control layout. It then sends the
 * library page's item clicks, its thumbnail double-clicks and the grid's loss of focus to that
 * form. This object is a child of the main window, and Host is deleted when this object is
 * destroyed.
 */
#include "app/PicturesInstall.h"

#include "app/DetachedWindow.h"
#include "app/FillPanel.h"
#include "app/LibraryPages.h"
#include "app/StatusLine.h"
#include "app/TFormMain.h"
#include "database/Catalogue.h"
#include "library/LibraryView.h"
#include "library/ui/LibraryForm.h"
#include "library/ui/LibraryGridView.h"
#include "pictures/ui/IView.h"
#include "pictures/ui/PictureForm.h"
#include "pictures/ui/PictureHost.h"

#include <QApplication>
#include <QVBoxLayout>

#define S QStringLiteral

// The main window as the picture viewer sees it.
class PicturesInstall::Host : public PictureHost {
public:
    Host(TFormMain &main, QWidget &panel)
        : m_main(main)
        , m_panel(panel)
    {
    }

    QString message(const QString &key) const override { return m_main.messages().text(key); }

    Answer show(QWidget *parent, Kind kind, const QString &text, bool yesNo) override
    {
        // The array is indexed by the integer value of kind, so its order has to follow the order
        // of PictureHost::Kind's values.
        static const DialogKind kinds[] = { DialogKind::Warning, DialogKind::Error,
            DialogKind::Information, DialogKind::Confirmation };
        const DialogAnswer a = m_main.messenger().showText(parent, text,
            kinds[static_cast<int>(kind)], yesNo ? DialogButtons::YesNo : DialogButtons::Ok);
        // Any answer other than Yes, No or Ok, such as a dialog closed from its frame, becomes
        // Answer::Closed.
        switch (a) {
        case DialogAnswer::Yes:
            return Answer::Yes;
        case DialogAnswer::No:
            return Answer::No;
        case DialogAnswer::Ok:
            return Answer::Ok;
        default:
            return Answer::Closed;
        }
    }

    void showStatus(const QString &key, bool hint) override
    {
        m_main.status().show(key, hint ? StatusLine::Colour::Hint : StatusLine::Colour::Normal);
    }

    // Moves the picture library grid's current item and returns the key of the item that is now
    // current, or -1 when the list is empty. Moves stop at the ends: with 5 items and item 4
    // current, Next stays on 4; with item 0 current, Prior stays on 0.
    qint64 moveInList(Move move) override
    {
        LibraryForm &page = m_main.libraryPages().image();
        const int count = page.view().itemCount();
        if (count == 0)
            return -1;
        const int current = page.grid().currentItem();
        int target = current;
        switch (move) {
        case Move::Next:
            target = qMin(current + 1, count - 1);
            break;
        case Move::Prior:
            target = qMax(current - 1, 0);
            break;
        case Move::First:
            target = 0;
            break;
        case Move::Last:
            target = count - 1;
            break;
        }
        page.grid().setCurrentItem(target);
        return page.view().keyAt(target);
    }

    void refreshList() override { m_main.libraryPages().image().refreshPage(); }
    void focusList() override { m_main.libraryPages().image().grid().setFocus(); }
    QSize thumbnailSize() const override
    {
        return { RecordPanelGeometry::ThumbnailWidth, RecordPanelGeometry::ThumbnailHeight };
    }

    // The panel counts as detached while its parent is the detached window formI; toggleDetached
    // moves it between that window and Panel_DispHolder.
    bool isDetached() const override { return m_panel.parentWidget() == &m_main.formI(); }

    void bringViewToFront() override
    {
        if (isDetached()) {
            m_main.formI().raise();
        } else {
            m_panel.show();
            m_panel.raise();
        }
    }

    void toggleDetached() override
    {
        DetachedWindow &window = m_main.formI();
        if (isDetached()) {
            // Going back into the main window puts the panel into Panel_DispHolder and then hides
            // the detached window it has left.
            moveInto(m_main.control(S("Panel_DispHolder")));
            window.hide();
            return;
        }
        // Detaching always starts framed and unmaximised, and the window is shown and raised
        // before the panel moves into it.
        setDetachedFullScreen(false);
        window.show();
        window.raise();
        moveInto(&window);
    }

    bool detachedSizeable() const override
    {
        // The detached window is sizeable only while it has a frame; full-screen mode removes the
        // frame.
        return !m_main.formI().windowFlags().testFlag(Qt::FramelessWindowHint);
    }

    void setDetachedFullScreen(bool fullScreen) override
    {
        DetachedWindow &window = m_main.formI();
        const bool visible = window.isVisible();
        window.setBorderless(fullScreen);
        window.setWindowState(fullScreen ? Qt::WindowMaximized : Qt::WindowNoState);
        // Changing the frame hides a window; one that was shown comes back.
        if (visible)
            window.show();
    }

private:
    // Qt hides a widget when its parent changes, so the panel is shown and raised again after the
    // move; a null parent leaves everything as it was.
    void moveInto(QWidget *parent)
    {
        if (!parent)
            return;
        m_panel.setParent(parent);
        FillPanel::setFills(&m_panel, true);
        FillPanel::fitChildren(parent);
        m_panel.show();
        m_panel.raise();
    }

    TFormMain &m_main;
    QWidget &m_panel;
};

PicturesInstall *PicturesInstall::install(TFormMain &main)
{
    QWidget *control = main.control(S("Panel_iControl"));
    // These checks are the constructor's preconditions: it dereferences both panels and casts the
    // control layout to QVBoxLayout without checking either.
    if (!main.control(S("Panel_iView")) || !control
        || !qobject_cast<QVBoxLayout *>(control->layout()))
        return nullptr;
    return new PicturesInstall(main);
}

PicturesInstall::PicturesInstall(TFormMain &main)
    : QObject(&main)
{
    setObjectName(S("PicturesInstall"));
    QWidget *panel = main.control(S("Panel_iView"));
    // The view takes the place of the shell's placeholder.
    if (QWidget *placeholder = panel->findChild<QWidget *>(S("iView")))
        delete placeholder;
    auto *view = new IView(panel);
    FillPanel::setFills(view, true);
    FillPanel::fitChildren(panel);

    m_host = new Host(main, *panel);
    // Host's lifetime is tied to this object through the destroyed signal.
    connect(this, &QObject::destroyed, [h = m_host] { delete h; });
    auto *controls = static_cast<QVBoxLayout *>(main.control(S("Panel_iControl"))->layout());
    // The form is a child of this object and is destroyed with it.
    m_form = new PictureForm(*m_host, main.catalogue().KT_ILIB(), *view, *panel, *controls, this);

    LibraryPages &pages = main.libraryPages();
    // A click on an item of the picture library page reaches the form with the item's key.
    pages.showPictureItem = [form = m_form](qint64 key) { form->DBImage_IClick(key); };
    connect(&pages.image().grid(), &LibraryGridView::thumbnailDoubleClicked, m_form,
        [form = m_form] { form->iViewDblClick(); });
    // The thumbnails losing the focus to another part of the window.
    connect(qApp, &QApplication::focusChanged, m_form,
        [grid = &pages.image().grid(), form = m_form](QWidget *old, QWidget *now) {
            // Only focus that moves from the thumbnail grid to another widget of the same
            // top-level window reaches DBImage_IExit; focus going to another window, or cleared so
            // that now is null, does not.
            if (old == grid && now && now->window() == grid->window())
                form->DBImage_IExit(now);
        });
}
