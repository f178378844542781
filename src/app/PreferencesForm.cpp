/*
 * Carries preferences between the configuration file, a Preferences value and the controls of the
 * preferences page, applies capture settings to the engines, and saves and restores the window's
 * layout state. LoadSettings reads the file into m_prefs, fills the controls, and then replays the
 * controls' clicked and activated signals so that dependent code follows the new values.
 * SaveSettings reads the controls back over m_prefs and writes the file. The SMTP password goes to
 * the secret store, and the file's copy is removed only once the store has accepted it. Controls
 * are found by name, and each helper skips a missing control or falls back to a given value.
 */
#include "app/PreferencesForm.h"

#include "app/DetachedWindow.h"
#include "app/EngineAccess.h"
#include "app/LayoutForm.h"
#include "app/ShellForm.h"
#include "app/TFormMain.h"
#include "app/WidgetFactory.h"
#include "capture/WmProfileFile.h"
#include "core/LayoutMath.h"
#include "core/SecretStore.h"
#include "database/Catalogue.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>

#include <algorithm>

namespace {

#define S QStringLiteral

// Name of the SMTP password in the secret store.
const QString kSmtpSecret = S("SMTP Pass");
// Dynamic property on a combo box that holds the index it was given, so the index survives while
// the list has no items yet.
const char *const kIndexProperty = "fw_itemIndex";

} // namespace

PreferencesForm::PreferencesForm(TFormMain &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(S("PreferencesForm"));
    m_prefs = Preferences::defaults(main.programFolder(), main.mediaFolderDefaults());
}

void PreferencesForm::connectControls()
{
    // A button that is not in the window is skipped, leaving its slot unconnected.
    auto click = [this](const char *name, void (PreferencesForm::*slot)()) {
        if (auto *b = m_main.control<QAbstractButton>(QLatin1String(name)))
            connect(b, &QAbstractButton::clicked, this, slot);
    };
    click("SB_Pref", &PreferencesForm::SB_PrefClick);
    click("SB_SavePref", &PreferencesForm::SB_SavePrefClick);
    click("SB_ApplyPref", &PreferencesForm::SB_ApplyPrefClick);
    click("SB_CancelPref", &PreferencesForm::SB_CancelPrefClick);
}

// ---- control access -------------------------------------------------------

namespace {

// Gives the text of a line edit, or the current text of a combo box of that name, or an empty
// string when neither exists.
QString textOf(const TFormMain &m, const QString &name)
{
    if (auto *e = m.control<QLineEdit>(name))
        return e->text();
    if (auto *c = m.control<QComboBox>(name))
        return c->currentText();
    return {};
}

void setTextOf(const TFormMain &m, const QString &name, const QString &text)
{
    if (auto *e = m.control<QLineEdit>(name))
        e->setText(text);
    else if (auto *c = m.control<QComboBox>(name))
        c->setCurrentText(text);
}

// A missing button reads as fallback, so callers can keep a stored value for it.
bool checkedOf(const TFormMain &m, const QString &name, bool fallback = false)
{
    auto *b = m.control<QAbstractButton>(name);
    return b ? b->isChecked() : fallback;
}

void setCheckedOf(const TFormMain &m, const QString &name, bool on)
{
    if (auto *b = m.control<QAbstractButton>(name)) {
        // Radio buttons of one group cannot be unchecked one by one.
        const bool exclusive = b->autoExclusive();
        b->setAutoExclusive(false);
        b->setChecked(on);
        b->setAutoExclusive(exclusive);
    }
}

// Reads through itemIndex so an index set on a still-empty list is returned; a missing box gives
// fallback.
int indexOf(const TFormMain &m, const QString &name, int fallback)
{
    auto *c = m.control<QComboBox>(name);
    return c ? PreferencesForm::itemIndex(c) : fallback;
}

void setIndexOf(const TFormMain &m, const QString &name, int index)
{
    PreferencesForm::setItemIndex(m.control<QComboBox>(name), index);
}

int sliderOf(const TFormMain &m, const QString &name, int fallback)
{
    auto *s = m.control<QSlider>(name);
    return s ? s->value() : fallback;
}

void setSliderOf(const TFormMain &m, const QString &name, int value)
{
    if (auto *s = m.control<QSlider>(name))
        s->setValue(value);
}

} // namespace

