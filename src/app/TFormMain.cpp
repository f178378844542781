/*
 * Builds the main window and owns the services its parts share: settings, database password,
 * messenger, secret store, engines, catalogue and the system file. The constructor starts opening
 * System.dat and the catalogue files on worker threads that share one FileKeys. While they run, it
 * builds the layout, status line, libraries, shell, layout and preferences forms, the secondary
 * windows and each feature install. It then waits for System.dat and wires up database maintenance
 * and the data-folder buttons. Null dependencies in MainWindowSetup are replaced by owned
 * defaults. The loading sequence is queued on the first show, and close and resize events go to
 * ShellForm.
 */
#include "app/TFormMain.h"

#include "app/CaptureEngines.h"
#include "app/DetachedWindow.h"
#include "app/DvInstall.h"
#include "app/LayoutForm.h"
#include "app/LibraryPages.h"
#include "app/MainWindowLayout.h"
#include "app/OnlineInstall.h"
#include "app/PicturesInstall.h"
#include "app/PictureToolsInstall.h"
#include "app/PlaybackInstall.h"
#include "app/PreferencesForm.h"
#include "app/QtDialogPresenter.h"
#include "app/RecorderBinding.h"
#include "app/RecoveryInstall.h"
#include "app/SchedulerInstall.h"
#include "app/SecondaryWindow.h"
#include "app/ShellForm.h"
#include "app/StatusLine.h"
#include "app/TForm_Splash.h"
#include "app/TransferInstall.h"
#include "app/WebcastInstall.h"
#include "app/TunerInstall.h"
#include "capture/ui/RecorderForm.h"
#include "core/DatabasePassword.h"
#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "database/Catalogue.h"
#include "database/FileKeys.h"
#include "database/SystemInfoFile.h"
#include "database/ui/DataFoldersForm.h"
#include "database/ui/TForm_Database.h"
#include "playback/ui/PlayerForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <QtConcurrent>

namespace {

// Called from m_messenger's initialiser, so m_ownPresenter must be declared before m_messenger in
// the class for this assignment to reach a constructed member.
DialogPresenter &presenterOf(const MainWindowSetup &setup, std::unique_ptr<DialogPresenter> &own)
{
    if (setup.presenter)
        return *setup.presenter;
    own = std::make_unique<QtDialogPresenter>();
    return *own;
}

} // namespace

