/*
 * Connects the main window's webcast controls to two capture engines, a recorder and a player, and
 * to the host for messages, files, settings and other subsystems. Each control is looked up by
 * object name every time it is used, and a missing control is skipped instead of causing a
 * failure. install prepares and wires the controls; loadAccess then pushes the stored remote flag,
 * the password and the recorder's profile into the player and the engines. Profile choices and
 * access settings go to both engines together. A successful recorder start stores the local copy's
 * path in m_copyFile, and endLiveWebcast takes it from there when the broadcast ends.
 */
#include "WebcastForm.h"

#include "capture/WmProfileFile.h"
#include "capture/engine/CaptureEngine.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QWidget>

namespace {

#define S QStringLiteral

// Background of the L_Webcast indicator while nothing is broadcast; red replaces it while live.
const QColor kIdle(91, 46, 0);
const char kBroadcastHint[] = "Broadcast video over network (webcast)";

// A whole number from the text of an edit (false for letters, blanks, overflow).
bool wholeNumber(const QLineEdit *edit, int *value)
{
    bool ok = false;
    // A null edit leaves ok false, so the result is false. The text is read as 64-bit so that
    // out-of-range values are caught instead of wrapping: "99999999999" parses but exceeds the int
    // maximum and is rejected.
    const qlonglong n = edit ? edit->text().trimmed().toLongLong(&ok) : 0;
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return false;
    *value = static_cast<int>(n);
    return true;
}

void setLabelColour(QLabel *label, const QString &css)
{
    if (label)
        label->setStyleSheet(css);
}

} // namespace

const QString WebcastForm::kPasswordSecret = S("Webcast Pass");
const QString WebcastForm::kRemoteKey = S("Webcast Remote Viewers");

// findChild searches the window's whole tree by object name and gives null when nothing of that
// name and type exists; T defaults to QWidget.
template<class T> T *WebcastForm::control(const char *name) const
{
    return m_window.findChild<T *>(QLatin1String(name));
}

WebcastForm::WebcastForm(
    QWidget &window, CaptureEngine &recorder, CaptureEngine &player, WebcastHost &host)
    : QObject(&window)
    , m_window(window)
    , m_recorder(recorder)
    , m_player(player)
    , m_host(host)
{
    setObjectName(S("WebcastForm"));
}

void WebcastForm::install()
{
    // Buttons are made checkable before their click handlers are connected, and the hint is filled
    // once because textChanged fires only on later edits.
    addControls();
    connectControls();
    setWebcastIndicator(false);
    E_WBportChange();
}

void WebcastForm::addControls()
{
    for (const char *n : { "SB_vrBroadcast", "SB_vpBroadcast" }) {
        if (auto *b = control<QAbstractButton>(n)) {
            b->setProperty("fw_unbuilt", false);
            // Being checkable lets the click handlers read isChecked to tell a press that starts a
            // broadcast from one that stops it.
            b->setCheckable(true);
            b->setToolTip(QString::fromLatin1(kBroadcastHint));
        }
    }
    // The player's button works whenever Play does; the recorder's while connected.
    if (QWidget *vp = control("SB_vpBroadcast"))
        vp->setEnabled(true);
    // Decided once here from the recorder's connection state.
    if (QWidget *vr = control("SB_vrBroadcast"))
        vr->setEnabled(m_recorder.Connected());
    // At most 10 digits, as the settings file allows.
    const QRegularExpression digits(S("\\d{0,10}"));
    // Empty text passes the validator, and so does "9999999999", which is above the int range;
    // readLimits rejects both.
    for (const char *n : { "E_WBport", "E_WBconnections" })
        if (auto *e = control<QLineEdit>(n))
            e->setValidator(new QRegularExpressionValidator(digits, e));
    if (auto *pass = control<QLineEdit>("E_wcPassword")) {
        pass->setEchoMode(QLineEdit::Password);
        pass->setPlaceholderText(S("none: anyone may watch"));
    }
    if (auto *remote = control<QAbstractButton>("CB_wcRemote"))
        remote->setToolTip(S("Off: only this computer can watch."));
}