void PreferencesForm::setItemIndex(QComboBox *box, int index)
{
    if (!box)
        return;
    box->setProperty(kIndexProperty, index);
    // An index past the current items leaves nothing selected while the property keeps it: index 3
    // on an empty box shows -1, yet itemIndex returns 3 while the box stays empty.
    box->setCurrentIndex(index < box->count() ? index : -1);
}

// box must not be null; every caller here either checks it or passes one it has checked.
int PreferencesForm::itemIndex(const QComboBox *box)
{
    // A list that is still empty keeps the index it was given.
    if (box->count() == 0 && box->property(kIndexProperty).isValid())
        return box->property(kIndexProperty).toInt();
    return box->currentIndex();
}

// Shows an error dialog quoting the text that could not be read as a number.
void PreferencesForm::reportConversion(const QString &text)
{
    m_main.messenger().showText(
        &m_main, S("'%1' is not a valid integer value").arg(text), DialogKind::Error);
}

// Parses the control's trimmed text as an int: " 12 " gives 12 and true, "12a" gives false. On
// failure *value is 0, so a caller has to check the result before using it.
bool PreferencesForm::intFrom(const QString &control, int *value) const
{
    bool ok = false;
    *value = textOf(m_main, control).trimmed().toInt(&ok);
    return ok;
}

// ---- load -------------------------------------------------------------------

void PreferencesForm::moveSecretOutOfFile()
{
    // Runs before Preferences::read in LoadSettings, so a password still in the file reaches the
    // secret store before the file's copy is dropped.
    IniFile &ini = m_main.config();
    if (!ini.hasKey(IniSection::General, IniKey::SmtpPass))
        return;
    const QString pass = ini.readString(IniSection::General, IniKey::SmtpPass, {});
    // Without a keyring the file is left as it is: removing the password
    // would lose it when the program ends.
    if (!keepSecret(pass))
        return;
    // Reached only after the store has accepted the password.
    ini.removeKey(IniSection::General, IniKey::SmtpPass);
    ini.save();
}

bool PreferencesForm::keepSecret(const QString &pass)
{
    // Returns whether the store took the password. Failing to store an empty password warns
    // nobody; a non-empty one triggers MSG2502 only once for the life of this form.
    if (m_main.secrets().write(kSmtpSecret, pass))
        return true;
    if (!pass.isEmpty() && !m_warnedNoKeyring) {
        m_warnedNoKeyring = true;
        m_main.messenger().show(&m_main, S("MSG2502"), DialogKind::Warning);
    }
    return false;
}

void PreferencesForm::loadDevices()
{
    const Preferences &p = m_prefs;
    // A stored index past the end of the list falls back to item 0: stored 3 with two devices
    // selects 0. A missing box has count 0, so it gets index 0, and setItemIndex then ignores the
    // null box.
    auto device = [this](const char *name, int stored) {
        auto *box = m_main.control<QComboBox>(QLatin1String(name));
        const int count = box ? box->count() : 0;
        setItemIndex(box, stored < count ? stored : 0);
    };
    device("LCBox_VideoDevice", p.videoDevice);
    setTextOf(m_main, S("LMEdit_Vin"), p.videoInputIndex);
    setTextOf(m_main, S("LMEdit_TVin"), p.tvInputIndex);
    device("LCBox_AudioDevice", p.audioDevice);
    setTextOf(m_main, S("LMEdit_Ain"), p.audioInputIndex);
    device("LCBox_TwainDevice", p.twainDevice);
    setTextOf(m_main, S("E_WBport"), p.webcastPort);
    setTextOf(m_main, S("E_WBconnections"), p.webcastConnections);
    setCheckedOf(m_main, S("CB_wcFile"), p.webcastSaveToFile);
    setTextOf(m_main, S("E_wcFile"), p.webcastFileName);
    setIndexOf(m_main, S("CB_TVcountry"), p.tvCountry);
    setIndexOf(m_main, S("CB_TVformat"), p.tvFormat);
    // tvInput 1 selects cable; any other value selects the antenna. Both buttons are set so the
    // pair stays consistent even if they are not in one exclusive group.
    setCheckedOf(m_main, S("RB_Cable"), p.tvInput == 1);
    setCheckedOf(m_main, S("RB_Ant"), p.tvInput != 1);
    // The webcast controls are only hidden here; nothing in this method shows them again when
    // webcasting is enabled.
    if (p.webcastEnabled == 0) {
        for (const char *n :
            { "LMDGroupBox_Webcast", "LMDGroupBox_internet", "SB_vrBroadcast", "SB_vpBroadcast" })
            if (QWidget *w = m_main.control(QLatin1String(n)))
                w->hide();
    }
}

