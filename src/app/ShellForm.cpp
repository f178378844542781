/*
 * Runs the main window's start-up, builds its menu bar, and handles help, About, resizing and
 * closing for it. The constructor sets button icons and registers F1. TFormMain then calls
 * buildMenus, queues LoadingSequence after the first show, and forwards resize and close events
 * here. LoadingSequence fills the engine lists while reporting progress on the splash, loads the
 * preferences and opens the catalogue through OpenDatabases. It then either applies the stored
 * settings or runs FirstRun, enables the page buttons, removes the splash, marks the window loaded
 * and acts on a -StartRec switch. Controls are found by object name, and most lookups skip a
 * control the build lacks.
 */
#include "app/ShellForm.h"

#include "app/ButtonIcons.h"
#include "app/DetachedWindow.h"
#include "app/EngineAccess.h"
#include "app/GlobalHotKey.h"
#include "app/GridRows.h"
#include "app/LayoutForm.h"
#include "app/PreferencesForm.h"
#include "app/StatusLine.h"
#include "app/TFormMain.h"
#include "app/TForm_Splash.h"
#include "app/WidgetFactory.h"
#include "core/LayoutMath.h"
#include "database/Catalogue.h"
#include "database/Filter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

namespace {

// A macro is not scoped by the namespace, so S stays defined for the rest of the file, including
// the later functions.
#define S QStringLiteral

const QString kSupportPage = S("https://framewarden.org/support");
const QString kHistoryPage = S("https://framewarden.org/history");
// Delay between pressing Connect and pressing REC for the -StartRec switch.
constexpr int kStartRecDelayMs = 5000;

void setRowCount(QWidget *grid, int rows)
{
    GridRows::apply(grid, rows);
}

void appendItems(QComboBox *box, const QStringList &items)
{
    if (box)
        box->addItems(items);
}

// Leaves only the fixed first choice, so refilling the list never duplicates the engines' names.
void resetList(QComboBox *box, const QString &first)
{
    if (!box)
        return;
    box->clear();
    box->addItem(first);
}

} // namespace

ShellForm::ShellForm(TFormMain &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(S("ShellForm"));
    // The player's and the libraries' buttons are in place by now; they take
    // their icons before the window is first laid out.
    ButtonIcons::apply(m_main);
    // F1 opens the help page, system-wide where the desktop allows it.
    m_hotKey = new GlobalHotKey(&main);
    m_hotKey->setObjectName(S("LMDGlobalHotKey1"));
    connect(m_hotKey, &GlobalHotKey::activated, this, &ShellForm::ShowHelpPage);
    m_hotKey->registerF1();
}

QMenu *ShellForm::addMenu(QMenu *parent, const QString &caption)
{
    // A null parent puts the menu on the menu bar; otherwise it becomes a submenu of parent.
    return parent ? parent->addMenu(caption) : m_main.menuBar()->addMenu(caption);
}

QAction *ShellForm::addItem(QMenu *menu, const QString &caption, bool built)
{
    QAction *a = menu->addAction(caption);
    // Items whose feature is not part of this build stay visible but disabled.
    a->setEnabled(built);
    return a;
}

