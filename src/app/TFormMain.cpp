#include "app/TFormMain.h"

#include "app/CaptureEngines.h"
#include "app/DetachedWindow.h"
#include "app/LayoutForm.h"
#include "app/MainWindowLayout.h"
#include "app/PlaybackInstall.h"
#include "app/PreferencesForm.h"
#include "app/QtDialogPresenter.h"
#include "app/SecondaryWindow.h"
#include "app/ShellForm.h"
#include "app/StatusLine.h"
#include "app/TForm_Splash.h"
#include "core/SecretStore.h"
#include "database/Catalogue.h"
#include "core/DatabasePassword.h"
#include "database/SystemInfoFile.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QTimer>

namespace {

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
    , m_userArguments(setup.userArguments)
    , m_messenger(m_messages, presenterOf(setup, m_ownPresenter))
    , m_secrets(setup.secrets)
    , m_engines(setup.engines)
    , m_splash(setup.splash)
    , m_openUrl(setup.openUrl)
{
    setObjectName(QStringLiteral("TFormMain"));
    // Version and release come from the splash window.
    m_version = TForm_Splash::version();
    m_release = TForm_Splash::release();

    if (!m_secrets) {
        m_ownSecrets = std::make_unique<SessionSecretStore>();
        m_secrets = m_ownSecrets.get();
    }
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

    // The settings file is read once here for the database password; the
    // preferences are loaded into the controls by the loading sequence.
    m_config.setPath(configPath());
    m_config.load();
    m_databasePassword = DatabasePassword::fromSettings(m_config);
    m_catalogue = std::make_unique<Catalogue>();
    m_systemFile = std::make_unique<SystemInfoFile>();
    PlaybackInstall::install(*this);

    if (QWidget *vPlay = control(QStringLiteral("Panel_vPlay"))) {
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
    m_shell->buildMenus();

    // The page buttons come alive at the end of the loading sequence.
    control(QStringLiteral("SB_Video"))->setEnabled(false);
    control(QStringLiteral("SB_Image"))->setEnabled(false);

    createSecondaryWindows();
    m_layout->connectControls();
    m_preferences->connectControls();

    const QString failure = m_systemFile->open(m_programFolder, m_databasePassword);
    if (!failure.isEmpty()) {
        destroySplash();
        m_messenger.show(this, failure, DialogKind::Warning);
        requestTermination();
    }
}

void TFormMain::requestTermination()
{
    m_terminate = true;
    emit terminate();
}

TFormMain::~TFormMain()
{
    destroySplash();
}

void TFormMain::createSecondaryWindows()
{
    m_formP = new DetachedWindow(QStringLiteral("TForm_P"), QStringLiteral("Video Player"), this);
    m_formR = new DetachedWindow(QStringLiteral("TForm_R"), QStringLiteral("Video Recorder"), this);
    new SecondaryWindow(QStringLiteral("TForm_vExport"), QStringLiteral("Export Video"), this);
    m_formI = new DetachedWindow(QStringLiteral("TForm_I"), QStringLiteral("Image Viewer"), this);
    new SecondaryWindow(QStringLiteral("TForm_iImport"), QStringLiteral("Import Pictures"), this);
    new SecondaryWindow(QStringLiteral("TForm_iExport"), QStringLiteral("Export Pictures"), this);
    new SecondaryWindow(QStringLiteral("TForm_vImport"), QStringLiteral("Import Video"), this);
    new SecondaryWindow(
        QStringLiteral("TForm_Database"), QStringLiteral("Database Maintenance"), this);
}

QWidget *TFormMain::secondaryWindow(const QString &name) const
{
    for (QObject *o : children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && w->isWindow() && w->objectName() == name)
            return w;
    }
    return nullptr;
}

QString TFormMain::configPath() const
{
    return m_programFolder + QStringLiteral("config.ini");
}

void TFormMain::destroySplash()
{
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
    if (m_shown || m_terminate)
        return;
    m_shown = true;
    QTimer::singleShot(0, m_shell, &ShellForm::LoadingSequence);
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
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
    if (m_shell)
        m_shell->FormResize();
}