void PreferencesForm::loadCapture()
{
    const Preferences &p = m_prefs;
    const std::pair<const char *, bool> boxes[]
        = { { "CB_TimeLimit", p.enableTimeLimit }, { "CB_Audio", p.captureAudio },
              { "CB_TimeStamp", p.timeStamp }, { "CB_TextOverlay", p.textOverlay },
              { "CB_MotionDetect", p.motionDetect }, { "CB_wmv", p.wm9 } };
    for (const auto &[name, on] : boxes)
        setCheckedOf(m_main, QLatin1String(name), on);
    // Has to come before loadCustomProfile, which reads the custom profile only when this box ends
    // up with no item chosen.
    setIndexOf(m_main, S("LCBox_wmProfile"), p.wm9Profile);
    loadCustomProfile();

    setIndexOf(m_main, S("LCBox_VideoCodec"), p.videoCodec);
    setIndexOf(m_main, S("LCBox_AudioCodec"), p.audioCodec);
    setTextOf(m_main, S("LCBox_X"), p.screenX);
    setTextOf(m_main, S("LCBox_Y"), p.screenY);
    setTextOf(m_main, S("LMEdit_FrameRate"), p.frameRate);
    setSliderOf(m_main, S("TBar_Preview"), p.previewSize);
    setCheckedOf(m_main, S("CB_ScalePreview"), p.scalePreview);
    setIndexOf(m_main, S("LCBox_ColorFormat"), p.colorFormat);
    setTextOf(m_main, S("LMEdit_TimeLimit"), p.captureTimeLimit);
    setTextOf(m_main, S("LMEdit_OverlayTxt"), p.overlayText);
    setTextOf(m_main, S("LMEdit_AudioDelay"), p.audioDelay);
    setTextOf(m_main, S("LMEdit_OTx"), p.overlayTextPositionX);
    setTextOf(m_main, S("LMEdit_OTy"), p.overlayTextPositionY);
    setIndexOf(m_main, S("LCBox_Font"), p.overlayTextFont);
    setTextOf(m_main, S("LCBox_Size"), p.overlayTextSize);
    setIndexOf(m_main, S("LCBox_Color"), p.overlayTextColor);
    setSliderOf(m_main, S("TBar_Motion"), p.motionDetectSensitivity);
    setCheckedOf(m_main, S("RB_CapFrame"), p.captureFrame);
    setCheckedOf(m_main, S("RB_RecVideo"), p.recordVideo);
    setCheckedOf(m_main, S("RB_DoNo"), p.doNothing);
}

void PreferencesForm::loadCustomProfile()
{
    auto *wm = m_main.control<QComboBox>(S("LCBox_wmProfile"));
    auto *wc = m_main.control<QComboBox>(S("LCBox_wcProfile"));
    if (!wm)
        return;
    // The placeholders are cleared first so a name from an earlier load does not linger when the
    // custom profile is no longer used.
    const QString file = WmProfileFile::customPath(m_prefs.systemDatabase);
    wm->setPlaceholderText(QString());
    if (wc)
        wc->setPlaceholderText(QString());
    if (wm->currentIndex() == -1 && QFile::exists(file)) {
        QString text;
        if (!WmProfileFile::read(file, &text)) {
            m_main.messenger().show(&m_main, S("MSG0113"), DialogKind::Error);
        } else {
            const QString name = m_main.engines().setProfileData(text);
            // The custom profile has no item of its own (index -1): its
            // name shows in the lists while no item is chosen.
            if (!name.isEmpty()) {
                wm->setPlaceholderText(name);
                if (wc)
                    wc->setPlaceholderText(name);
            }
        }
    }
    // The webcast profile list follows the capture profile's index, including -1 for the custom
    // profile.
    if (wc)
        setItemIndex(wc, itemIndex(wm));
}

void PreferencesForm::loadFolders()
{
    setTextOf(m_main, S("LMEdit_Db"), m_prefs.systemDatabase);
    setTextOf(m_main, S("LMEdit_Video"), m_prefs.videoFolder);
    setTextOf(m_main, S("LMEdit_Image"), m_prefs.imageFolder);
    // The media folders are created on demand; the database folder is not.
    QDir().mkpath(m_prefs.videoFolder);
    QDir().mkpath(m_prefs.imageFolder);
}