void ShellForm::buildMenus()
{
    QMenu *file = addMenu(nullptr, S("&File"));
    QMenu *video = addMenu(file, S("Video"));
    for (const QString &c : { S("Import Video"), S("Export Video"), S("Send video ...") })
        addItem(video, c, false);
    QMenu *image = addMenu(file, S("Image"));
    for (const QString &c : { S("Import Existing Picture"), S("Export Picture"), S("Scan Picture"),
             S("Print Current Picture"), S("Send Picture ...") })
        addItem(image, c, false);
    connect(addItem(file, S("E&xit"), true), &QAction::triggered, this, &ShellForm::SB_ExitClick);

    LayoutForm &layout = m_main.layoutForm();
    QMenu *view = addMenu(nullptr, S("View"));
    connect(addItem(view, S("Default Window Layout"), true), &QAction::triggered, &layout,
        &LayoutForm::RB_DispDefaultClick);
    connect(addItem(view, S("Multiple Window Display"), true), &QAction::triggered, &layout,
        &LayoutForm::RB_DispWindowClick);
    connect(addItem(view, S("Dual Monitor Output"), true), &QAction::triggered, &layout,
        &LayoutForm::RB_DualDisplayClick);

    QMenu *tools = addMenu(nullptr, S("&Tools"));
    QAction *update = addItem(tools, S("Online Product &Update"), false);
    // The update item is disabled, and shown only when a Patchrun file sits in the program folder.
    update->setVisible(QFile::exists(m_main.programFolder() + S("Patchrun")));
    // Starts disabled; TFormMain::connectDatabase finds it by caption through menuAction, then
    // enables and connects it.
    addItem(tools, S("&Database Maintenance"), false);
    connect(addItem(tools, S("&Preference"), true), &QAction::triggered, &m_main.preferencesForm(),
        &PreferencesForm::SB_PrefClick);

    QMenu *help = addMenu(nullptr, S("&Help"));
    connect(addItem(help, S("&About"), true), &QAction::triggered, this, &ShellForm::AboutClick);
    connect(addItem(help, S("&Help Content"), true), &QAction::triggered, this,
        &ShellForm::HelpContentClick);
    QMenu *online = addMenu(help, S("Pellucidwerk &Online"));
    connect(addItem(online, S("&Online Support"), true), &QAction::triggered, this,
        &ShellForm::OnlineSupportClick);
    connect(addItem(online, S("Version History"), true), &QAction::triggered, this,
        &ShellForm::VersionHistoryClick);

    // The SB_Exit button takes the same path as File > Exit.
    if (auto *exit = m_main.control<QAbstractButton>(S("SB_Exit")))
        connect(exit, &QAbstractButton::clicked, this, &ShellForm::SB_ExitClick);
}

QAction *ShellForm::menuAction(const QString &caption) const
{
    // The search is recursive, so it covers submenus. It compares the whole text including
    // ampersands, so the caption must match buildMenus exactly (for example "&Database
    // Maintenance"); the first match wins.
    const auto actions = m_main.menuBar()->findChildren<QAction *>();
    for (QAction *a : actions)
        if (a->text() == caption)
            return a;
    return nullptr;
}

QString ShellForm::aboutText() const
{
    return S("Version ") + m_main.version() + S(" Release ") + m_main.release()
        + S("\nFor updates and support, please visit ") + kSupportPage;
}

void ShellForm::progress(const QString &key)
{
    // Only the splash is painted: the main window behind it is painted once,
    // when the loading is done, instead of in every half-filled state.
    if (TForm_Splash *splash = m_main.splash())
        splash->showProgress(m_main.messages().text(key));
}

void ShellForm::arrangePanels()
{
    auto hide = [this](const char *name) {
        if (QWidget *w = m_main.control(QLatin1String(name)))
            w->hide();
    };
    // The catalogue and search panels of both libraries start hidden.
    for (const char *n : { "Panel_vCat", "Panel_vSearch", "Panel_iCat", "Panel_iSearch" })
        hide(n);
    // The panels' widths and the shared place of the two control panels
    // come from the window's layouts, which size them to their controls.
    if (QWidget *tv = m_main.control(S("Panel_TVsetup")))
        tv->setMinimumWidth(167);
}

