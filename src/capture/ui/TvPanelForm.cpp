/*
 * Builds and runs the recorder's TV panel. install creates the tuning buttons, the channel list
 * and the name field inside the recorder panel, connects their clicks and the list's mouse and key
 * releases to the handlers, and stops any running flow when the engine disconnects. Tuning goes
 * through SetTunerChannel: -1 reads the current channel, and negative results are error codes.
 * Channel search and the automatic scan are step sequences held in m_flow, m_channel and
 * m_direction and driven by later(); ending a flow raises m_generation, so its queued steps do
 * nothing. The named list in m_channels is loaded when the panel opens and saved after each
 * change.
 */
#include "TvPanelForm.h"

#include "TvPanelHost.h"
#include "capture/TvTables.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/engine/ChannelPlans.h"
#include "core/Preferences.h"
#include "library/CategoryTreeFile.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#define S QStringLiteral

namespace {

// The controls that are enabled together while the panel is on and the tuner
// answers.
const char *const kTvControls[]
    = { "LMEdit_vrPreset", "SB_vrTVset", "SB_vrTVprev", "SB_vrTVnext", "SB_vrTVtune", "ElTree_TVch",
          "LMEdit_vrChDescp", "SB_vrTVupdate", "SB_vrTVsave", "SB_vrTVsetup" };

// Every button starts disabled; setTvControlsEnabled turns on those named in kTvControls. Latching
// buttons (Auto Tune, Setup) keep their checked state, which the handlers read.
QPushButton *tvButton(QWidget *parent, const QString &name, const QString &caption,
    const QString &hint, bool latching = false)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setCheckable(latching);
    b->setEnabled(false);
    return b;
}

// Spaces are trimmed first: " 12 " gives 12 and true, while "abc" stores 0 and returns false.
bool readInt(const QString &text, int *value)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

// Default name for a found or saved channel: 7 gives "Channel 7".
QString channelName(int channel)
{
    return S("Channel ") + QString::number(channel);
}

} // namespace

// Parented to the window, so Qt deletes the form together with the window.
TvPanelForm::TvPanelForm(QWidget &window, CaptureEngine &engine, TvPanelHost &host)
    : QObject(&window)
    , m_window(window)
    , m_engine(engine)
    , m_host(host)
{
    setObjectName(S("TvPanelForm"));
}

TvPanelForm::~TvPanelForm() = default;

// Searches every child of the window by object name. Returns null when the name is missing or the
// widget has another type.
template<class T> T *TvPanelForm::control(const char *name) const
{
    return m_window.findChild<T *>(QLatin1String(name));
}

// Controls are built before they are connected, because most of the buttons connectControls looks
// up are created in buildTvPanel.
void TvPanelForm::install()
{
    buildControls();
    connectControls();
    // The scan and the search end with the connection.
    connect(&m_engine, &CaptureEngine::ConnectedChanged, this, [this](bool connected) {
        if (!connected)
            stopFlows();
    });
}

void TvPanelForm::buildControls()
{
    QWidget *rec = control("Panel_REC");
    m_preset = control<QLineEdit>("LMEdit_vrPreset");
    m_channelLabel = control<QLabel>("Label_Rch");
    m_tvButton = control<QAbstractButton>("SB_TVPanel");
    m_country = control<QComboBox>("CB_TVcountry");
    m_format = control<QComboBox>("CB_TVformat");
    if (m_tvButton) {
        m_tvButton->setProperty("fw_unbuilt", false);
        m_tvButton->setEnabled(true);
    }
    // The channel field counts as "TV Last Channel" (kept when the window
    // closes) only once it has shown a tuned channel; until then the stored
    // channel stays as it is.
    if (m_preset)
        m_preset->setEnabled(false);
    // The TV controls open below the recorder's buttons, in the panel's own
    // width, so that the window keeps fitting the smallest screen; the set-up
    // panel takes the list's place while it is shown.
    QWidget *controls = control("Panel_RecControls");
    // The TV panel is only built when the recorder panel has a box layout and Panel_RecControls
    // exists. Otherwise m_list, m_name and m_tuneButton stay null, which is why they are checked
    // throughout.
    QWidget *setup = control("Panel_TVsetup");
    auto *box = rec ? qobject_cast<QBoxLayout *>(rec->layout()) : nullptr;
    if (box && controls) {
        auto *column = new QWidget(rec);
        column->setObjectName(S("Panel_RecColumn"));
        auto *v = new QVBoxLayout(column);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        box->removeWidget(controls);
        v->addWidget(controls);
        v->addWidget(buildTvPanel(column, setup));
        v->addStretch();
        // The column takes the first place in the recorder panel's layout, aligned to the top.
        box->insertWidget(0, column, 0, Qt::AlignTop);
    }
    // The entries line up in a fixed-width font; the closed box shows their start.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QComboBox *box : { m_country.data(), m_format.data() }) {
        if (!box)
            continue;
        box->clear();
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(8);
        box->view()->setFont(fixed);
        // The popup is wider than the closed box, which only needs room for 8 characters: 560
        // pixels for countries, 220 for formats.
        box->view()->setMinimumWidth(box == m_country ? 560 : 220);
    }
    if (m_country)
        m_country->addItems(TvTables::countryEntries());
    if (m_format)
        m_format->addItems(TvTables::formatEntries());
}