TFormMain::TFormMain(const MainWindowSetup &setup)
    : m_programFolder(setup.programFolder)
    , m_mediaFolders(setup.mediaFolders)
    , m_userArguments(setup.userArguments)
    , m_messenger(m_messages, presenterOf(setup, m_ownPresenter))
    , m_secrets(setup.secrets)
    , m_engines(setup.engines)
    , m_splash(setup.splash)
    , m_openUrl(setup.openUrl)
    , m_chooseFolder(setup.chooseFolder)
{
    setObjectName(QStringLiteral("TFormMain"));
    // The settings file is read once here for the database password; the
    // preferences are loaded into the controls by the loading sequence.
    m_config.setPath(configPath());
    m_config.load();
    if (!m_secrets) {
        m_ownSecrets = std::make_unique<SessionSecretStore>();
        m_secrets = m_ownSecrets.get();
    }
    bool passwordLeftInFile = false;
    // The flag only triggers the MSG2503 warning, which is shown after both workers have started.
    m_databasePassword = DatabasePassword::resolve(m_config, *m_secrets, &passwordLeftInFile);
    m_catalogue = std::make_unique<Catalogue>();
    m_systemFile = std::make_unique<SystemInfoFile>();
    // Deriving the file key takes a while: System.dat opens on a worker
    // thread while the windows are built, and is waited for below. So do the
    // catalogue files, which the loading sequence opens. Files that share
    // their salt share one derivation.
    auto keys = std::make_shared<FileKeys>(m_databasePassword);
    // The worker holds a raw pointer to m_systemFile. It stays valid because the result is waited
    // for before the constructor returns.
    QFuture<QString> systemOpen = QtConcurrent::run(
        [file = m_systemFile.get(), folder = m_programFolder, password = m_databasePassword, keys] {
            return file->open(folder, password, keys.get());
        });
    m_catalogueAhead
        = QtConcurrent::run([folder = Preferences::read(m_config, m_programFolder).systemDatabase,
                                password = m_databasePassword, keys] {
              return CatalogueFiles::open(folder, password, keys.get());
          });

    // Version and release come from the splash window.
    m_version = TForm_Splash::version();
    m_release = TForm_Splash::release();

    if (passwordLeftInFile)
        m_messenger.show(nullptr, QStringLiteral("MSG2503"), DialogKind::Warning);
    if (!m_engines) {
        m_ownEngines = std::make_unique<CaptureEngines>();
        m_engines = m_ownEngines.get();
    }
    if (!m_openUrl)
        m_openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    setWindowTitle(QStringLiteral("Framewarden"));
    setCentralWidget(MainWindowLayout::build(this));
    m_status
        = std::make_unique<StatusLine>(*control<QLabel>(QStringLiteral("L_Status")), m_messages);
    resize(1022, 766);

    m_libraries = new LibraryPages(*this);
    // A double click or Enter on a video item plays it.
    if (PlaybackInstall *playback = PlaybackInstall::install(*this))
        m_libraries->playVideoItem
            = [playback](qint64 key) { playback->player().playLibraryItem(key); };
    PicturesInstall::install(*this);

    if (QWidget *vPlay = control(QStringLiteral("Panel_vPlay"))) {
        // Both engine widgets go into Panel_vPlay at 13 by 13 at its origin; an engine without a
        // widget is skipped.
        for (QWidget *engine : { m_engines->playerWidget(), m_engines->recorderWidget() }) {
            if (!engine)
                continue;
            engine->setParent(vPlay);
            engine->setGeometry(0, 0, 13, 13);
            engine->show();
        }
    }

    m_shell = new ShellForm(*this);
    m_layout = new LayoutForm(*this);
    m_preferences = new PreferencesForm(*this);
    // Menus are built after the layout and preferences forms exist, because the menu items connect
    // to their slots.
    m_shell->buildMenus();

    // The page buttons come alive at the end of the loading sequence.
    control(QStringLiteral("SB_Video"))->setEnabled(false);
    control(QStringLiteral("SB_Image"))->setEnabled(false);

    // Created before connectDatabase, which looks the wizard windows up by name and uses
    // m_formDatabase.
    createSecondaryWindows();
    m_layout->connectControls();
    m_preferences->connectControls();
    m_recorderBinding = std::make_unique<RecorderBinding>(*this);
    m_recorder = RecorderBinding::install(*this, *m_recorderBinding);
    DvInstall::install(*this);
    RecoveryInstall::install(*this);
    SchedulerInstall::install(*this);
    TransferInstall::install(*this);
    OnlineInstall::install(*this);
    PictureToolsInstall::install(*this);
    WebcastInstall::install(*this);
    TunerInstall::install(*this);

    // Blocks until System.dat is open, by which time the windows are built and the key derivation
    // has overlapped them. A failure removes the splash, warns and requests termination, which
    // stops showEvent from queueing the loading sequence.
    const QString failure = systemOpen.result();
    if (!failure.isEmpty()) {
        destroySplash();
        m_messenger.show(this, failure, DialogKind::Warning);
        requestTermination();
    }
    connectDatabase();
}

std::shared_ptr<CatalogueFiles> TFormMain::takeCatalogueFilesOpenedAhead()
{
    // After the first take the future is reset and invalid, so later calls return null and the
    // stored result is released.
    if (!m_catalogueAhead.isValid())
        return nullptr;
    auto files = m_catalogueAhead.result();
    m_catalogueAhead = {};
    return files;
}

void TFormMain::requestTermination()
{
    m_terminate = true;
    emit terminate();
}