void ShellForm::fillEngineLists()
{
    const EngineAccess &engines = m_main.engines();
    auto *videoCodecs = m_main.control<QComboBox>(S("LCBox_VideoCodec"));
    auto *audioCodecs = m_main.control<QComboBox>(S("LCBox_AudioCodec"));
    auto *wmProfiles = m_main.control<QComboBox>(S("LCBox_wmProfile"));
    resetList(videoCodecs, S("Uncompressed"));
    resetList(audioCodecs, S("Uncompressed"));
    resetList(wmProfiles, S("Default Profile"));

    progress(S("STA026"));
    appendItems(wmProfiles, engines.profileNames());
    // Copied after the profiles have been appended, so wc gets "Default Profile" followed by every
    // engine profile. Without the wm list it is left empty.
    if (auto *wc = m_main.control<QComboBox>(S("LCBox_wcProfile"))) {
        wc->clear();
        for (int i = 0; wmProfiles && i < wmProfiles->count(); ++i)
            wc->addItem(wmProfiles->itemText(i));
    }
    progress(S("STA027"));
    appendItems(videoCodecs, engines.videoCodecNames());
    progress(S("STA028"));
    appendItems(audioCodecs, engines.audioCodecNames());
    progress(S("STA029"));
    const QStringList videoDevices = engines.videoDeviceNames();
    appendItems(m_main.control<QComboBox>(S("LCBox_VideoDevice")), videoDevices);
    progress(S("STA030"));
    appendItems(m_main.control<QComboBox>(S("LCBox_AudioDevice")), engines.audioDeviceNames());
    // Scanner sources are listed by the scanning feature when it is present.
    progress(S("STA031"));

    // With no video device, Connect is disabled and STA001 is shown on the status line.
    if (videoDevices.isEmpty()) {
        if (QWidget *connect = m_main.control(S("SB_vrConnect")))
            connect->setEnabled(false);
        m_main.status().show(S("STA001"));
    }
    // These two lists select their first entry, but only when they have one.
    for (const char *n : { "LCBox_sAction", "LCBox_SlideEffect" })
        if (auto *box = m_main.control<QComboBox>(QLatin1String(n)); box && box->count() > 0)
            box->setCurrentIndex(0);
}

void ShellForm::LoadingSequence()
{
    arrangePanels();
    fillEngineLists();
    progress(S("STA032"));

    LayoutForm &layout = m_main.layoutForm();
    layout.showLibraryPage(1);
    if (QWidget *vPlay = m_main.control(S("Panel_vPlay")))
        vPlay->raise();
    if (QWidget *vControl = m_main.control(S("Panel_vControl")))
        vControl->raise();

    PreferencesForm &prefs = m_main.preferencesForm();
    // Tested before LoadSettings, so the choice below depends on whether a settings file existed
    // at start-up, whatever loading does.
    const bool configExists = QFile::exists(m_main.configPath());
    prefs.LoadSettings();
    OpenDatabases();
    // A failed open has already removed the splash. The sequence stops here, so setLoaded is never
    // called and the page buttons stay as they are.
    if (m_main.terminationRequested())
        return;

    if (configExists) {
        prefs.ApplyCaptureSettings();
        prefs.RestoreWindowStatus();
    } else {
        FirstRun();
    }
    // The page buttons are enabled only with the catalogue open; the MSG0002 path returns false
    // without termination, so the sequence continues to this point.
    if (m_main.catalogue().isOpen()) {
        m_main.control(S("SB_Video"))->setEnabled(true);
        m_main.control(S("SB_Image"))->setEnabled(true);
    }
    m_main.destroySplash();
    // Presses the schedule enable button as a user would, after the splash is gone and before
    // loaded is emitted.
    TFormMain::pressAndRun(m_main.control<QAbstractButton>(S("SB_EnableSch")));
    m_main.setLoaded();
    startRecordingSwitch();
}

void ShellForm::startRecordingSwitch()
{
    const QStringList &args = m_main.userArguments();
    // Acts only when the first user argument is exactly -StartRec.
    if (args.isEmpty() || args.first() != S("-StartRec"))
        return;
    auto *connectButton = m_main.control<QAbstractButton>(S("SB_vrConnect"));
    auto *startButton = m_main.control<QAbstractButton>(S("SB_vrStart"));
    if (!connectButton || !startButton)
        return; // recording is not part of this build
    TFormMain::pressAndRun(connectButton);
    // The device gets five seconds to settle before REC; the window stays
    // usable meanwhile.
    QTimer::singleShot(
        kStartRecDelayMs, startButton, [startButton] { TFormMain::pressAndRun(startButton); });
}