void WebcastForm::connectControls()
{
    auto click = [this](const char *name, void (WebcastForm::*slot)()) {
        if (auto *b = control<QAbstractButton>(name))
            connect(b, &QAbstractButton::clicked, this, slot);
    };
    click("SB_vrBroadcast", &WebcastForm::SB_vrBroadcastClick);
    click("SB_vpBroadcast", &WebcastForm::SB_vpBroadcastClick);
    click("SB_wmProfileLoad", &WebcastForm::SB_wmProfileLoadClick);
    // Both load buttons import through the same handler.
    click("SB_wcProfileLoad", &WebcastForm::SB_wmProfileLoadClick);
    click("CB_wcFile", &WebcastForm::CB_wcFileClick);
    click("SB_wcFile", &WebcastForm::SB_wcFileClick);
    click("CB_wcRemote", &WebcastForm::CB_wcRemoteClick);
    // activated fires only for a choice made by the user, so profileChosen's setCurrentIndex on
    // the other list does not call back into these handlers.
    if (auto *wm = control<QComboBox>("LCBox_wmProfile"))
        connect(wm, &QComboBox::activated, this, &WebcastForm::LCBox_wmProfileChange);
    if (auto *wc = control<QComboBox>("LCBox_wcProfile"))
        connect(wc, &QComboBox::activated, this, &WebcastForm::LCBox_wcProfileChange);
    if (auto *pass = control<QLineEdit>("E_wcPassword"))
        connect(pass, &QLineEdit::editingFinished, this, &WebcastForm::E_wcPasswordExit);
    if (auto *port = control<QLineEdit>("E_WBport"))
        connect(port, &QLineEdit::textChanged, this, &WebcastForm::E_WBportChange);
}

void WebcastForm::loadAccess()
{
    if (auto *remote = control<QAbstractButton>("CB_wcRemote"))
        remote->setChecked(m_host.readFlag(kRemoteKey, true));
    if (auto *pass = control<QLineEdit>("E_wcPassword"))
        pass->setText(m_host.secret(kPasswordSecret));
    // Pushes the loaded flag and password into both engines.
    applyAccess();
    // The player's webcast uses the same profile as the recorder's.
    m_player.SetProfileIndex(m_recorder.ProfileIndex());
    // The player keeps its own profile data when the recorder has none.
    if (!m_recorder.ProfileData().isEmpty())
        m_player.SetProfileData(m_recorder.ProfileData());
}

QString WebcastForm::defaultCopyFile() const
{
    // videoFolder ends in '/', so the file sits directly in that folder.
    return m_host.videoFolder() + S("~WebCast.wmv");
}

void WebcastForm::say(const QString &key, WebcastHost::Kind kind, const QString &detail)
{
    m_host.showText(m_host.message(key) + detail, kind);
}

// ---- profiles -------------------------------------------------------------------

void WebcastForm::profileChosen(QComboBox *chosen, QComboBox *other)
{
    // Engine indices are one below list positions: item 3 sets index 2, item 0 sets -1, and no
    // selection (-1) sets -2, the same value used after an import.
    const int item = chosen ? chosen->currentIndex() : -1;
    for (CaptureEngine *e : { &m_recorder, &m_player })
        e->SetProfileIndex(item - 1);
    if (other)
        other->setCurrentIndex(item);
}

void WebcastForm::LCBox_wmProfileChange()
{
    profileChosen(control<QComboBox>("LCBox_wmProfile"), control<QComboBox>("LCBox_wcProfile"));
}

void WebcastForm::LCBox_wcProfileChange()
{
    profileChosen(control<QComboBox>("LCBox_wcProfile"), control<QComboBox>("LCBox_wmProfile"));
}

void WebcastForm::SB_wmProfileLoadClick()
{
    const QString file = m_host.chooseOpenFile(
        S("Select Windows Media Profile"), S("Windows Media Profile (*.prx);;All Files (*)"));
    if (file.isEmpty())
        return;
    // Read and checked before anything is changed: a file that is not a
    // profile leaves the lists, the engines and the kept copy as they were.
    QString text;
    // Short-circuit: SetProfileData runs only on a file that was read. The recorder's LastError,
    // when present, is added on a new line.
    if (!WmProfileFile::read(file, &text) || !m_recorder.SetProfileData(text)) {
        say(S("MSG0113"), WebcastHost::Kind::Error,
            m_recorder.LastError().isEmpty() ? QString() : S("\n") + m_recorder.LastError());
        return;
    }
    // The player gets the text only after the recorder has accepted it.
    m_player.SetProfileData(text);
    if (!WmProfileFile::keep(file, m_host.databaseFolder())) {
        say(S("MSG0113"), WebcastHost::Kind::Error);
        return;
    }
    const QString name = m_recorder.GetProfileName(-1);
    for (const char *n : { "LCBox_wmProfile", "LCBox_wcProfile" }) {
        if (auto *list = control<QComboBox>(n)) {
            // Index -1 clears the selection, so both lists show the imported profile's name as
            // placeholder text.
            list->setCurrentIndex(-1);
            list->setPlaceholderText(name);
        }
    }
    // No item chosen: the imported profile is the one in use.
    for (CaptureEngine *e : { &m_recorder, &m_player })
        e->SetProfileIndex(-2);
}

