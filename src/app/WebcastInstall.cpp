/*
 * Builds the webcast form inside the main window and answers the form's requests through Host,
 * which passes messages, dialogs, folders, secrets, device flags and the recorder, player and
 * import neighbours on to the main window. install checks for capture engines before building
 * anything. The constructor then makes the Host, ties the Host's deletion to this object, builds
 * and installs the form over the recorder engines, and connects the main window's loaded signal to
 * the form's loadAccess. setFileChooser changes the shared Host, so every later open or save
 * request goes through the new chooser.
 */
#include "app/WebcastInstall.h"

#include "app/CaptureEngines.h"
#include "app/PlaybackInstall.h"
#include "app/TFormMain.h"
#include "app/TransferInstall.h"
#include "capture/ui/WebcastForm.h"
#include "core/IniFile.h"
#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "database/Catalogue.h"
#include "database/Cursor.h"
#include "playback/ui/PlayerForm.h"
#include "transfer/ui/TForm_vImport.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QStandardPaths>

// The main window's messages, folders, settings and neighbours, as the
// webcast asks for them.
class WebcastInstall::Host : public WebcastHost {
public:
    explicit Host(TFormMain &main)
        : m_main(main)
    {
    }

    QString message(const QString &key) const override { return m_main.messages().text(key); }
    // The webcast's Warning and Information keep their own dialog kinds, and any other kind is
    // shown as an Error.
    void showText(const QString &text, Kind kind) override
    {
        const DialogKind k = kind == Kind::Warning ? DialogKind::Warning
            : kind == Kind::Information            ? DialogKind::Information
                                                   : DialogKind::Error;
        m_main.messenger().showText(&m_main, text, k);
    }
    // Both Ok and Yes count as agreement, whichever button set was shown; every other answer
    // counts as refusal.
    bool confirm(const QString &key, bool okCancel) override
    {
        const DialogAnswer a = m_main.messenger().show(&m_main, key, DialogKind::Confirmation,
            okCancel ? DialogButtons::OkCancel : DialogButtons::YesNo);
        return a == DialogAnswer::Yes || a == DialogAnswer::Ok;
    }
    QString videoFolder() const override { return m_main.videoFolder; }
    QString databaseFolder() const override { return m_main.databaseFolder; }
    // A chooser set through setFileChooser replaces the dialog, and its third argument tells it
    // whether a save file is wanted.
    QString chooseOpenFile(const QString &title, const QString &filter) override
    {
        if (chooser)
            return chooser(title, filter, false);
        return QFileDialog::getOpenFileName(&m_main, title, QDir::homePath(), filter);
    }
    QString chooseSaveFile(const QString &title, const QString &filter) override
    {
        if (chooser)
            return chooser(title, filter, true);
        // The dialog asks nothing itself: the webcast asks about overwriting.
        return QFileDialog::getSaveFileName(
            &m_main, title, m_main.videoFolder, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    }
    QString secret(const QString &key) override { return m_main.secrets().read(key); }
    void setSecret(const QString &key, const QString &value) override
    {
        m_main.secrets().write(key, value);
    }
    bool readFlag(const QString &key, bool fallback) override
    {
        return m_main.config().readBool(IniSection::Device, key, fallback);
    }
    // The whole config is saved after each flag is written, so no flag change waits for a later
    // save.
    void writeFlag(const QString &key, bool value) override
    {
        m_main.config().writeBool(IniSection::Device, key, value);
        m_main.config().save();
    }
    // Does nothing when the engines have no recorder widget.
    void bringRecorderToFront() override
    {
        if (QWidget *view = m_main.engines().recorderWidget()) {
            view->show();
            view->raise();
        }
    }
    // Does nothing when the main window holds no PlaybackInstall.
    void playSelectedVideo() override
    {
        if (auto *playback = m_main.findChild<PlaybackInstall *>())
            playback->player().SB_vpPlayClick();
    }
    // Returns false without starting anything when there is no transfer install or the catalogue
    // is closed. Otherwise the outcome comes later through done: the file counts as filed when the
    // V_Lib count grew during the run, so 40 records before and 41 after gives done(true).
    bool importVideo(const QString &path, std::function<void(bool)> done) override
    {
        auto *transfer = m_main.findChild<TransferInstall *>();
        if (!transfer || !m_main.catalogue().isOpen())
            return false;
        TForm_vImport &wizard = transfer->videoImport();
        const int before = videoCount();
        // The connection handle is shared with the lambda so that the lambda disconnects itself on
        // the first runFinished, which makes each importVideo call report once. It is connected
        // before importFile, so a finish emitted during that call is still caught.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(&wizard, &WizardForm::runFinished, &m_main,
            [this, once, before, done = std::move(done), &wizard] {
                QObject::disconnect(*once);
                const bool filed = videoCount() > before;
                // Closes the wizard through its SB_Exit button, when one is found, before
                // reporting.
                if (auto *exit = wizard.findChild<QPushButton *>(QStringLiteral("SB_Exit")))
                    exit->click();
                done(filed);
            });
        wizard.importFile(path);
        return true;
    }

    FileChooser chooser;

private:
    // Reopens the shared KT cursor on V_Lib with no filter only to count its records. A failed
    // open counts as 0, and KT is left closed afterwards whatever it held before.
    int videoCount()
    {
        Cursor &kt = m_main.catalogue().KT();
        kt.close();
        kt.setTableName(QStringLiteral("V_Lib"));
        kt.setFilter({});
        const int count = kt.open() ? kt.recordCount() : 0;
        kt.close();
        return count;
    }

    TFormMain &m_main;
};

// Returns null without building anything when the engines are not CaptureEngines, whose recorder
// views the form needs.
WebcastInstall *WebcastInstall::install(TFormMain &main)
{
    if (!dynamic_cast<CaptureEngines *>(&main.engines()))
        return nullptr;
    return new WebcastInstall(main);
}

WebcastInstall::WebcastInstall(TFormMain &main)
    : QObject(&main)
{
    setObjectName(QStringLiteral("WebcastInstall"));
    auto &engines = dynamic_cast<CaptureEngines &>(main.engines());
    m_host = new Host(main);
    // The Host is freed by this lambda when this object is destroyed; this object has the main
    // window as its parent and goes with it.
    connect(this, &QObject::destroyed, [h = m_host] { delete h; });
    m_form = new WebcastForm(main, engines.VCX_Rec(), engines.VCX1(), *m_host);
    m_form->install();
    // loadAccess runs on each loaded signal, after the form has been installed.
    connect(&main, &TFormMain::loaded, m_form, &WebcastForm::loadAccess);
}

void WebcastInstall::setFileChooser(FileChooser chooser)
{
    m_host->chooser = std::move(chooser);
}
