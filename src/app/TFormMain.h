#pragma once

#include "app/Messenger.h"
#include "core/IniFile.h"
#include "core/MessageTable.h"
#include "core/Preferences.h"

#include <QFuture>
#include <QMainWindow>
#include <QUrl>

#include <functional>
#include <memory>

class Catalogue;
class CatalogueFiles;
class DataFoldersForm;
class DetachedWindow;
class SystemInfoFile;
class EngineAccess;
class LayoutForm;
class LibraryPages;
class PreferencesForm;
class RecorderBinding;
class RecorderForm;
class SecretStore;
class ShellForm;
class StatusLine;
class TForm_Database;
class TForm_Splash;
class QAbstractButton;

// What the composition root hands to the main window.
struct MainWindowSetup {
    QString programFolder; // ends in '/'
    MediaFolderDefaults mediaFolders; // empty: inside the program folder
    QStringList userArguments;
    DialogPresenter *presenter = nullptr;
    SecretStore *secrets = nullptr;
    EngineAccess *engines = nullptr;
    TForm_Splash *splash = nullptr; // may be null
    // Null members get the program's own: Qt dialogs, a session-only secret
    // store, the four capture engines.
    // Opens a document or web page; defaults to the desktop's handler.
    std::function<bool(const QUrl &)> openUrl;
    // Asks for a folder (title); "" when cancelled. Defaults to the folder dialog.
    std::function<QString(QWidget *parent, const QString &title)> chooseFolder;
};

// The main window. It owns the shared objects (message table, settings file,
// engines access, secondary windows) and composes the forms that carry the
// handlers: ShellForm (start-up, menus, help, close), LayoutForm (pages and
// display layouts) and PreferencesForm (settings).
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(const MainWindowSetup &setup);
    ~TFormMain() override;

    // Shared objects
    const QString &programFolder() const { return m_programFolder; }
    const MediaFolderDefaults &mediaFolderDefaults() const { return m_mediaFolders; }
    const QString &version() const { return m_version; }
    const QString &release() const { return m_release; }
    const QStringList &userArguments() const { return m_userArguments; }
    const MessageTable &messages() const { return m_messages; }
    Messenger &messenger() { return m_messenger; }
    StatusLine &status() { return *m_status; }
    IniFile &config() { return m_config; }
    SecretStore &secrets() { return *m_secrets; }
    EngineAccess &engines() { return *m_engines; }
    TForm_Splash *splash() const { return m_splash; }
    void destroySplash();
    bool openUrl(const QUrl &url) const;
    QString configPath() const;
    QString databasePassword() const { return m_databasePassword; }

    DetachedWindow &formP() const { return *m_formP; }
    DetachedWindow &formR() const { return *m_formR; }
    DetachedWindow &formI() const { return *m_formI; }
    QWidget *secondaryWindow(const QString &name) const;

    ShellForm &shellForm() const { return *m_shell; }
    DataFoldersForm &dataFoldersForm() const { return *m_dataFolders; }
    TForm_Database &formDatabase() const { return *m_formDatabase; }
    LayoutForm &layoutForm() const { return *m_layout; }
    PreferencesForm &preferencesForm() const { return *m_preferences; }
    LibraryPages &libraryPages() const { return *m_libraries; }
    // The recorder (null without the real capture engines).
    RecorderForm *recorderForm() const { return m_recorder; }

    // Filter texts of the video and picture library pages.
    QString videoFilter;
    QString imageFilter;

    // The catalogue (DATA.DAT, IO.DAT, SYSSNT.DAT) and System.dat.
    Catalogue &catalogue() const { return *m_catalogue; }
    SystemInfoFile &systemFile() const { return *m_systemFile; }
    // The catalogue files opened ahead while the windows were built (waits
    // for them; null after the first call).
    std::shared_ptr<CatalogueFiles> takeCatalogueFilesOpenedAhead();
    // Database, video and picture folders, each ending in '/', as of the
    // last opening of the catalogue.
    QString databaseFolder;
    QString videoFolder;
    QString imageFolder;

    // True when start-up failed beyond repair ("MSG0001"): the program ends.
    bool terminationRequested() const { return m_terminate; }
    void requestTermination();

    // A named control of the main window (or its detached windows), or null.
    template<class T = QWidget> T *control(const QString &name) const
    {
        return findChild<T *>(name);
    }

    bool isLoaded() const { return m_loaded; }
    void setLoaded();
    // Presses a latching button (or clicks a plain one) and runs its handler.
    static void pressAndRun(QAbstractButton *button);

signals:
    void loaded();
    void closed();
    void terminate();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createSecondaryWindows();
    void connectDatabase();

    std::unique_ptr<DialogPresenter> m_ownPresenter;
    std::unique_ptr<SecretStore> m_ownSecrets;
    QString m_programFolder;
    MediaFolderDefaults m_mediaFolders;
    QString m_version;
    QString m_release;
    QStringList m_userArguments;
    MessageTable m_messages;
    Messenger m_messenger;
    IniFile m_config;
    QString m_databasePassword;
    SecretStore *m_secrets;
    EngineAccess *m_engines;
    std::unique_ptr<EngineAccess> m_ownEngines;
    TForm_Splash *m_splash;
    std::function<bool(const QUrl &)> m_openUrl;
    std::function<QString(QWidget *, const QString &)> m_chooseFolder;
    std::unique_ptr<StatusLine> m_status;
    DetachedWindow *m_formP = nullptr;
    DetachedWindow *m_formR = nullptr;
    DetachedWindow *m_formI = nullptr;
    ShellForm *m_shell = nullptr;
    LayoutForm *m_layout = nullptr;
    PreferencesForm *m_preferences = nullptr;
    LibraryPages *m_libraries = nullptr;
    std::unique_ptr<Catalogue> m_catalogue;
    std::unique_ptr<SystemInfoFile> m_systemFile;
    QFuture<std::shared_ptr<CatalogueFiles>> m_catalogueAhead;
    bool m_terminate = false;
    DataFoldersForm *m_dataFolders = nullptr;
    TForm_Database *m_formDatabase = nullptr;
    std::unique_ptr<RecorderBinding> m_recorderBinding;
    RecorderForm *m_recorder = nullptr;
    bool m_shown = false;
    bool m_loaded = false;
};