void PreferencesForm::loadLayout()
{
    LayoutForm &layout = m_main.layoutForm();
    // Each layout radio is set from the preferences, and its LayoutForm handler runs only when the
    // button turns from unchecked to checked.
    const std::tuple<const char *, bool, void (LayoutForm::*)()> radios[]
        = { { "RB_DispDefault", m_prefs.layoutDefault, &LayoutForm::RB_DispDefaultClick },
              { "RB_DispWindow", m_prefs.layoutWindow, &LayoutForm::RB_DispWindowClick },
              { "RB_DualDisplay", m_prefs.layoutDual, &LayoutForm::RB_DualDisplayClick } };
    for (const auto &[name, on, handler] : radios) {
        auto *b = m_main.control<QAbstractButton>(QLatin1String(name));
        if (!b)
            continue;
        // Read before the change because setChecked does not emit clicked, so the handler has to
        // be called by hand.
        const bool was = b->isChecked();
        setCheckedOf(m_main, QLatin1String(name), on);
        if (on && !was)
            (layout.*handler)();
    }
}

void PreferencesForm::runDependentHandlers()
{
    // Whatever follows these controls (engine, dependent controls) hears them.
    for (const char *n : { "CB_TimeLimit", "CB_Audio", "CB_TimeStamp", "CB_TextOverlay",
             "CB_MotionDetect", "CB_wmv", "CB_ScalePreview", "CB_wcFile" })
        if (auto *b = m_main.control<QAbstractButton>(QLatin1String(n)))
            emit b->clicked(b->isChecked());
    // Device lists report their current index, which is -1 when nothing is selected.
    for (const char *n : { "LCBox_VideoDevice", "LCBox_AudioDevice" })
        if (auto *c = m_main.control<QComboBox>(QLatin1String(n)))
            emit c->activated(c->currentIndex());
}

void PreferencesForm::showSecretNote()
{
    if (auto *note = m_main.control<QLabel>(S("L_SMTPPassNote")))
        note->setText(m_main.secrets().isPersistent()
                ? S("The password is kept in the desktop keyring.")
                : S("No desktop keyring is available: the password is kept only until the "
                    "program ends."));
}

void PreferencesForm::LoadSettings()
{
    // An over-large configuration file is reported once for the life of this form, with the file's
    // path added to the message.
    if (m_main.config().tooLarge() && !m_warnedTooLarge) {
        m_warnedTooLarge = true; // saves are refused; the user hears it once
        m_main.messenger().showText(&m_main,
            m_main.messenger().text(S("MSG2504")) + m_main.config().path(), DialogKind::Warning);
    }
    // Has to run before Preferences::read so the password is read back from the store below and
    // not from the file.
    moveSecretOutOfFile();
    m_prefs
        = Preferences::read(m_main.config(), m_main.programFolder(), m_main.mediaFolderDefaults());
    // The stored secret replaces whatever password Preferences::read produced.
    m_prefs.smtpPass = m_main.secrets().read(kSmtpSecret);
    loadDevices();
    loadCapture();
    setTextOf(m_main, S("LMEdit_SMTPIP"), m_prefs.smtpIp);
    setTextOf(m_main, S("LMEdit_SMTPUser"), m_prefs.smtpUser);
    setTextOf(m_main, S("LMEdit_SMTPPass"), m_prefs.smtpPass);
    showSecretNote();
    loadFolders();
    loadLayout();
    // Runs last so that dependent handlers see every control already filled.
    runDependentHandlers();
}

// ---- save and apply ---------------------------------------------------------