namespace {

QString withSeparator(const QString &path)
{
    // For example "/media/video" becomes "/media/video/"; a path that already ends in '/' is
    // returned unchanged.
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

bool ShellForm::OpenDatabases()
{
    auto text = [this](const char *name) {
        auto *e = m_main.control<QLineEdit>(QLatin1String(name));
        return e ? withSeparator(e->text()) : QString();
    };
    m_main.databaseFolder = text("LMEdit_Db");
    m_main.imageFolder = text("LMEdit_Image");
    m_main.videoFolder = text("LMEdit_Video");
    // Opened on a worker thread by TFormMain's constructor. Only the first call gets the files;
    // later calls, such as a re-open from the data-folders form, get null and open the files
    // afresh.
    const std::shared_ptr<CatalogueFiles> ahead = m_main.takeCatalogueFilesOpenedAhead();
    const QString failure
        = m_main.catalogue().open(m_main.databaseFolder, m_main.databasePassword(), ahead.get());
    // On MSG0002 only the preferences tab stays visible and current, the page buttons are disabled
    // and a warning is shown. No termination is requested, so the folder can be corrected.
    if (failure == S("MSG0002")) {
        auto *right = m_main.control<QTabWidget>(S("PageControl_Right"));
        for (int i = 0; right && i < right->count(); ++i)
            right->setTabVisible(i, right->widget(i)->objectName() == S("Tab_Pref"));
        if (right)
            right->setCurrentWidget(m_main.control(S("Tab_Pref")));
        for (const char *n : { "SB_Video", "SB_Image", "SB_Schedule" })
            m_main.control(QLatin1String(n))->setEnabled(false);
        m_main.destroySplash();
        m_main.messenger().show(&m_main, failure, DialogKind::Warning);
        return false;
    }
    // Any other failure text shows a warning and requests termination.
    if (!failure.isEmpty()) {
        m_main.destroySplash();
        m_main.messenger().show(&m_main, failure, DialogKind::Warning);
        m_main.requestTermination();
        return false;
    }
    applyLibraryFilters();
    return true;
}

void ShellForm::applyLibraryFilters()
{
    Catalogue &c = m_main.catalogue();
    if (!c.isOpen())
        return;
    // Stored filter texts that do not parse show the inbox instead.
    const std::pair<Cursor *, QString> pages[]
        = { { &c.KT_VLIB(), m_main.videoFilter }, { &c.KT_ILIB(), m_main.imageFilter } };
    for (const auto &[cursor, text] : pages) {
        const std::optional<Filter> parsed
            = Filter::parse(text.trimmed().isEmpty() ? S("Cat=' INBOX'") : text);
        cursor->setFilter(parsed ? *parsed : Filter::equal(S("Cat"), S(" INBOX")));
        // The refresh makes the cursor reread its rows under the new filter.
        cursor->refresh();
    }
}

void ShellForm::FirstRun()
{
    // Falls back from the window's screen to the primary screen, then to an empty rectangle passed
    // to firstRunGeometry.
    const QScreen *screen = m_main.screen() ? m_main.screen() : QGuiApplication::primaryScreen();
    m_main.setGeometry(
        LayoutMath::firstRunGeometry(screen ? screen->availableGeometry() : QRect()));
    TFormMain::pressAndRun(m_main.control<QAbstractButton>(S("SB_VCategory")));
    TFormMain::pressAndRun(m_main.control<QAbstractButton>(S("SB_iCategory")));
    m_main.messenger().show(&m_main, S("MSG0003"), DialogKind::Information);
    m_main.preferencesForm().showSystemSettings();
    // While the first-run settings are shown, these controls are disabled: the side column, both
    // control panels, Cancel and Save, and the video and image folder controls. The database
    // folder's Browse button is not among them.
    for (const char *n :
        { "Panel_SysPanel", "Panel_vControl", "Panel_iControl", "SB_CancelPref", "SB_SavePref",
            "SB_Config_BrowseVideo", "SB_Config_BrowseImage", "LMEdit_Video", "LMEdit_Image" })
        if (QWidget *w = m_main.control(QLatin1String(n)))
            w->setEnabled(false);
    // Returns both codec lists to their first entry, "Uncompressed", as set by fillEngineLists.
    for (const char *n : { "LCBox_VideoCodec", "LCBox_AudioCodec" })
        if (auto *box = m_main.control<QComboBox>(QLatin1String(n)))
            box->setCurrentIndex(0);
}

void ShellForm::FormResize()
{
    // Each grid's row count is recomputed from its current height and its fixed row height on
    // every resize.
    auto rows = [this](const char *name, int rowHeight) {
        if (QWidget *grid = m_main.control(QLatin1String(name)))
            setRowCount(grid, LayoutMath::gridRows(grid->height(), rowHeight));
    };
    rows("DBCtrlGrid_Fav", LayoutMath::kFavoritesRowHeight);
    rows("DBCtrlGrid_V", LayoutMath::kLibraryRowHeight);
    rows("DBCtrlGrid_I", LayoutMath::kLibraryRowHeight);

    QWidget *column = m_main.control(S("Panel_SysPanel"));
    // A missing column, or one 20 pixels wide or narrower, leaves the buttons where they are.
    if (!column || column->width() <= 20)
        return;
    const auto b = LayoutMath::columnButton(column->width());
    // Only left and width come from columnButton; each button keeps its own y and height.
    for (const char *n : { "SB_Video", "SB_Image", "SB_Schedule", "SB_Pref", "SB_Exit" })
        if (QWidget *w = m_main.control(QLatin1String(n)))
            w->setGeometry(b.left, w->y(), b.width, w->height());
}

void ShellForm::FormCloseQuery(bool &canClose)
{
    EngineAccess &engines = m_main.engines();
    // A capture in progress vetoes the close. A connected but idle recorder is disconnected, and
    // the close goes ahead.
    if (engines.recorderCapturing()) {
        m_main.messenger().show(&m_main, S("MSG0046"), DialogKind::Information);
        canClose = false;
        return;
    }
    if (engines.recorderConnected())
        engines.disconnectRecorder();
    canClose = true;
}

void ShellForm::FormClose()
{
    EngineAccess &engines = m_main.engines();
    engines.playerStopAndClose();
    engines.setServerMode(false);
    m_main.preferencesForm().saveLastChannel();
    m_main.preferencesForm().SaveWindowStatus();
    // The detached windows refuse the user's close; with the main window
    // closing they go too, or they would keep the program running.
    for (DetachedWindow *w : { &m_main.formP(), &m_main.formR(), &m_main.formI() })
        w->hide();
}

void ShellForm::SB_ExitClick()
{
    // close() goes through closeEvent, so the capture check in FormCloseQuery still applies.
    m_main.engines().setServerMode(false);
    m_main.close();
}

void ShellForm::HelpContentClick()
{
    const QString file = m_main.programFolder() + S("Framewarden.chm");
    // A missing help file gives the MSG0056 error instead of opening anything.
    if (QFile::exists(file))
        m_main.openUrl(QUrl::fromLocalFile(file));
    else
        m_main.messenger().show(&m_main, S("MSG0056"), DialogKind::Error);
}

void ShellForm::ShowHelpPage()
{
    // Unlike HelpContentClick, this opens the page without checking that the file exists.
    m_main.openUrl(QUrl::fromLocalFile(m_main.programFolder() + S("Help/help.htm")));
}

void ShellForm::AboutClick()
{
    // Goes through the presenter, so a substituted presenter or a scheduler Watch receives it too.
    m_main.messenger().presenter().showAbout(
        &m_main, S("About Framewarden"), S("Framewarden\n") + aboutText());
}

void ShellForm::OnlineSupportClick()
{
    m_main.openUrl(QUrl(kSupportPage));
}

void ShellForm::VersionHistoryClick()
{
    m_main.openUrl(QUrl(kHistoryPage));
}

void ShellForm::RaiseMainWindow()
{
    // raise and activateWindow do not restore a minimized window, so it is returned to normal
    // first.
    if (m_main.isMinimized())
        m_main.showNormal();
    m_main.show();
    m_main.raise();
    m_main.activateWindow();
}
