/*
 * Wires sending and the online update into the main window. Host adapts TFormMain to the
 * OnlineHost interface: message lookup, dialogs through the messenger, the program folder, whether
 * the recorder is capturing, exiting, switching library page and starting a companion program. The
 * constructor must build the host before the form, which is given a reference to it, and the form
 * before addButtons and connectMenus, which connect buttons and menu actions to the form's slots.
 * The object is parented to the main window, so it goes away with the window.
 */
#include "app/OnlineInstall.h"

#include "app/EngineAccess.h"
#include "app/LayoutForm.h"
#include "app/LibraryPages.h"
#include "app/ShellForm.h"
#include "app/TFormMain.h"
#include "library/ui/LibraryForm.h"
#include "online/ui/OnlineForm.h"
#include "online/ui/OnlineHost.h"

#include <QAction>
#include <QHBoxLayout>
#include <QProcess>
#include <QToolButton>

class OnlineInstall::Host : public OnlineHost {
public:
    explicit Host(TFormMain &main)
        : m_main(main)
    {
    }
    QString message(const QString &key) const override { return m_main.messenger().text(key); }
    void show(QWidget *parent, Box box, const QString &text) override
    {
        // Error and Warning map one to one; any other box kind is shown as information.
        const DialogKind kind = box == Box::Error ? DialogKind::Error
            : box == Box::Warning                 ? DialogKind::Warning
                                                  : DialogKind::Information;
        m_main.messenger().showText(parent, text, kind);
    }
    bool confirm(QWidget *parent, const QString &text) override
    {
        // Only OK counts as agreement; Cancel or closing the dialog returns false.
        return m_main.messenger().showText(
                   parent, text, DialogKind::Confirmation, DialogButtons::OkCancel)
            == DialogAnswer::Ok;
    }
    QString programFolder() const override { return m_main.programFolder(); }
    bool recording() const override { return m_main.engines().recorderCapturing(); }
    void exitProgram() override { m_main.shellForm().SB_ExitClick(); }
    void showLibraryPage(bool video) override
    {
        if (video)
            m_main.layoutForm().SB_VideoClick();
        else
            m_main.layoutForm().SB_ImageClick();
    }
    bool startCompanion(const QString &path, const QString &workingFolder) override
    {
        // An empty path returns false without trying to start anything; otherwise the program runs
        // detached, with no arguments, in the given folder.
        return !path.isEmpty() && QProcess::startDetached(path, {}, workingFolder);
    }

private:
    TFormMain &m_main;
};

OnlineInstall *OnlineInstall::install(TFormMain &main)
{
    return new OnlineInstall(main);
}

OnlineInstall::OnlineInstall(TFormMain &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(QStringLiteral("OnlineInstall"));
    m_host = new Host(main);
    // Host is not a QObject, so it is deleted from this object's destroyed signal; the lambda
    // captures the pointer by value because members are no longer usable at that point.
    connect(this, &QObject::destroyed, [h = m_host] { delete h; });
    LibraryPages &pages = main.libraryPages();
    m_form = new OnlineForm(*m_host, main.catalogue(), pages.video(), pages.image(), this);
    addButtons();
    connectMenus();
}

void OnlineInstall::addButtons()
{
    LibraryPages &pages = m_main.libraryPages();
    const struct {
        LibraryForm *page;
        const char *name;
        void (OnlineForm::*handler)();
    } buttons[] = {
        { &pages.video(), "SB_vSend", &OnlineForm::SB_vSendClick },
        { &pages.image(), "SB_iSend", &OnlineForm::SB_iSendClick },
    };
    for (const auto &b : buttons) {
        QHBoxLayout *bar = b.page->toolBarLayout();
        // A page without a tool bar layout gets no Send button.
        if (!bar)
            continue;
        auto *button = new QToolButton;
        button->setObjectName(QLatin1String(b.name));
        button->setText(QStringLiteral("Send"));
        button->setToolTip(QStringLiteral("Send selected items to..."));
        // Inserts before the bar's last item; with 5 items the index is 4, and with an empty bar
        // max() keeps the index at 0.
        bar->insertWidget(std::max(0, bar->count() - 1), button);
        connect(button, &QToolButton::clicked, m_form, b.handler);
    }
}

void OnlineInstall::connectMenus()
{
    ShellForm &shell = m_main.shellForm();
    // Menu items are found by caption; an item that isn't found is skipped, and it is renamed and
    // enabled only when found.
    if (QAction *a = shell.menuAction(QStringLiteral("Send video ..."))) {
        a->setObjectName(QStringLiteral("Sendvideo1"));
        a->setEnabled(true);
        connect(a, &QAction::triggered, m_form, &OnlineForm::Sendvideo1Click);
    }
    if (QAction *a = shell.menuAction(QStringLiteral("Send Picture ..."))) {
        a->setObjectName(QStringLiteral("SendPicture1"));
        a->setEnabled(true);
        connect(a, &QAction::triggered, m_form, &OnlineForm::SendPicture1Click);
    }
    if (QAction *a = shell.menuAction(QStringLiteral("Online Product &Update"))) {
        a->setObjectName(QStringLiteral("OnlineProductUpdate1"));
        a->setEnabled(true);
        // Offered only when the updater is there at start-up.
        a->setVisible(!OnlineForm::companionPath(m_main.programFolder(), QStringLiteral("Patchrun"))
                           .isEmpty());
        connect(a, &QAction::triggered, m_form, &OnlineForm::OnlineProductUpdate1Click);
    }
}