QWidget *TvPanelForm::buildTvPanel(QWidget *parent, QWidget *setup)
{
    auto *tv = new QWidget(parent);
    tv->setObjectName(S("Panel_TV"));
    auto *v = new QVBoxLayout(tv);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto *g = new QGridLayout;
    g->setSpacing(2);
    g->addWidget(tvButton(tv, S("SB_vrTVset"), S("Enter"), S("Change channel")), 0, 0);
    m_tuneButton = tvButton(
        tv, S("SB_vrTVtune"), S("Auto Tune"), S("Auto tune for available channels"), true);
    g->addWidget(m_tuneButton, 0, 1);
    g->addWidget(tvButton(tv, S("SB_vrTVprev"), S("<"), S("Search for previous channel")), 1, 0);
    g->addWidget(tvButton(tv, S("SB_vrTVnext"), S(">"), S("Search for next channel")), 1, 1);
    g->addWidget(
        tvButton(tv, S("SB_vrTVsetup"), S("Setup"), S("Show/Hide TV setup panel"), true), 2, 0);
    v->addLayout(g);

    auto *listArea = new QWidget(tv);
    listArea->setObjectName(S("Panel_TVlist"));
    auto *l = new QGridLayout(listArea);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    m_list = new QTreeWidget(listArea);
    m_list->setObjectName(S("ElTree_TVch"));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(1);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumHeight(60);
    m_list->setEnabled(false);
    l->addWidget(m_list, 0, 0, 1, 2);
    m_name = new QLineEdit(S("Channel name"), listArea);
    m_name->setObjectName(S("LMEdit_vrChDescp"));
    m_name->setEnabled(false);
    l->addWidget(m_name, 1, 0, 1, 2);
    l->addWidget(
        tvButton(listArea, S("SB_vrTVupdate"), S("Update"), S("Update selected channel name")), 2,
        0);
    l->addWidget(tvButton(listArea, S("SB_vrTVsave"), S("Save to list"),
                     S("Save current channel to the list")),
        2, 1);
    v->addWidget(listArea, 1);
    // The set-up panel is moved out of its old layout into the TV panel, where it stays hidden
    // until the Setup button shows it in place of the list.
    if (setup) {
        if (auto *box = qobject_cast<QBoxLayout *>(setup->parentWidget()->layout()))
            box->removeWidget(setup);
        setup->setParent(tv);
        setup->setFixedWidth(167);
        setup->hide();
        v->addWidget(setup, 0, Qt::AlignLeft);
    }
    tv->hide();
    // Mouse releases reach the list's viewport and key releases reach the list itself, so both
    // need the filter.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    return tv;
}

void TvPanelForm::connectControls()
{
    // Names that are not found are skipped, so a missing button leaves its handler unconnected.
    auto click = [this](const char *name, void (TvPanelForm::*handler)()) {
        if (auto *b = control<QAbstractButton>(name))
            connect(b, &QAbstractButton::clicked, this, handler);
    };
    click("SB_TVPanel", &TvPanelForm::SB_TVPanelClick);
    click("SB_vrTVset", &TvPanelForm::SB_vrTVsetClick);
    click("SB_vrTVprev", &TvPanelForm::SB_vrTVprevClick);
    click("SB_vrTVnext", &TvPanelForm::SB_vrTVnextClick);
    click("SB_vrTVtune", &TvPanelForm::SB_vrTVtuneClick);
    click("SB_vrTVsave", &TvPanelForm::SB_vrTVsaveClick);
    click("SB_vrTVupdate", &TvPanelForm::SB_vrTVupdateClick);
    click("SB_vrTVsetup", &TvPanelForm::SB_vrTVsetupClick);
    click("RB_Ant", &TvPanelForm::RB_AntClick);
    click("RB_Cable", &TvPanelForm::RB_CableClick);
    // activated fires only on a choice made by the user, so the setCurrentIndex in
    // CB_TVcountryChange does not call the format handler again; it calls it directly instead.
    if (m_country)
        connect(m_country, &QComboBox::activated, this, &TvPanelForm::CB_TVcountryChange);
    if (m_format)
        connect(m_format, &QComboBox::activated, this, &TvPanelForm::CB_TVformatChange);
}

