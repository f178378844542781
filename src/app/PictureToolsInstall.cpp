/*
 * Installs the scan, print and slide-show tools for pictures into the main window. Host adapts
 * TFormMain to PictureToolsHost: it reads which library page is showing and that page's current
 * record, lists picture categories, opens file dialogs and moves the image library to a newly
 * added picture. install checks that the picture form and the picture control panel's vertical
 * layout exist before constructing, because the constructor uses both without checking. The slide
 * show, scanner and picture menu are created before the tool buttons, menu items and grid context
 * menus are connected to them.
 */
#include "app/PictureToolsInstall.h"

#include "app/LayoutForm.h"
#include "app/LibraryPages.h"
#include "app/PicturesInstall.h"
#include "app/PreferencesForm.h"
#include "app/ShellForm.h"
#include "app/StatusLine.h"
#include "app/TFormMain.h"
#include "database/Catalogue.h"
#include "library/CategoryTreeModel.h"
#include "library/LibraryItemModel.h"
#include "library/LibraryView.h"
#include "library/ui/LibraryForm.h"
#include "library/ui/LibraryGridView.h"
#include "pictures/scan/ScanSession.h"
#include "pictures/ui/IView.h"
#include "pictures/ui/PictureForm.h"
#include "pictures/ui/PictureHost.h"
#include "pictures/ui/PictureMenu.h"
#include "pictures/ui/PictureToolsHost.h"
#include "pictures/ui/ScanForm.h"
#include "pictures/ui/SlideShowForm.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#define S QStringLiteral

// The main window as the picture tools see it.
class PictureToolsInstall::Host : public PictureToolsHost {
public:
    Host(TFormMain &main, PictureToolsInstall &install)
        : m_main(main)
        , m_install(install)
    {
    }

    QString message(const QString &key) const override { return m_main.messenger().text(key); }

    Answer show(QWidget *parent, Kind kind, const QString &text, Buttons buttons) override
    {
        // Both tables are indexed by the enum's value, so they depend on Kind being ordered
        // Warning, Error, Information, Confirmation and Buttons being ordered Ok, OkCancel, YesNo.
        static const DialogKind kinds[] = { DialogKind::Warning, DialogKind::Error,
            DialogKind::Information, DialogKind::Confirmation };
        static const DialogButtons sets[]
            = { DialogButtons::Ok, DialogButtons::OkCancel, DialogButtons::YesNo };
        switch (m_main.messenger().showText(parent, text, kinds[int(kind)], sets[int(buttons)])) {
        case DialogAnswer::Ok:
            return Answer::Ok;
        case DialogAnswer::Cancel:
            return Answer::Cancel;
        case DialogAnswer::Yes:
            return Answer::Yes;
        case DialogAnswer::No:
            return Answer::No;
        // Any answer not listed, such as a closed dialog, becomes Closed.
        default:
            return Answer::Closed;
        }
    }

    void showStatus(const QString &key, bool error) override
    {
        m_main.status().show(key, error ? StatusLine::Colour::Error : StatusLine::Colour::Normal);
    }

    Page activePage() const override
    {
        auto *right = m_main.control<QTabWidget>(S("PageControl_Right"));
        auto *lib = m_main.control<QTabWidget>(S("PageControl_Lib"));
        // Outside the Libraries page, or when a tab control is missing, no library page counts as
        // active.
        if (!right || !lib || right->currentWidget() != m_main.control(S("Tab_Libraries")))
            return Page::Other;
        // Index 0 is Favorites, which the picture tools treat as Other.
        switch (lib->currentIndex()) {
        case 1:
            return Page::Video;
        case 2:
            return Page::Image;
        default:
            return Page::Other;
        }
    }

    QVariantMap currentRecord(Page page, const QStringList &fields) const override
    {
        if (page == Page::Other)
            return {};
        LibraryForm &form
            = page == Page::Video ? m_main.libraryPages().video() : m_main.libraryPages().image();
        const qint64 key = form.view().keyAt(form.grid().currentItem());
        // A negative key means the grid has no current item, so no record is read.
        if (key < 0)
            return {};
        return form.view().cursor().record(key, fields);
    }

    void showPictureLibrary() override { m_main.layoutForm().SB_ImageClick(); }

    void showNewPicture(qint64 key) override
    {
        LibraryForm &page = m_main.libraryPages().image();
        // The page is refreshed first so the newly added key is in the view before its index is
        // looked up; if the key is still not found, the selection is left unchanged.
        page.refreshPage();
        const int item = page.view().indexOfKey(key);
        if (item >= 0)
            page.grid().setCurrentItem(item);
    }

    QString pictureFolder() const override { return m_main.imageFolder; }

    QStringList pictureCategories() const override
    {
        QStringList out;
        const CategoryTreeModel &model = m_main.libraryPages().image().categoryModel();
        // Walks the category tree depth first, listing each parent's path before its children's
        // and skipping empty paths and the " RECYCLE BIN" entry. The children of a skipped entry
        // are still visited.
        std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            for (int r = 0; r < model.rowCount(parent); ++r) {
                const QModelIndex i = model.index(r, 0, parent);
                const QString path = model.pathOf(i);
                if (!path.isEmpty() && path != S(" RECYCLE BIN"))
                    out << path;
                walk(i);
            }
        };
        walk({});
        return out;
    }

    QString chooseSaveFile(
        QWidget *parent, const QString &suggested, const QString &filter) override
    {
        // A chooseSaveFile function set on the install object replaces the dialog; the default
        // dialog does not ask before overwriting an existing file.
        return m_install.chooseSaveFile ? m_install.chooseSaveFile(parent, suggested, filter)
                                        : QFileDialog::getSaveFileName(parent, QString(), suggested,
                                            filter, nullptr, QFileDialog::DontConfirmOverwrite);
    }

    QString chooseProgram(QWidget *parent) override
    {
        // Likewise, chooseProgram replaces the open dialog, which otherwise starts in /usr/bin.
        return m_install.chooseProgram
            ? m_install.chooseProgram(parent)
            : QFileDialog::getOpenFileName(parent, S("Edit with"), S("/usr/bin"));
    }