// ---- settings of the webcast ----------------------------------------------------

bool WebcastForm::readLimits(int *port, int *viewers)
{
    // For example, "70000" gets past the validator and wholeNumber but fails the 1–65535 range,
    // which gives MSG1801.
    if (!wholeNumber(control<QLineEdit>("E_WBport"), port) || *port < 1 || *port > 65535) {
        say(S("MSG1801"), WebcastHost::Kind::Error);
        return false;
    }
    // Viewers needs at least 1; the only upper limit is the int range.
    if (!wholeNumber(control<QLineEdit>("E_WBconnections"), viewers) || *viewers < 1) {
        say(S("MSG1802"), WebcastHost::Kind::Error);
        return false;
    }
    return true;
}

void WebcastForm::applyAccess()
{
    auto *remote = control<QAbstractButton>("CB_wcRemote");
    auto *pass = control<QLineEdit>("E_wcPassword");
    for (CaptureEngine *e : { &m_recorder, &m_player }) {
        // Without the checkbox, all interfaces are used, which matches readFlag's default of true;
        // without the field, the password is empty.
        e->SetBroadcastAllInterfaces(!remote || remote->isChecked());
        e->SetBroadcastPassword(pass ? pass->text() : QString());
    }
}

void WebcastForm::CB_wcRemoteClick()
{
    auto *remote = control<QAbstractButton>("CB_wcRemote");
    m_host.writeFlag(kRemoteKey, remote && remote->isChecked());
    applyAccess();
}

void WebcastForm::E_wcPasswordExit()
{
    auto *pass = control<QLineEdit>("E_wcPassword");
    if (!pass)
        return;
    // Stored on editingFinished (Enter or focus loss), not on every keystroke.
    m_host.setSecret(kPasswordSecret, pass->text());
    applyAccess();
}

void WebcastForm::E_WBportChange()
{
    auto *hint = control<QLabel>("L_WebcastHint");
    auto *port = control<QLineEdit>("E_WBport");
    if (!hint || !port)
        return;
    const QString address = S("http://<this computer>:%1/").arg(port->text());
    // Plain text keeps "<this computer>" from being read as an HTML tag.
    hint->setTextFormat(Qt::PlainText);
    hint->setText(S("Viewers open %1 in a media player (Windows Media Player 9 or newer, VLC, "
                    "mpv), or %1watch in a web browser.")
                      .arg(address));
}

// ---- local copy -----------------------------------------------------------------

void WebcastForm::CB_wcFileClick()
{
    auto *box = control<QAbstractButton>("CB_wcFile");
    const bool on = box && box->isChecked();
    for (const char *n : { "E_wcFile", "SB_wcFile" })
        if (QWidget *w = control(n))
            w->setEnabled(on);
    // The placeholder shows the file used when the edit is left empty.
    if (auto *edit = control<QLineEdit>("E_wcFile"))
        edit->setPlaceholderText(defaultCopyFile());
}

void WebcastForm::SB_wcFileClick()
{
    QString file
        = m_host.chooseSaveFile(S("Save the webcast as"), S("Windows Movie Files (*.wmv)"));
    if (file.isEmpty())
        return;
    // The overwrite question is OK/Cancel; Cancel keeps the previous name.
    if (QFileInfo::exists(file) && !m_host.confirm(S("MSG0047"), true))
        return;
    // The suffix check is case-sensitive: "clip" becomes "clip.wmv", and "clip.WMV" becomes
    // "clip.WMV.wmv".
    if (QFileInfo(file).suffix() != QLatin1String("wmv"))
        file += S(".wmv");
    if (auto *edit = control<QLineEdit>("E_wcFile"))
        edit->setText(file);
}

// ---- broadcasting ---------------------------------------------------------------

void WebcastForm::setWebcastIndicator(bool live)
{
    if (auto *l = control<QLabel>("L_Webcast")) {
        const QColor c = live ? QColor(Qt::red) : kIdle;
        l->setStyleSheet(S("background: %1; color: black;").arg(c.name()));
        // The colour is also kept in the fw_background property.
        l->setProperty("fw_background", c);
    }
}