bool TvPanelForm::eventFilter(QObject *watched, QEvent *event)
{
    // The mouse handler is queued, so the list finishes handling the release before the selection
    // is read. Auto-repeated key releases are ignored. Events are passed on, not consumed.
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, this, &TvPanelForm::ElTree_TVchMouseUp);
    else if (watched == m_list && event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat())
            ElTree_TVchKeyUp(key->key());
    }
    return QObject::eventFilter(watched, event);
}

void TvPanelForm::setTvControlsEnabled(bool enabled)
{
    for (const char *n : kTvControls)
        if (QWidget *w = control(n))
            w->setEnabled(enabled);
}

// Clearing fw_unbuilt on the channel field marks it as having shown a tuned channel.
void TvPanelForm::markTuned()
{
    if (m_preset)
        m_preset->setProperty("fw_unbuilt", false);
}

void TvPanelForm::showChannel(int channel)
{
    markTuned();
    if (m_channelLabel)
        m_channelLabel->setText(S("CH ") + QString::number(channel));
    if (m_preset)
        m_preset->setText(QString::number(channel));
}

// ---- the TV panel -------------------------------------------------------------

void TvPanelForm::SB_TVPanelClick()
{
    // Off: running flows stop, the camera input from LMEdit_Vin is selected again and the panel is
    // hidden. On: the TV input is selected, the list is loaded, the panel is shown and the tuner
    // is set up. The tuner part is skipped while disconnected.
    if (!m_tvButton)
        return;
    QWidget *tv = control("Panel_TV");
    int input = 0;
    if (!m_tvButton->isChecked()) {
        stopFlows();
        if (auto *camera = control<QLineEdit>("LMEdit_Vin");
            camera && readInt(camera->text(), &input))
            m_engine.SetVideoInputIndex(input);
        if (tv)
            tv->hide();
        m_host.showStatus(m_host.message(S("STA017")), TvPanelHost::Colour::Normal);
        setTvControlsEnabled(false);
        return;
    }
    auto *tvInput = control<QLineEdit>("LMEdit_TVin");
    if (tvInput && readInt(tvInput->text(), &input))
        m_engine.SetVideoInputIndex(input);
    else
        m_host.showStatus(m_host.message(S("MSG0057")), TvPanelHost::Colour::Error);
    QString listProblem;
    // An empty path, when there is no database folder, does not exist, so nothing is loaded.
    if (QFileInfo::exists(channelListPath()))
        listProblem = loadChannelList();
    if (tv)
        tv->show();
    SB_vrTVsetupClick();
    if (!m_engine.Connected()) {
        if (!listProblem.isEmpty())
            m_host.showStatus(listProblem, TvPanelHost::Colour::Error);
        return; // connecting runs this command again
    }
    setTvControlsEnabled(false); // until the tuner has answered
    // Probing with -1 tells apart a missing tuner (-1, -2), which stops here, and no channel yet
    // (-3), which continues with "CH --".
    const int r = m_engine.SetTunerChannel(-1);
    m_host.showStatus(QString(), TvPanelHost::Colour::Normal);
    if (r == -1) {
        m_host.showStatus(m_host.message(S("STA014")), TvPanelHost::Colour::Error);
        return;
    }
    if (r == -2) {
        m_host.showStatus(m_host.message(S("STA015")), TvPanelHost::Colour::Error);
        return;
    }
    if (r == -3) {
        m_host.showStatus(m_host.message(S("STA016")), TvPanelHost::Colour::Error);
        if (m_channelLabel)
            m_channelLabel->setText(S("CH --"));
    }
    // Country, format and reception are sent again each time the panel opens, so the tuner gets
    // the stored set-up.
    CB_TVcountryChange();
    CB_TVformatChange();
    auto *antenna = control<QAbstractButton>("RB_Ant");
    if (antenna && antenna->isChecked())
        RB_AntClick();
    else
        RB_CableClick();
    // The stored last channel, or 1 by default, is tuned and then read back, so the display shows
    // what the tuner actually took.
    m_engine.SetTunerChannel(m_host.readSetting(IniKey::TvLastChannel, 1));
    const int tuned = m_engine.SetTunerChannel(-1);
    if (tuned >= 0)
        showChannel(tuned);
    else if (m_channelLabel)
        m_channelLabel->setText(S("CH --"));
    setTvControlsEnabled(true);
    if (!listProblem.isEmpty())
        m_host.showStatus(listProblem, TvPanelHost::Colour::Error);
}