Preferences PreferencesForm::fromControls() const
{
    // Starts from m_prefs, so fields not read back here, such as the TV country, format and last
    // channel, keep their loaded values. A missing combo box or slider keeps its stored value; a
    // missing check box reads as false.
    Preferences p = m_prefs;
    const TFormMain &m = m_main;
    p.videoDevice = indexOf(m, S("LCBox_VideoDevice"), p.videoDevice);
    p.videoInputIndex = textOf(m, S("LMEdit_Vin"));
    p.tvInputIndex = textOf(m, S("LMEdit_TVin"));
    p.audioDevice = indexOf(m, S("LCBox_AudioDevice"), p.audioDevice);
    p.audioInputIndex = textOf(m, S("LMEdit_Ain"));
    p.twainDevice = indexOf(m, S("LCBox_TwainDevice"), p.twainDevice);
    p.webcastPort = textOf(m, S("E_WBport"));
    p.webcastConnections = textOf(m, S("E_WBconnections"));
    p.webcastSaveToFile = checkedOf(m, S("CB_wcFile"));
    p.webcastFileName = textOf(m, S("E_wcFile"));
    p.enableTimeLimit = checkedOf(m, S("CB_TimeLimit"));
    p.captureAudio = checkedOf(m, S("CB_Audio"));
    p.timeStamp = checkedOf(m, S("CB_TimeStamp"));
    p.textOverlay = checkedOf(m, S("CB_TextOverlay"));
    p.motionDetect = checkedOf(m, S("CB_MotionDetect"));
    p.wm9 = checkedOf(m, S("CB_wmv"));
    p.wm9Profile = indexOf(m, S("LCBox_wmProfile"), p.wm9Profile);
    p.videoCodec = indexOf(m, S("LCBox_VideoCodec"), p.videoCodec);
    p.audioCodec = indexOf(m, S("LCBox_AudioCodec"), p.audioCodec);
    p.screenX = textOf(m, S("LCBox_X"));
    p.screenY = textOf(m, S("LCBox_Y"));
    p.frameRate = textOf(m, S("LMEdit_FrameRate"));
    p.previewSize = sliderOf(m, S("TBar_Preview"), p.previewSize);
    p.scalePreview = checkedOf(m, S("CB_ScalePreview"));
    p.colorFormat = indexOf(m, S("LCBox_ColorFormat"), p.colorFormat);
    p.captureTimeLimit = textOf(m, S("LMEdit_TimeLimit"));
    p.overlayText = textOf(m, S("LMEdit_OverlayTxt"));
    p.audioDelay = textOf(m, S("LMEdit_AudioDelay"));
    p.overlayTextPositionX = textOf(m, S("LMEdit_OTx"));
    p.overlayTextPositionY = textOf(m, S("LMEdit_OTy"));
    p.overlayTextFont = indexOf(m, S("LCBox_Font"), p.overlayTextFont);
    p.overlayTextSize = textOf(m, S("LCBox_Size"));
    p.overlayTextColor = indexOf(m, S("LCBox_Color"), p.overlayTextColor);
    p.motionDetectSensitivity = sliderOf(m, S("TBar_Motion"), p.motionDetectSensitivity);
    p.captureFrame = checkedOf(m, S("RB_CapFrame"));
    p.recordVideo = checkedOf(m, S("RB_RecVideo"));
    p.doNothing = checkedOf(m, S("RB_DoNo"));
    p.smtpIp = textOf(m, S("LMEdit_SMTPIP"));
    p.smtpUser = textOf(m, S("LMEdit_SMTPUser"));
    p.smtpPass = textOf(m, S("LMEdit_SMTPPass"));
    p.videoFolder = textOf(m, S("LMEdit_Video"));
    p.imageFolder = textOf(m, S("LMEdit_Image"));
    p.systemDatabase = textOf(m, S("LMEdit_Db"));
    // A missing RB_DispDefault counts as checked.
    p.layoutDefault = checkedOf(m, S("RB_DispDefault"), true);
    p.layoutWindow = checkedOf(m, S("RB_DispWindow"));
    p.layoutDual = checkedOf(m, S("RB_DualDisplay"));
    return p;
}

bool PreferencesForm::SaveSettings()
{
    const Preferences p = fromControls();
    // A false result from write is reported as a conversion failure of the overlay text size, but
    // the file is still saved.
    const bool complete = p.write(m_main.config());
    // The file's password key is removed only when the secret store accepted the password;
    // otherwise the file keeps whatever Preferences::write put there.
    if (keepSecret(p.smtpPass))
        m_main.config().removeKey(IniSection::General, IniKey::SmtpPass);
    m_main.config().save();
    if (!complete)
        reportConversion(p.overlayTextSize);
    return complete;
}