// Tools > Database Maintenance and the Change buttons of the data folders.
void TFormMain::connectDatabase()
{
    if (QAction *maintenance = m_shell->menuAction(QStringLiteral("&Database Maintenance"))) {
        maintenance->setEnabled(true);
        // Maintenance is refused with MSG0055 while the recorder captures.
        connect(maintenance, &QAction::triggered, this, [this] {
            if (m_engines->recorderCapturing())
                m_messenger.show(this, QStringLiteral("MSG0055"), DialogKind::Warning);
            else
                m_formDatabase->exec();
        });
    }
    DataFoldersHost host;
    host.isCapturing = [this] { return m_engines->recorderCapturing(); };
    host.wizardsVisible = [this] {
        // True while any import or export wizard window is visible.
        for (const char *name :
            { "TForm_vImport", "TForm_vExport", "TForm_iImport", "TForm_iExport" })
            if (QWidget *w = secondaryWindow(QLatin1String(name)); w && w->isVisible())
                return true;
        return false;
    };
    host.chooseFolder = [this](const QString &title, const QString &caption) {
        // Title and caption are joined by two spaces into one dialog title.
        const QString text = title + QStringLiteral("  ") + caption;
        return m_chooseFolder ? m_chooseFolder(this, text)
                              : QFileDialog::getExistingDirectory(this, text);
    };
    host.showMessage = [this](const QString &key, DataFoldersHost::Kind kind) {
        m_messenger.show(this, key,
            kind == DataFoldersHost::Kind::Information ? DialogKind::Information
                : kind == DataFoldersHost::Kind::Error ? DialogKind::Error
                                                       : DialogKind::Warning);
    };
    host.confirm = [this](const QString &key) {
        return m_messenger.confirm(this, key, DialogKind::Confirmation, DialogButtons::OkCancel);
    };
    host.setFolder = [this](DataFoldersHost::Folder which, const QString &folder) {
        static const QString keys[] = { QStringLiteral("System Database"),
            QStringLiteral("Video Folder"), QStringLiteral("Image Folder") };
        // Indexed by the Folder value, so the array follows that enum's order. The setting is
        // saved to disk at once.
        m_config.writeString(IniSection::DataFolders, keys[int(which)], folder);
        m_config.save();
        // New recordings, frames and imports go to the new folder at once.
        const QString state
            = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        if (which == DataFoldersHost::Folder::Video)
            videoFolder = state;
        else if (which == DataFoldersHost::Folder::Picture)
            imageFolder = state;
    };
    host.saveWindowStatus = [this] { m_preferences->SaveWindowStatus(); };
    host.openDatabases = [this] { m_shell->OpenDatabases(); };
    m_dataFolders = new DataFoldersForm(this, catalogue(), m_messages, host, this);
    const QList<QPair<const char *, void (DataFoldersForm::*)()>> buttons = {
        { "SB_Config_BrowseDb", &DataFoldersForm::SB_Config_BrowseDbClick },
        { "SB_Config_BrowseVideo", &DataFoldersForm::SB_Config_BrowseVideoClick },
        { "SB_Config_BrowseImage", &DataFoldersForm::SB_Config_BrowseImageClick },
    };
    for (const auto &[name, handler] : buttons)
        if (auto *button = control<QAbstractButton>(QLatin1String(name)))
            connect(button, &QAbstractButton::clicked, m_dataFolders, handler);
}

TFormMain::~TFormMain()
{
    delete m_recorder; // before the objects it works through
    m_recorder = nullptr;
    // Deletes the splash if it is still there.
    destroySplash();
}

void TFormMain::createSecondaryWindows()
{
    // Parented to this window, so they are destroyed with it and secondaryWindow finds them among
    // its direct children.
    m_formP = new DetachedWindow(QStringLiteral("TForm_P"), QStringLiteral("Video Player"), this);
    m_formR = new DetachedWindow(QStringLiteral("TForm_R"), QStringLiteral("Video Recorder"), this);
    new SecondaryWindow(QStringLiteral("TForm_vExport"), QStringLiteral("Export Video"), this);
    m_formI = new DetachedWindow(QStringLiteral("TForm_I"), QStringLiteral("Image Viewer"), this);
    new SecondaryWindow(QStringLiteral("TForm_iImport"), QStringLiteral("Import Pictures"), this);
    new SecondaryWindow(QStringLiteral("TForm_iExport"), QStringLiteral("Export Pictures"), this);
    new SecondaryWindow(QStringLiteral("TForm_vImport"), QStringLiteral("Import Video"), this);
    m_formDatabase = new TForm_Database(*m_catalogue, m_messages, this);
}

QWidget *TFormMain::secondaryWindow(const QString &name) const
{
    // Only direct children that are top-level windows with a matching object name count.
    for (QObject *o : children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && w->isWindow() && w->objectName() == name)
            return w;
    }
    return nullptr;
}

QString TFormMain::configPath() const
{
    // A plain concatenation, so the program folder is expected to end in a separator.
    return m_programFolder + QStringLiteral("config.ini");
}

void TFormMain::destroySplash()
{
    // Deleting null does nothing, so repeated calls are harmless.
    delete m_splash;
    m_splash = nullptr;
}

bool TFormMain::openUrl(const QUrl &url) const
{
    return m_openUrl(url);
}

void TFormMain::setLoaded()
{
    m_loaded = true;
    emit loaded();
}

void TFormMain::pressAndRun(QAbstractButton *button)
{
    if (!button)
        return;
    // A checkable button is set checked and clicked(true) is emitted directly; click() would
    // toggle an already checked button off.
    if (button->isCheckable()) {
        button->setChecked(true);
        emit button->clicked(true);
    } else {
        button->click();
    }
}

void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The loading sequence is queued on the first show only, and never once termination has been
    // requested.
    if (m_shown || m_terminate)
        return;
    m_shown = true;
    // The zero-delay shot runs LoadingSequence from the event loop after this show event returns.
    QTimer::singleShot(0, m_shell, &ShellForm::LoadingSequence);
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    // The shell may veto the close; closed is emitted only when the close is accepted.
    m_shell->FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    m_shell->FormClose();
    event->accept();
    emit closed();
}

void TFormMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // m_shell is null until the constructor creates it, so an earlier resize event skips the
    // layout rule.
    if (m_shell)
        m_shell->FormResize();
}