void TvPanelForm::SB_vrTVsetClick()
{
    int channel = 0;
    // Text that is not a number does nothing. An engine error shows its code between two messages,
    // for example STA011 text, then "-3", then STA012 text.
    if (!m_preset || !readInt(m_preset->text(), &channel))
        return;
    const int r = m_engine.SetTunerChannel(channel);
    if (r < 0) {
        m_host.showStatus(
            m_host.message(S("STA011")) + QString::number(r) + m_host.message(S("STA012")),
            TvPanelHost::Colour::Error);
        return;
    }
    markTuned();
    if (m_channelLabel)
        m_channelLabel->setText(S("CH ") + QString::number(channel));
    m_host.showStatus(
        m_host.message(S("STA010")) + QString::number(channel), TvPanelHost::Colour::Normal);
}

// ---- search -------------------------------------------------------------------

void TvPanelForm::later(int milliseconds, void (TvPanelForm::*step)())
{
    // A step runs only if no flow ended since it was queued: a step queued at generation 4 finds 5
    // after stopFlows and returns.
    const int generation = m_generation;
    QTimer::singleShot(milliseconds, this, [this, generation, step] {
        if (generation == m_generation)
            (this->*step)();
    });
}

void TvPanelForm::SB_vrTVprevClick()
{
    startSearch(-1);
}

void TvPanelForm::SB_vrTVnextClick()
{
    startSearch(1);
}

void TvPanelForm::startSearch(int step)
{
    // Refused while a flow runs. Previous needs channel 2 or higher and next needs 1 or higher, so
    // error codes from the -1 probe start nothing.
    if (m_flow != Flow::None)
        return;
    const int channel = m_engine.SetTunerChannel(-1);
    if (step < 0 ? channel < 2 : channel < 1)
        return;
    m_flow = Flow::Search;
    m_direction = step;
    m_channel = channel;
    searchStep();
}

void TvPanelForm::searchStep()
{
    m_channel += m_direction;
    const int r = m_engine.SetTunerChannel(m_channel);
    // A search downwards stops once channel 1 is tuned; upwards it stops once the channel passes
    // ChannelPlans::LastChannel. A tuner error ends it at once. Otherwise the signal is checked
    // after the tuner's lock time.
    const bool atEnd = m_direction < 0 ? m_channel <= 1 : m_channel > ChannelPlans::LastChannel;
    if (r < 0 || atEnd) {
        endSearch();
        return;
    }
    later(m_engine.TunerLockMilliseconds(), &TvPanelForm::afterSearchLock);
}

void TvPanelForm::afterSearchLock()
{
    // Any non-zero signal stops the search on this channel; otherwise it moves one more channel.
    if (m_engine.GetTunerSignal() != 0)
        endSearch();
    else
        searchStep();
}

void TvPanelForm::endSearch()
{
    m_flow = Flow::None;
    ++m_generation;
    // Shows the channel where the search stopped, whether or not a signal was found.
    showChannel(m_channel);
    emit flowFinished();
}

// ---- automatic scan -----------------------------------------------------------

void TvPanelForm::SB_vrTVtuneClick()
{
    // Releasing the button does not stop anything here: scanStep sees the unchecked button and
    // ends. A press during a search is undone.
    if (!m_tuneButton || !m_tuneButton->isChecked())
        return; // a running scan ends at its next step
    if (m_flow != Flow::None) {
        m_tuneButton->setChecked(false);
        return;
    }
    // Either answer starts the scan; "yes" first empties the list, and found channels are appended
    // after whatever remains.
    if (m_host.askYesNo(S("MSG0089"))) {
        m_channels.clear();
        refreshListView();
    }
    m_flow = Flow::Scan;
    m_lastFound = 1;
    m_channel = 1;
    scanStep();
}