// Errors in the device input fields and in the screen size show a message and carry on. A bad
// frame rate, time limit or audio delay stops at the first failure and returns false, and every
// setting after it is left unapplied.
bool PreferencesForm::ApplyCaptureSettings()
{
    EngineAccess &engine = m_main.engines();
    engine.setVideoDeviceIndex(indexOf(m_main, S("LCBox_VideoDevice"), 0));
    int value = 0;
    // While SB_TVPanel is checked, the input index comes from the TV field and its error is
    // MSG0057; otherwise from LMEdit_Vin with MSG0058.
    const bool tv = checkedOf(m_main, S("SB_TVPanel"));
    if (intFrom(tv ? S("LMEdit_TVin") : S("LMEdit_Vin"), &value))
        engine.setVideoInputIndex(value);
    else
        m_main.messenger().show(&m_main, tv ? S("MSG0057") : S("MSG0058"), DialogKind::Error);
    engine.setAudioDeviceIndex(indexOf(m_main, S("LCBox_AudioDevice"), 0));
    if (intFrom(S("LMEdit_Ain"), &value))
        engine.setAudioInputIndex(value);
    else
        m_main.messenger().show(&m_main, S("MSG0059"), DialogKind::Error);
    int width = 0, height = 0;
    // Height is parsed only if width was, and the format is set only if both were; any failure,
    // including a format the engine rejects, gives MSG0029 and leaves the screen dimension as it
    // was.
    if (intFrom(S("LCBox_X"), &width) && intFrom(S("LCBox_Y"), &height)
        && engine.setRecorderVideoFormat(width, height))
        m_main.layoutForm().UpdateScreenDimension();
    else
        m_main.messenger().show(&m_main, S("MSG0029"), DialogKind::Error);

    bool ok = false;
    // Accepts a decimal rate: "29.97" gives 29.97, and "abc" stops here with a conversion message.
    const double rate = textOf(m_main, S("LMEdit_FrameRate")).trimmed().toDouble(&ok);
    if (!ok) {
        reportConversion(textOf(m_main, S("LMEdit_FrameRate")));
        return false;
    }
    engine.setCaptureRate(rate);
    if (!intFrom(S("LMEdit_TimeLimit"), &value)) {
        reportConversion(textOf(m_main, S("LMEdit_TimeLimit")));
        return false;
    }
    engine.setCapTimeLimit(value, checkedOf(m_main, S("CB_TimeLimit")));
    engine.setCaptureAudio(checkedOf(m_main, S("CB_Audio")));
    engine.setColorFormat(indexOf(m_main, S("LCBox_ColorFormat"), 0));
    if (!intFrom(S("LMEdit_AudioDelay"), &value)) {
        reportConversion(textOf(m_main, S("LMEdit_AudioDelay")));
        return false;
    }
    engine.setAudioDelay(value);
    return true;
}

void PreferencesForm::saveLastChannel()
{
    // The stored channel is kept when the preset control is missing, marked fw_unbuilt, or holds
    // no integer.
    int channel = m_prefs.tvLastChannel;
    QWidget *preset = m_main.control(S("LMEdit_vrPreset"));
    // Until the tuner controls work, the stored channel stays as it is.
    if (preset && !preset->property("fw_unbuilt").toBool()) {
        bool ok = false;
        const int typed = textOf(m_main, S("LMEdit_vrPreset")).trimmed().toInt(&ok);
        if (ok)
            channel = typed;
    }
    // Written straight to the file, apart from the Preferences value and from m_prefs.
    m_main.config().writeInteger(IniSection::Device, IniKey::TvLastChannel, channel);
    m_main.config().save();
}

// ---- window status ----------------------------------------------------------