private:
    TFormMain &m_main;
    PictureToolsInstall &m_install;
};

PictureToolsInstall *PictureToolsInstall::install(TFormMain &main)
{
    auto *pictures = main.findChild<PicturesInstall *>();
    QWidget *control = main.control(S("Panel_iControl"));
    // Returns null, and installs nothing, unless both the picture form and a vertical layout on
    // Panel_iControl are present.
    if (!pictures || !control || !qobject_cast<QVBoxLayout *>(control->layout()))
        return nullptr;
    return new PictureToolsInstall(main);
}

PictureToolsInstall::PictureToolsInstall(TFormMain &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(S("PictureToolsInstall"));
    m_host = new Host(main, *this);
    connect(this, &QObject::destroyed, [h = m_host] { delete h; });
    PictureForm &pictures = main.findChild<PicturesInstall *>()->form();
    IView &view = pictures.view();
    auto *controls = static_cast<QVBoxLayout *>(main.control(S("Panel_iControl"))->layout());
    // Evaluated each time it is called, so the slide show sees the image library's current filter
    // and sub-category setting rather than a copy taken here.
    auto libraryView = [&main] {
        LibraryView &v = main.libraryPages().image().view();
        return SlideShowForm::LibraryViewState { v.filter(), v.showSubCategories() };
    };
    m_slides = new SlideShowForm(
        pictures.host(), main.catalogue().KTi(), view, *controls, libraryView, this);
    // When the slide show takes the shared picture view, the picture form is told to release it.
    m_slides->viewTaken = [&pictures] { pictures.releaseView(); };

    auto *devices = main.control<QComboBox>(S("LCBox_TwainDevice"));
    // A hidden combo box stands in when the window has no device list, so the scanner always has
    // one to fill.
    if (!devices) {
        devices = new QComboBox(&main);
        devices->setObjectName(S("LCBox_TwainDevice"));
        devices->hide();
    }
    m_scan = new ScanForm(*m_host, pictures, main.catalogue().KT_ILIB(), *devices,
        ScanSession::findProgram(main.programFolder()), this);
    m_scan->filer().setThumbnailSize(pictures.host().thumbnailSize());
    // A stored device index is restored only when it is within the listed devices; a stored 2 with
    // two devices listed is ignored. The connection is made before loadDevices so a listing
    // reported during that call is not missed.
    connect(m_scan, &ScanForm::devicesListed, this, [this, devices] {
        const int stored = m_main.preferencesForm().loaded().twainDevice;
        if (stored >= 0 && stored < devices->count())
            devices->setCurrentIndex(stored);
    });
    m_scan->loadDevices(-1);

    m_menu = new PictureMenu(*m_host, view, &main);
    // These three steps use m_slides, m_scan and m_menu, so they must follow the lines above.
    addButtons();
    connectMenus();
    attachContextMenu();
}

void PictureToolsInstall::addButtons()
{
    // Beside the slide show's button: the library's tool bar has no room
    // left at the smallest window size.
    const struct {
        const char *name;
        const char *caption;
        const char *hint;
    } buttons[]
        = { { "SB_iScan", "Scan", "Scan image" }, { "SB_iPrint", "Print", "Print current image" } };
    QToolButton *made[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QToolButton;
        button->setObjectName(QLatin1String(buttons[i].name));
        button->setText(QLatin1String(buttons[i].caption));
        button->setToolTip(QLatin1String(buttons[i].hint));
        // The buttons go onto the slide show's tool row in order, Scan then Print, and made[]
        // keeps them for connecting.
        m_slides->addTool(button);
        made[i] = button;
    }
    connect(made[0], &QToolButton::clicked, m_scan, &ScanForm::SB_iScanClick);
    connect(made[1], &QToolButton::clicked, m_menu, &PictureMenu::SB_iPrintClick);
}

void PictureToolsInstall::connectMenus()
{
    const struct {
        const char *caption;
        std::function<void()> run;
    } items[] = {
        { "Scan Picture", [this] { m_scan->SB_iScanClick(); } },
        { "Print Current Picture", [this] { m_menu->SB_iPrintClick(); } },
    };
    for (const auto &item : items) {
        QAction *action = m_main.shellForm().menuAction(QLatin1String(item.caption));
        if (!action)
            continue;
        action->setEnabled(true);
        // Each menu item first brings up the image library, then runs its tool, so the tool acts
        // on the picture page.
        connect(action, &QAction::triggered, this, [this, run = item.run] {
            m_main.layoutForm().SB_ImageClick();
            run();
        });
    }
}

void PictureToolsInstall::attachContextMenu()
{
    for (LibraryForm *page : { &m_main.libraryPages().image(), &m_main.libraryPages().video() }) {
        LibraryGridView &grid = page->grid();
        grid.setContextMenuPolicy(Qt::CustomContextMenu);
        // The page pointer is captured and the grid fetched again on each request. A click on
        // empty space (item index below 0) shows no menu; otherwise that item becomes current
        // before the picture menu pops up, so the menu acts on it.
        connect(&grid, &QWidget::customContextMenuRequested, this, [this, page](const QPoint &pos) {
            LibraryGridView &g = page->grid();
            const int item = page->itemModel().itemIndex(g.indexAt(pos));
            if (item < 0)
                return;
            g.setCurrentItem(item);
            m_menu->popup(g.viewport()->mapToGlobal(pos));
        });
    }
}