void TvPanelForm::scanStep()
{
    // Ends when the button is released or the channel passes ChannelPlans::LastChannel. Codes -1
    // and -2 end the scan; other negative results skip the channel through a queued step rather
    // than recursion, so the window stays responsive.
    if (!m_tuneButton || !m_tuneButton->isChecked() || m_channel > ChannelPlans::LastChannel) {
        endScan(true);
        return;
    }
    if (m_preset)
        m_preset->setText(QString::number(m_channel));
    m_host.showStatus(m_host.message(S("MSG0090")), TvPanelHost::Colour::Normal);
    const int r = m_engine.SetTunerChannel(m_channel);
    if (r == -1 || r == -2) {
        endScan(true); // the device is gone
        return;
    }
    if (r < 0) {
        ++m_channel;
        later(0, &TvPanelForm::scanStep);
        return;
    }
    later(m_engine.TunerLockMilliseconds(), &TvPanelForm::afterScanLock);
}

void TvPanelForm::afterScanLock()
{
    // A channel with signal is added to the list and becomes the one the scan tunes when it ends.
    if (m_engine.GetTunerSignal() != 0) {
        m_channels.append(channelName(m_channel), m_channel);
        refreshListView();
        m_lastFound = m_channel;
    }
    ++m_channel;
    later(0, &TvPanelForm::scanStep);
}

// Saves the list and puts the last found channel, or 1 if none was found, into the channel field.
// Enter runs only when the scan ended itself, not after a disconnect. The generation is raised
// first, so no queued step continues.
void TvPanelForm::endScan(bool runEnter)
{
    m_flow = Flow::None;
    ++m_generation;
    saveChannelList();
    m_host.showStatus(S("Done."), TvPanelHost::Colour::Normal);
    if (m_preset)
        m_preset->setText(QString::number(m_lastFound));
    if (m_name)
        m_name->setText(channelName(m_lastFound));
    if (runEnter)
        SB_vrTVsetClick();
    if (m_tuneButton)
        m_tuneButton->setChecked(false);
    emit flowFinished();
}

void TvPanelForm::stopFlows()
{
    if (m_flow == Flow::Scan)
        endScan(false);
    else if (m_flow == Flow::Search)
        endSearch();
}

// ---- the channel list -----------------------------------------------------------

QString TvPanelForm::channelListPath() const
{
    // Empty when there is no database folder; callers treat an empty path as having no list file.
    const QString folder = m_host.databaseFolder();
    return folder.isEmpty() ? QString() : folder + ChannelList::FileName;
}

QString TvPanelForm::loadChannelList()
{
    QString error;
    QString problem;
    // A failed load marks the file as damaged, so the next save first moves it aside. The returned
    // text is shown by the caller.
    if (!m_channels.load(channelListPath(), &error)) {
        m_listDamaged = true;
        problem = m_host.message(S("STA960")) + channelListPath();
    }
    refreshListView();
    return problem;
}

void TvPanelForm::saveChannelList()
{
    const QString path = channelListPath();
    QString error;
    // A damaged file is kept aside before the list replaces it.
    if (m_listDamaged && !path.isEmpty()) {
        QString keptAs;
        if (CategoryTreeFile::keepUnreadable(path, &keptAs, &error))
            m_listDamaged = false;
        else {
            m_host.showStatus(m_host.message(S("STA961")) + error, TvPanelHost::Colour::Error);
            return;
        }
    }
    // With no error text, the path (possibly empty) is shown instead.
    if (path.isEmpty() || !m_channels.save(path, &error))
        m_host.showStatus(m_host.message(S("STA961")) + (error.isEmpty() ? path : error),
            TvPanelHost::Colour::Error);
}

void TvPanelForm::refreshListView()
{
    if (!m_list)
        return;
    // The selection is kept by row number and restored only if that row still exists.
    const int selected = selectedRow();
    m_list->clear();
    for (int row = 0; row < m_channels.count(); ++row)
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList(m_channels.name(row))));
    if (selected >= 0 && selected < m_channels.count())
        m_list->topLevelItem(selected)->setSelected(true);
}

int TvPanelForm::selectedRow() const
{
    if (!m_list)
        return -1;
    const QList<QTreeWidgetItem *> chosen = m_list->selectedItems();
    return chosen.isEmpty() ? -1 : m_list->indexOfTopLevelItem(chosen.first());
}