void WebcastForm::releaseOther(const char *name)
{
    // The two buttons are one group: pressing one releases the other.
    auto *other = control<QAbstractButton>(name);
    if (other && other->isChecked()) {
        other->setChecked(false);
        // setChecked does not emit clicked, so it is emitted by hand to run the other button's
        // stop path. If the recorder is live and the player's button is pressed, the recorder's
        // handler then calls endLiveWebcast.
        emit other->clicked(false);
    }
}

void WebcastForm::SB_vrBroadcastClick()
{
    auto *button = control<QAbstractButton>("SB_vrBroadcast");
    if (!button)
        return;
    // The button was released, which ends the live webcast.
    if (!button->isChecked()) {
        endLiveWebcast();
        return;
    }
    // The other broadcast is stopped before the limits are checked, so it ends even if this start
    // is refused.
    releaseOther("SB_vpBroadcast");
    int port = 0;
    int viewers = 0;
    if (!readLimits(&port, &viewers)) {
        button->setChecked(false);
        return;
    }
    m_host.bringRecorderToFront();
    auto *saveBox = control<QAbstractButton>("CB_wcFile");
    auto *fileEdit = control<QLineEdit>("E_wcFile");
    QString copy;
    // The copy stays empty when Save to File is off. Otherwise the name used is written back so
    // the field shows it.
    if (saveBox && saveBox->isChecked()) {
        copy = fileEdit && !fileEdit->text().trimmed().isEmpty() ? fileEdit->text().trimmed()
                                                                 : defaultCopyFile();
        if (fileEdit)
            fileEdit->setText(copy);
    }
    m_recorder.SetCapFilename(copy);
    // Reapplied here so the current checkbox and password text count, even if editingFinished has
    // not fired yet.
    applyAccess();
    if (!m_recorder.StartBroadcast(port, viewers)) {
        button->setChecked(false);
        say(S("MSG1803"), WebcastHost::Kind::Error, m_recorder.LastError());
        return;
    }
    // Recorded only after a successful start, so endLiveWebcast handles only the file of a
    // broadcast that ran.
    m_copyFile = copy;
    setWebcastIndicator(true);
    // Recording cannot be started while the webcast is live.
    if (QWidget *rec = control("SB_vrStart"))
        rec->setEnabled(false);
}

void WebcastForm::endLiveWebcast()
{
    m_recorder.StopBroadcast();
    // The member is cleared before the file is handled, so a second call finds nothing to do.
    const QString copy = m_copyFile;
    m_copyFile.clear();
    auto *saveBox = control<QAbstractButton>("CB_wcFile");
    // The copy is handled only while Save to File is still checked and the file exists.
    if (saveBox && saveBox->isChecked() && !copy.isEmpty() && QFile::exists(copy)) {
        // After a Yes the wizard files a copy in the video folder; the
        // webcast's own file goes once that is done, and stays if the
        // import could not take it.
        if (!m_host.confirm(S("MSG0115"), false)) {
            QFile::remove(copy);
        } else {
            // The path is captured by value because m_copyFile is already empty by the time the
            // callback runs.
            m_host.importVideo(copy, [copy](bool filed) {
                if (filed)
                    QFile::remove(copy);
            });
        }
    }
    setWebcastIndicator(false);
    if (QWidget *rec = control("SB_vrStart"))
        rec->setEnabled(m_recorder.Connected());
}

void WebcastForm::SB_vpBroadcastClick()
{
    auto *button = control<QAbstractButton>("SB_vpBroadcast");
    auto *current = control<QLabel>("L_vpCurrent");
    if (!button)
        return;
    // Pressing the button starts nothing here; the broadcast comes from the player's Play command.
    if (button->isChecked()) {
        releaseOther("SB_vrBroadcast");
        int port = 0;
        int viewers = 0;
        if (!readLimits(&port, &viewers)) {
            button->setChecked(false);
            return;
        }
        applyAccess();
        if (current)
            current->setText(m_host.message(S("MSG0117")));
        // Play opens the selected video for broadcasting while the button is down.
        m_host.playSelectedVideo();
        return;
    }
    // On release, both labels turn lime and show MSG0118; the player stops playing before its
    // broadcast stops.
    setLabelColour(current, S("color: lime"));
    setLabelColour(control<QLabel>("LED_PCurrent"), S("color: lime"));
    if (current)
        current->setText(m_host.message(S("MSG0118")));
    m_player.PlayerStop();
    m_player.StopBroadcast();
}
