/*
 * Installs the video and picture import and export wizards, each in the main window's secondary
 * window of the same name. Each wizard gets a cursor on an IO catalogue table, a catalogue table,
 * and a Host that forwards messages, dialogs, folders and library refreshes to the main window.
 * install first checks that all four windows exist and returns null otherwise. The constructor
 * then adds Import and Export tool buttons to the library pages and enables the matching File menu
 * actions. Both routes end in the same SB_ handlers, and a menu action first switches to its
 * library page.
 */
#include "app/TransferInstall.h"

#include "app/LayoutForm.h"
#include "app/LibraryPages.h"
#include "app/ShellForm.h"
#include "app/TFormMain.h"
#include "database/Catalogue.h"
#include "library/ui/LibraryForm.h"
#include "transfer/ui/TForm_iExport.h"
#include "transfer/ui/TForm_iImport.h"
#include "transfer/ui/TForm_vExport.h"
#include "transfer/ui/TForm_vImport.h"
#include "transfer/ui/TransferHost.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

// The main window's messages, dialogs and folders, as the wizards ask.
class TransferInstall::Host : public TransferHost {
public:
    explicit Host(TFormMain &main)
        : m_main(main)
    {
    }
    QString message(const QString &key) const override { return m_main.messenger().text(key); }
    void showError(QWidget *parent, const QString &text) override
    {
        m_main.messenger().showText(parent, text, DialogKind::Error);
    }
    void showWarning(QWidget *parent, const QString &text) override
    {
        m_main.messenger().showText(parent, text, DialogKind::Warning);
    }
    QString videoFolder() const override { return m_main.videoFolder; }
    QString imageFolder() const override { return m_main.imageFolder; }
    // Opens a read-only file dialog with no starting folder; it returns an empty list when
    // cancelled.
    QStringList chooseFiles(QWidget *parent, const QString &title, const QString &filters) override
    {
        return QFileDialog::getOpenFileNames(
            parent, title, QString(), filters, nullptr, QFileDialog::ReadOnly);
    }
    QString chooseFolder(QWidget *parent, const QString &title) override
    {
        return QFileDialog::getExistingDirectory(parent, title);
    }
    // Refreshes only the page whose library the wizard changed.
    void libraryChanged(bool video) override
    {
        LibraryPages &pages = m_main.libraryPages();
        (video ? pages.video() : pages.image()).refreshPage();
    }

private:
    TFormMain &m_main;
};

TransferInstall *TransferInstall::install(TFormMain &main)
{
    // All four windows must exist before anything is built, because the constructor places a
    // wizard in each without checking.
    for (const char *name : { "TForm_vImport", "TForm_vExport", "TForm_iImport", "TForm_iExport" })
        if (!main.secondaryWindow(QLatin1String(name)))
            return nullptr;
    return new TransferInstall(main);
}

Cursor &TransferInstall::ioCursor(const QString &table)
{
    // Creates a new cursor for each table, parented to this object so it lives as long as the
    // wizards that use it.
    auto *cursor = new Cursor(m_main.catalogue().EDB_IO(), QStringLiteral("ET1"), this);
    cursor->setTableName(table);
    return *cursor;
}

TransferInstall::TransferInstall(TFormMain &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(QStringLiteral("TransferInstall"));
    m_host = new Host(main);
    // Host is not a QObject, so it is deleted when this object is destroyed, which happens
    // together with the main window, its parent.
    connect(this, &QObject::destroyed, [h = m_host] { delete h; });
    Catalogue &catalogue = main.catalogue();
    // Makes the wizard fill its window through a margin-free layout and gives the window a size of
    // 640 by 520.
    auto place = [&main](const char *name, QWidget *form) {
        QWidget *window = main.secondaryWindow(QLatin1String(name));
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        form->setParent(window);
        layout->addWidget(form);
        window->resize(640, 520);
    };
    m_vImport
        = new TForm_vImport(*m_host, ioCursor(QStringLiteral("vIMPORT")), catalogue.KT_VLIB());
    place("TForm_vImport", m_vImport);
    m_vExport = new TForm_vExport(*m_host, ioCursor(QStringLiteral("vEXPORT")), catalogue.KT());
    place("TForm_vExport", m_vExport);
    m_iImport
        = new TForm_iImport(*m_host, ioCursor(QStringLiteral("iIMPORT")), catalogue.KT_ILIB());
    place("TForm_iImport", m_iImport);
    m_iExport = new TForm_iExport(*m_host, ioCursor(QStringLiteral("iEXPORT")), catalogue.KT());
    place("TForm_iExport", m_iExport);
    addButtons();
    connectMenus();
}

void TransferInstall::addButtons()
{
    LibraryPages &pages = m_main.libraryPages();
    const struct {
        LibraryForm *page;
        const char *name;
        const char *caption;
        void (TransferInstall::*handler)();
    } buttons[] = {
        { &pages.video(), "SB_VImport", "Import", &TransferInstall::SB_VImportClick },
        { &pages.video(), "SB_vExport", "Export", &TransferInstall::SB_vExportClick },
        { &pages.image(), "SB_iImport", "Import", &TransferInstall::SB_iImportClick },
        { &pages.image(), "SB_iExport", "Export", &TransferInstall::SB_iExportClick },
    };
    for (const auto &b : buttons) {
        QHBoxLayout *bar = b.page->toolBarLayout();
        if (!bar)
            continue;
        auto *button = new QToolButton;
        button->setObjectName(QLatin1String(b.name));
        button->setText(QLatin1String(b.caption));
        button->setToolTip(QLatin1String(b.caption));
        // Inserts the button before the bar's last item: with three items it goes to index 2. An
        // empty bar gives -1, which is clamped to 0.
        bar->insertWidget(std::max(0, bar->count() - 1), button);
        connect(button, &QToolButton::clicked, this, b.handler);
    }
}

void TransferInstall::connectMenus()
{
    const struct {
        const char *caption;
        bool video;
        void (TransferInstall::*handler)();
    } items[] = {
        { "Import Video", true, &TransferInstall::SB_VImportClick },
        { "Export Video", true, &TransferInstall::SB_vExportClick },
        { "Import Existing Picture", false, &TransferInstall::SB_iImportClick },
        { "Export Picture", false, &TransferInstall::SB_iExportClick },
    };
    for (const auto &item : items) {
        QAction *action = m_main.shellForm().menuAction(QLatin1String(item.caption));
        if (!action)
            continue;
        action->setEnabled(true);
        // The item is captured by value because the items array ends with this function.
        connect(action, &QAction::triggered, this, [this, item] {
            // Switches to the matching library page first, so the handler works on that page's
            // view.
            if (item.video)
                m_main.layoutForm().SB_VideoClick();
            else
                m_main.layoutForm().SB_ImageClick();
            (this->*item.handler)();
        });
    }
}

void TransferInstall::SB_VImportClick()
{
    m_vImport->SB_VImportClick();
}

void TransferInstall::SB_vExportClick()
{
    // The export wizard is filled from the video page's current view.
    m_vExport->fillAndShow(m_main.libraryPages().video().view());
}

void TransferInstall::SB_iImportClick()
{
    m_iImport->SB_iImportClick();
}

void TransferInstall::SB_iExportClick()
{
    m_iExport->fillAndShow(m_main.libraryPages().image().view());
}