namespace {

// The available area of the screen a stored place lies on (else the
// primary screen's).
QRect availableArea(const QPoint &at)
{
    // With no screen at that point the primary screen is used, and a fixed 1024×768 area only when
    // there is no screen at all.
    QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Stored sizes and places may be anything; a restored window, frame
// included, always fits the screen it is on.
void placeOnScreen(QWidget &w, int left, int top, int width, int height)
{
    // Stored width and height are clamped to 0 … 1<<20 so adding the frame cannot overflow an int.
    constexpr int kLargest = 1 << 20;
    // The frame's extra size is added to the stored client size, the whole rectangle is fitted to
    // the screen, and the frame is taken off again: an 800×600 client with a 16×39 frame is fitted
    // as 816×639 and, if that fits, resized back to 800×600.
    const QSize frame = w.frameGeometry().size() - w.size();
    const QRect fitted
        = LayoutMath::fitToArea(left, top, std::clamp(width, 0, kLargest) + frame.width(),
            std::clamp(height, 0, kLargest) + frame.height(), availableArea(QPoint(left, top)));
    w.move(fitted.topLeft());
    w.resize(fitted.size() - frame);
}

} // namespace

void PreferencesForm::SaveWindowStatus()
{
    // Starts from the last status, so a button missing from the window keeps its last saved state.
    WindowStatus s = m_status;
    const TFormMain &m = m_main;
    // The main window's position is that of its frame, but its size is the client size, as
    // placeOnScreen expects when restoring.
    s.mainTop = m.frameGeometry().top();
    s.mainLeft = m.frameGeometry().left();
    s.mainWidth = m.width();
    s.mainHeight = m.height();
    s.vCategory = checkedOf(m, S("SB_VCategory"), s.vCategory);
    s.iCategory = checkedOf(m, S("SB_iCategory"), s.iCategory);
    s.vSearch = checkedOf(m, S("SB_VSearch"), s.vSearch);
    s.iSearch = checkedOf(m, S("SB_iSearch"), s.iSearch);
    s.vLastFolder = m.videoFilter;
    s.iLastFolder = m.imageFilter;
    s.vItemListMode = checkedOf(m, S("SB_VListView"), s.vItemListMode);
    s.iItemListMode = checkedOf(m, S("SB_iListView"), s.iItemListMode);
    if (auto *t = m.control<QTabWidget>(S("PageControl_Right")))
        s.currentTab1 = t->currentIndex();
    if (auto *t = m.control<QTabWidget>(S("PageControl_Lib")))
        s.currentTab2 = t->currentIndex();
    // The picture control tab is stored only when that tab widget has pages.
    if (auto *t = m.control<QTabWidget>(S("PageControl_Pic")); t && t->count() > 0)
        s.pictureCPanelTab = t->currentIndex();
    // Other windows are stored as frame top-left plus client size, the form placeOnScreen takes on
    // restore.
    auto rect = [](const QWidget &w) { return QRect(w.frameGeometry().topLeft(), w.size()); };
    s.windowP = rect(m.formP());
    s.windowR = rect(m.formR());
    s.windowI = rect(m.formI());
    for (auto [name, height] : { std::pair { S("Panel_vSearch"), &s.panelVSearch },
             std::pair { S("Panel_iSearch"), &s.panelISearch },
             std::pair { S("Panel_vCat"), &s.panelVCat },
             std::pair { S("Panel_iCat"), &s.panelICat } })
        if (QWidget *w = m.control(name))
            *height = w->maximumHeight() < QWIDGETSIZE_MAX ? w->maximumHeight() : w->height();
    s.write(m_main.config());
    m_main.config().save();
    m_status = s;
}

void PreferencesForm::RestoreWindowStatus()
{
    const WindowStatus s = WindowStatus::read(m_main.config());
    // Kept at once, so a later save with missing controls writes these values back unchanged.
    m_status = s;
    placeOnScreen(m_main, s.mainLeft, s.mainTop, s.mainWidth, s.mainHeight);
    for (auto [name, on] : { std::pair { S("SB_VCategory"), s.vCategory },
             std::pair { S("SB_VSearch"), s.vSearch }, std::pair { S("SB_iCategory"), s.iCategory },
             std::pair { S("SB_iSearch"), s.iSearch } }) {
        auto *b = m_main.control<QAbstractButton>(name);
        if (!b)
            continue;
        b->setChecked(on);
        // Only buttons that are switched on replay their click; ones switched off are just
        // unchecked and no handler runs.
        if (on)
            emit b->clicked(true);
    }
    m_main.videoFilter = s.vLastFolder;
    m_main.imageFilter = s.iLastFolder;
    // The restored filters take effect on the libraries only through this call.
    m_main.shellForm().applyLibraryFilters();
    for (auto [list, detail, on] :
        { std::tuple { S("SB_VListView"), S("SB_VDetailView"), s.vItemListMode },
            std::tuple { S("SB_iListView"), S("SB_iDetailView"), s.iItemListMode } }) {
        auto *l = m_main.control<QAbstractButton>(list);
        auto *d = m_main.control<QAbstractButton>(detail);
        if (!l || !d)
            continue;
        l->setChecked(on);
        d->setChecked(!on);
        // Exactly one of the list and detail buttons ends up checked, and only that one's click
        // handler runs.
        emit(on ? l : d)->clicked(true);
    }
    // An index outside the tab widget's pages is ignored; the tab widget, or null if missing, is
    // returned for further use.
    auto page = [this](const QString &name, int index) {
        auto *t = m_main.control<QTabWidget>(name);
        if (t && index >= 0 && index < t->count())
            t->setCurrentIndex(index);
        return t;
    };
    page(S("PageControl_Pic"), s.pictureCPanelTab);
    page(S("PageControl_Right"), s.currentTab1);
    if (QTabWidget *lib = page(S("PageControl_Lib"), s.currentTab2)) {
        // Library page 1 raises the video controls and page 2 the picture controls.
        if (lib->currentIndex() == 1)
            if (QWidget *w = m_main.control(S("Panel_vControl")))
                w->raise();
        if (lib->currentIndex() == 2)
            if (QWidget *w = m_main.control(S("Panel_iControl")))
                w->raise();
    }
    // Each detached window is fitted to the screen its stored place lies on, like the main window.
    auto place = [](QWidget &w, const QRect &r) {
        placeOnScreen(w, r.left(), r.top(), r.width(), r.height());
    };
    place(m_main.formP(), s.windowP);
    place(m_main.formR(), s.windowR);
    place(m_main.formI(), s.windowI);
    for (auto [name, height] : { std::pair { S("Panel_vSearch"), s.panelVSearch },
             std::pair { S("Panel_iSearch"), s.panelISearch },
             std::pair { S("Panel_vCat"), s.panelVCat },
             std::pair { S("Panel_iCat"), s.panelICat } })
        if (QWidget *w = m_main.control(name))
            w->setFixedHeight(std::min(height, availableArea({}).height()));
}

// ---- page buttons -----------------------------------------------------------

void PreferencesForm::showSystemSettings()
{
    // Opens the preferences tab and, within it, its first page.
    if (auto *right = m_main.control<QTabWidget>(S("PageControl_Right")))
        right->setCurrentWidget(m_main.control(S("Tab_Pref")));
    if (auto *tabs = m_main.control<QTabWidget>(S("PageControl_Pref")))
        tabs->setCurrentIndex(0);
}

void PreferencesForm::SB_PrefClick()
{
    showSystemSettings();
    // The save button is enabled each time the preferences page is opened this way.
    if (QWidget *save = m_main.control(S("SB_SavePref")))
        save->setEnabled(true);
}

void PreferencesForm::SB_SavePrefClick()
{
    // The page goes back to the libraries only when the save succeeded; after a failure it stays
    // open.
    if (SaveSettings())
        SB_CancelPrefClick();
}

void PreferencesForm::SB_CancelPrefClick()
{
    if (auto *right = m_main.control<QTabWidget>(S("PageControl_Right")))
        right->setCurrentWidget(m_main.control(S("Tab_Libraries")));
}

void PreferencesForm::SB_ApplyPrefClick()
{
    // Screen size is checked first and applied to formR; then capture settings and the save run in
    // order, and the first failure ends the method.
    int width = 0, height = 0;
    if (!intFrom(S("LCBox_X"), &width)) {
        reportConversion(textOf(m_main, S("LCBox_X")));
        return;
    }
    if (!intFrom(S("LCBox_Y"), &height)) {
        reportConversion(textOf(m_main, S("LCBox_Y")));
        return;
    }
    m_main.formR().setClientSize(width, height);
    if (!ApplyCaptureSettings())
        return;
    if (!SaveSettings())
        return;
    // The rest runs only when Panel_SysPanel exists and is still disabled.
    QWidget *column = m_main.control(S("Panel_SysPanel"));
    if (!column || column->isEnabled())
        return;

    // Completing the first run.
    m_main.videoFilter = S("Cat=' INBOX'");
    m_main.imageFilter = S("Cat=' INBOX'");
    m_main.layoutForm().SB_VideoClick();
    SaveWindowStatus();
    m_main.shellForm().OpenDatabases();
    // Every control listed is enabled, but only if it has been built.
    for (const char *n :
        { "Panel_SysPanel", "Panel_vControl", "Panel_iControl", "SB_CancelPref", "SB_SavePref",
            "SB_Config_BrowseVideo", "SB_Config_BrowseImage", "LMEdit_Video", "LMEdit_Image" })
        WidgetFactory::setEnabledIfBuilt(m_main.control(QLatin1String(n)), true);
    // The video and image buttons are enabled only once the catalogue is open.
    if (m_main.catalogue().isOpen()) {
        m_main.control(S("SB_Video"))->setEnabled(true);
        m_main.control(S("SB_Image"))->setEnabled(true);
    }
}