void TvPanelForm::SB_vrTVsaveClick()
{
    // The channel saved is whatever the tuner reports now, not the text in the channel field.
    const int channel = m_engine.SetTunerChannel(-1);
    if (channel < 0) {
        // Nothing tuned that could be kept.
        m_host.showStatus(m_host.message(S("STA016")), TvPanelHost::Colour::Error);
        return;
    }
    m_channels.append(channelName(channel), channel);
    refreshListView();
    saveChannelList();
}

void TvPanelForm::chooseSelected()
{
    const int row = selectedRow();
    // Acts only while the list has focus and a row is selected. It fills the channel field and the
    // name field, then tunes as Enter does.
    if (!m_list || !m_list->hasFocus() || row < 0)
        return;
    if (m_preset)
        m_preset->setText(QString::number(m_channels.channel(row)));
    if (m_name)
        m_name->setText(m_channels.name(row));
    SB_vrTVsetClick();
}

void TvPanelForm::ElTree_TVchMouseUp()
{
    chooseSelected();
}

void TvPanelForm::ElTree_TVchKeyUp(int key)
{
    // Up and Down tune the newly selected row. Delete removes the row from the list and the view,
    // saves, and tunes whatever row is then selected. Other keys are ignored.
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        chooseSelected();
        return;
    }
    if (key != Qt::Key_Delete)
        return;
    const int row = selectedRow();
    if (row < 0) {
        m_host.showStatus(m_host.message(S("STA004")), TvPanelHost::Colour::Hint);
        return;
    }
    m_channels.remove(row);
    delete m_list->takeTopLevelItem(row);
    saveChannelList();
    if (selectedRow() >= 0)
        chooseSelected();
}

void TvPanelForm::SB_vrTVupdateClick()
{
    const int row = selectedRow();
    if (row < 0 || !m_name)
        return;
    // A blank name is replaced by the MSG0099 text before the row is renamed.
    if (m_name->text().trimmed().isEmpty())
        m_name->setText(m_host.message(S("MSG0099")));
    m_channels.rename(row, m_name->text());
    m_list->topLevelItem(row)->setText(0, m_name->text());
    saveChannelList();
}

// ---- set-up ---------------------------------------------------------------------

void TvPanelForm::SB_vrTVsetupClick()
{
    // Setup checked shows the set-up panel in place of the channel list, and unchecked swaps them
    // back.
    auto *button = control<QAbstractButton>("SB_vrTVsetup");
    const bool shown = button && button->isChecked();
    if (QWidget *setup = control("Panel_TVsetup"))
        setup->setVisible(shown);
    if (QWidget *list = control("Panel_TVlist"))
        list->setVisible(!shown);
}

void TvPanelForm::CB_TVcountryChange()
{
    if (!m_country || m_country->currentIndex() < 0)
        return;
    const QString entry = m_country->currentText();
    int code = 0;
    // The country is stored only when the table knows its code and the engine accepts it. The
    // format whose entry name matches the country's standard is then selected; with no match the
    // format stays as it was, and it is applied again either way.
    if (TvTables::countryCode(entry, &code) && m_engine.SetTunerCountryCode(code))
        m_host.writeSetting(IniKey::TvCountry, m_country->currentIndex());
    const QString standard = TvTables::countryStandard(entry);
    if (!m_format)
        return;
    for (int i = 0; i < m_format->count(); ++i)
        if (TvTables::entryName(m_format->itemText(i)) == standard) {
            m_format->setCurrentIndex(i);
            break;
        }
    CB_TVformatChange();
}

void TvPanelForm::CB_TVformatChange()
{
    if (!m_format || m_format->currentIndex() < 0)
        return;
    int value = 0;
    // Entries with no known value change nothing.
    if (!TvTables::formatValue(m_format->currentText(), &value))
        return;
    m_engine.SetTVFormat(value);
    m_host.writeSetting(IniKey::TvFormat, m_format->currentIndex());
}

void TvPanelForm::RB_AntClick()
{
    // Antenna sends input type 2, and cable sends 1; each sends the same value to the engine and
    // to the settings.
    m_engine.SetTunerInputType(2);
    m_host.writeSetting(IniKey::TvInput, 2);
}

void TvPanelForm::RB_CableClick()
{
    m_engine.SetTunerInputType(1);
    m_host.writeSetting(IniKey::TvInput, 1);
}
