/*
 * Drives a recorder window's controls against a capture engine. It finds named controls in the
 * window, wires their signals to handlers, and turns each user action into engine calls and host
 * messages. install must run once after construction: it builds and connects the controls, sets
 * the idle display colour and enables the engine's new-frame signal. Controls are looked up by
 * object name and type and then cached. A missing control simply gets no connection, so most
 * handlers check for null.
 */
#include "capture/ui/RecorderForm.h"

#include "capture/SizeKeyCheck.h"
#include "capture/engine/CaptureEngine.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>

namespace {

// Short alias used for message keys, object names and texts.
#define S QStringLiteral

// Spaces around the number are ignored, so " 12 " gives 12 and true. On failure the result is
// false and *value is set to 0.
bool toInt(const QString &text, int *value)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

// The engine dialog buttons, enabled while connected.
const char *const kDialogButtons[] = { "SB_VDeviceOption", "SB_ADeviceOption", "SB_VCodecOption",
    "SB_ACodecOption", "SB_TunerDialog", "SB_AudioFormatDlg", "SB_VideoFormatDlg" };
// The recorder commands, enabled while connected.
const char *const kRecorderCommands[] = { "SB_vrStart", "SB_vrPause", "SB_vrSetting",
    "SB_vrCapFrame", "SB_vrCap2mem", "SB_vrBroadcast" };

// Controls marked with the fw_unbuilt property keep their current enabled state, and a null
// control is skipped.
void setEnabledIfBuilt(QWidget *w, bool enabled)
{
    if (w && !w->property("fw_unbuilt").toBool())
        w->setEnabled(enabled);
}

} // namespace

// Text colour of the display: kIdleColour while disconnected and kActiveColour while connected.
const QColor RecorderForm::kIdleColour(91, 46, 0);
const QColor RecorderForm::kActiveColour(255, 128, 0);

// The form is a child QObject of the window, so it is destroyed with the window. The clock
// defaults to the current date and time.
RecorderForm::RecorderForm(QWidget &window, CaptureEngine &engine, RecorderHost &host)
    : QObject(&window)
    , m_window(window)
    , m_engine(engine)
    , m_host(host)
    , m_clock(&QDateTime::currentDateTime)
{
    setObjectName(S("RecorderForm"));
}

RecorderForm::~RecorderForm() = default;

// The cache key is the name plus the meta-object, so one name asked for as two types gives two
// entries. A hit counts only while the object still has that name and still has the window among
// its ancestors; otherwise null is returned.
QObject *RecorderForm::rememberedControl(const char *name, const QMetaObject &type) const
{
    QObject *known = m_controls.value(qMakePair(QByteArray(name), &type));
    if (!known || known->objectName() != QLatin1String(name))
        return nullptr;
    // Still in the window (a control can leave it, as the full-screen picture does).
    for (const QObject *o = known->parent(); o; o = o->parent())
        if (o == &m_window)
            return known;
    return nullptr;
}

void RecorderForm::rememberControl(
    const char *name, const QMetaObject &type, QObject *control) const
{
    const auto key = qMakePair(QByteArray(name), &type);
    // A null control drops its entry, so no stale pointer stays cached under that key.
    if (control)
        m_controls.insert(key, control);
    else
        m_controls.remove(key);
}

void RecorderForm::install()
{
    // Connections are made only after the controls are built, because each lookup skips controls
    // that are not present yet.
    buildControls();
    connectControls();
    setDisplayColour(kIdleColour);
    setIntrusion(false);
    m_engine.SetEnableNewFrameEvent(true);
}

void RecorderForm::connectControls()
{
    connectSettings();
    connectRecording();
}

void RecorderForm::onClick(const char *name, void (RecorderForm::*slot)())
{
    // A missing control, or one that is not a button, gets no connection.
    if (auto *b = control<QAbstractButton>(name))
        connect(b, &QAbstractButton::clicked, this, slot);
}

void RecorderForm::connectSettings()
{
    const auto click
        = [this](const char *name, void (RecorderForm::*slot)()) { onClick(name, slot); };
    // activated fires only on a user choice, not on setCurrentIndex, so the form's own updates to
    // these lists do not run the handlers again.
    auto chosen = [this](const char *name, void (RecorderForm::*slot)()) {
        if (auto *c = control<QComboBox>(name))
            connect(c, &QComboBox::activated, this, slot);
    };
    // editingFinished fires on Return or when focus leaves the edit, so the value is read once per
    // edit.
    auto left = [this](QLineEdit *edit, void (RecorderForm::*slot)()) {
        if (edit)
            connect(edit, &QLineEdit::editingFinished, this, slot);
    };
    chosen("LCBox_VideoDevice", &RecorderForm::LCBox_VideoDeviceChange);
    chosen("LCBox_AudioDevice", &RecorderForm::LCBox_AudioDeviceChange);
    chosen("LCBox_VideoInput", &RecorderForm::LCBox_VideoInputChange);
    chosen("LCBox_VideoInput1", &RecorderForm::LCBox_VideoInput1Change);
    chosen("LCBox_AudioInput", &RecorderForm::LCBox_AudioInputChange);
    chosen("LCBox_VideoCodec", &RecorderForm::LCBox_VideoCodecChange);
    chosen("LCBox_AudioCodec", &RecorderForm::LCBox_AudioCodecChange);
    chosen("LCBox_X", &RecorderForm::LCBox_XChange);
    // Pressing or keyboard-opening a device list refreshes it first; see eventFilter.
    for (const char *n : { "LCBox_VideoDevice", "LCBox_AudioDevice" })
        if (QWidget *w = control(n))
            w->installEventFilter(this);
    // Typing goes to the box, which hands the keys to its line edit without
    // passing event filters there: watch the box itself.
    for (const char *n : { "LCBox_X", "LCBox_Y" })
        if (auto *c = control<QComboBox>(n); c && c->lineEdit())
            c->installEventFilter(this);
    click("CB_TimeLimit", &RecorderForm::CB_TimeLimitClick);
    click("CB_Audio", &RecorderForm::CB_AudioClick);
    left(control<QLineEdit>("LMEdit_AudioDelay"), &RecorderForm::LMEdit_AudioDelayExit);
    click("CB_ScalePreview", &RecorderForm::CB_ScalePreviewClick);
    if (auto *s = control<QSlider>("TBar_Preview"))
        connect(s, &QSlider::valueChanged, this, &RecorderForm::TBar_PreviewChange);
    click("SB_VDeviceOption", &RecorderForm::SB_VDeviceOptionClick);
    click("SB_ADeviceOption", &RecorderForm::SB_ADeviceOptionClick);
    click("SB_VCodecOption", &RecorderForm::SB_VCodecOptionClick);
    click("SB_ACodecOption", &RecorderForm::SB_ACodecOptionClick);
    click("SB_TunerDialog", &RecorderForm::SB_TunerDialogClick);
    click("SB_AudioFormatDlg", &RecorderForm::SB_AudioFormatDlgClick);
    click("SB_VideoFormatDlg", &RecorderForm::SB_VideoFormatDlgClick);
    click("SB_vrSetting", &RecorderForm::SB_vrSettingClick);
    click("CB_wmv", &RecorderForm::CB_wmvClick);

    click("CB_TimeStamp", &RecorderForm::CB_TimeStampClick);
    click("CB_TextOverlay", &RecorderForm::CB_TextOverlayClick);
    if (auto *size = control<QComboBox>("LCBox_Size"); size && size->lineEdit())
        left(size->lineEdit(), &RecorderForm::LCBox_SizeExit);
    click("CB_MotionDetect", &RecorderForm::CB_MotionDetectClick);
    if (auto *s = control<QSlider>("TBar_Motion"))
        connect(s, &QSlider::valueChanged, this, &RecorderForm::TBar_MotionChange);
    left(control<QLineEdit>("LMEdit_MotionSens"), &RecorderForm::LMEdit_MotionSensExit);
    connect(m_motion, &QTimer::timeout, this, &RecorderForm::Timer_MotionTimer);
    // Both engine signals are connected once here, whether or not any controls were found.
    connect(&m_engine, &CaptureEngine::OnNewFrame, this, &RecorderForm::VCX_RecNewFrame);
}

void RecorderForm::connectRecording()
{
    const auto click
        = [this](const char *name, void (RecorderForm::*slot)()) { onClick(name, slot); };
    click("SB_vrConnect", &RecorderForm::SB_vrConnectClick);
    click("SB_vrStart", &RecorderForm::SB_vrStartClick);
    click("SB_vrPause", &RecorderForm::SB_vrPauseClick);
    click("SB_vrCap2mem", &RecorderForm::SB_vrCap2memClick);
    click("SB_vrCapFrame", &RecorderForm::SB_vrCapFrameClick);
    connect(m_timerR, &QTimer::timeout, this, &RecorderForm::lengthTick);
    connect(m_split, &QTimer::timeout, this, &RecorderForm::T_VideoSplitTimer);
    connect(&m_engine, &CaptureEngine::OnCaptureEnded, this, &RecorderForm::VCX_RecCaptureEnded);
}

// A mouse press, F4 or Alt+Down are the ways a combo box popup opens, and on the two device lists
// each one triggers a refresh before the popup shows. The event is always passed on, so the box
// still opens and typing still works.
bool RecorderForm::eventFilter(QObject *watched, QEvent *event)
{
    const QString name = watched->objectName();
    bool opens = event->type() == QEvent::MouseButtonPress;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        opens = key->key() == Qt::Key_F4
            || (key->key() == Qt::Key_Down && key->modifiers().testFlag(Qt::AltModifier));
    }
    if (opens) {
        if (name == QLatin1String("LCBox_VideoDevice"))
            LCBox_VideoDeviceDropDown();
        else if (name == QLatin1String("LCBox_AudioDevice"))
            LCBox_AudioDeviceDropDown();
    }
    // Key releases on the size boxes arrive after the key has changed the edit text, so
    // currentText already holds the typed character.
    if (event->type() == QEvent::KeyRelease
        && (name == QLatin1String("LCBox_X") || name == QLatin1String("LCBox_Y"))) {
        if (auto *box = qobject_cast<QComboBox *>(watched)) {
            const auto *key = static_cast<QKeyEvent *>(event);
            LCBox_XKeyUp(box, key->key(), key->modifiers().testFlag(Qt::KeypadModifier));
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- messages ---------------------------------------------------------------

void RecorderForm::say(const QString &key, RecorderHost::Kind kind)
{
    // While m_remoteMessages is set, messages are collected as text, with keys resolved through
    // the host, instead of being shown.
    if (m_remoteMessages)
        m_remoteMessages->append(m_host.message(key));
    else
        m_host.showMessage(key, kind);
}

void RecorderForm::sayText(const QString &text, RecorderHost::Kind kind)
{
    if (m_remoteMessages)
        m_remoteMessages->append(text);
    else
        m_host.showText(text, kind);
}

// ---- devices ------------------------------------------------------------------

void RecorderForm::fillInputs(QComboBox *list, QLineEdit *number, int count, bool video)
{
    // The number field holds the saved input index. With count 3, "2" selects item 2. "5", "-1" or
    // non-numeric text leaves no selection and resets the field to "0".
    for (int i = 0; i < count; ++i)
        list->addItem(video ? m_engine.GetVideoInputName(i) : m_engine.GetAudioInputName(i));
    int chosen = 0;
    if (number && toInt(number->text(), &chosen) && chosen >= 0 && chosen < count)
        list->setCurrentIndex(chosen);
    else {
        list->setCurrentIndex(-1);
        if (number)
            number->setText(S("0"));
    }
}

// Handles a new device choice. It sets the device in the engine and sets its input from the number
// field, or from the TV input field when the TV panel is on for video. It then rebuilds the input
// list and its TV and schedule copies, and always ends with the engine disconnected.
void RecorderForm::selectDevice(bool video)
{
    auto *devices = control<QComboBox>(video ? "LCBox_VideoDevice" : "LCBox_AudioDevice");
    auto *inputs = control<QComboBox>(video ? "LCBox_VideoInput" : "LCBox_AudioInput");
    auto *number = control<QLineEdit>(video ? "LMEdit_Vin" : "LMEdit_Ain");
    // Without a device list, device 0 is used.
    const int device = devices ? devices->currentIndex() : 0;
    auto *tv = control<QAbstractButton>("SB_TVPanel");
    const bool tvOn = tv && tv->isChecked();
    QLineEdit *wanted = video && tvOn ? control<QLineEdit>("LMEdit_TVin") : number;
    int input = 0;
    if (video) {
        m_engine.SetVideoDeviceIndex(device);
        // Runs right after the device change, so the codec list gains or loses the passthrough
        // entry for this device.
        offerDvPassthrough();
        if (wanted && toInt(wanted->text(), &input))
            m_engine.SetVideoInputIndex(input);
        else
            say(tvOn ? S("MSG0057") : S("MSG0058"), RecorderHost::Kind::Error);
    } else {
        m_engine.SetAudioDeviceIndex(device);
        if (number && toInt(number->text(), &input))
            m_engine.SetAudioInputIndex(input);
        else
            say(S("MSG0059"), RecorderHost::Kind::Error);
    }
    if (inputs)
        inputs->clear();
    // The device list already names each device's inputs: the device is
    // opened to read them only when the list has none for it (opening a
    // camera just to read its inputs starts and stops its stream).
    int count = video ? m_engine.GetVideoInputCount() : m_engine.GetAudioInputCount();
    // A connection is made here only when the engine was disconnected, and the final
    // SetConnected(false) closes it again.
    if (count == 0 && !m_engine.Connected()) {
        m_engine.SetConnected(true);
        count = video ? m_engine.GetVideoInputCount() : m_engine.GetAudioInputCount();
    }
    if (inputs)
        fillInputs(inputs, number, count, video);
    QStringList names;
    // names stays empty when there is no input list, and the TV and schedule lists are then
    // cleared.
    for (int i = 0; inputs && i < inputs->count(); ++i)
        names << inputs->itemText(i);
    if (video) {
        if (auto *tvList = control<QComboBox>("LCBox_VideoInput1")) {
            tvList->clear();
            tvList->addItems(names);
            auto *tvNumber = control<QLineEdit>("LMEdit_TVin");
            int tvInput = 0;
            if (tvNumber && toInt(tvNumber->text(), &tvInput) && tvInput >= 0 && tvInput < count)
                tvList->setCurrentIndex(tvInput);
            else {
                tvList->setCurrentIndex(-1);
                if (tvNumber)
                    tvNumber->setText(S("0"));
            }
        }
    }
    if (auto *schedule = control<QComboBox>(video ? "LCBox_sVin" : "LCBox_sAin")) {
        schedule->clear();
        schedule->addItems(names);
        schedule->setCurrentIndex(names.isEmpty() ? -1 : 0);
    }
    if (auto *port = control<QLineEdit>(video ? "LMEdit_sVport" : "LMEdit_sAport"))
        port->setText(S("0"));
    // A connected form is first disconnected through the connect button's own handler, so the
    // display and commands go idle as well.
    auto *connectButton = control<QAbstractButton>("SB_vrConnect");
    if (connectButton && connectButton->isChecked()) {
        connectButton->setChecked(false);
        SB_vrConnectClick();
    }
    m_engine.SetConnected(false);
}

void RecorderForm::LCBox_VideoDeviceChange()
{
    selectDevice(true);
}

void RecorderForm::LCBox_AudioDeviceChange()
{
    selectDevice(false);
}

void RecorderForm::refreshDeviceList(QComboBox *list, bool video)
{
    if (!list)
        return;
    // The engine rescans devices on every dropdown. The list is rebuilt only when the device count
    // differs from its item count; otherwise the selection is kept.
    m_engine.RefreshDevices();
    const int count = video ? m_engine.GetVideoDeviceCount() : m_engine.GetAudioDeviceCount();
    if (count == list->count())
        return;
    list->clear();
    for (int i = 0; i < count; ++i)
        list->addItem(video ? m_engine.GetVideoDeviceName(i) : m_engine.GetAudioDeviceName(i));
    // Only the video device list governs the connect button.
    if (!video)
        return;
    auto *connectButton = control<QAbstractButton>("SB_vrConnect");
    if (!connectButton)
        return;
    if (count > 0) {
        connectButton->setEnabled(true);
        return;
    }
    // With no video device left, a live connection is ended through the connect handler before the
    // button is disabled.
    if (m_engine.Connected()) {
        connectButton->setChecked(false);
        SB_vrConnectClick();
    }
    connectButton->setEnabled(false);
}

void RecorderForm::LCBox_VideoDeviceDropDown()
{
    refreshDeviceList(control<QComboBox>("LCBox_VideoDevice"), true);
}

void RecorderForm::LCBox_AudioDeviceDropDown()
{
    refreshDeviceList(control<QComboBox>("LCBox_AudioDevice"), false);
}

void RecorderForm::LCBox_VideoInputChange()
{
    // This list reaches the engine only with the TV panel off, and LCBox_VideoInput1 does so only
    // with it on. Both lists always copy their index into their number field.
    const int index = control<QComboBox>("LCBox_VideoInput")->currentIndex();
    if (auto *n = control<QLineEdit>("LMEdit_Vin"))
        n->setText(QString::number(index));
    auto *tv = control<QAbstractButton>("SB_TVPanel");
    if (!tv || !tv->isChecked())
        m_engine.SetVideoInputIndex(index);
}

void RecorderForm::LCBox_VideoInput1Change()
{
    const int index = control<QComboBox>("LCBox_VideoInput1")->currentIndex();
    if (auto *n = control<QLineEdit>("LMEdit_TVin"))
        n->setText(QString::number(index));
    auto *tv = control<QAbstractButton>("SB_TVPanel");
    if (tv && tv->isChecked())
        m_engine.SetVideoInputIndex(index);
}

void RecorderForm::LCBox_AudioInputChange()
{
    const int index = control<QComboBox>("LCBox_AudioInput")->currentIndex();
    if (auto *n = control<QLineEdit>("LMEdit_Ain"))
        n->setText(QString::number(index));
    m_engine.SetAudioInputIndex(index);
}

void RecorderForm::LCBox_VideoCodecChange()
{
    // Item 0 is "Uncompressed", engine index -1, so each item maps to the engine index minus one.
    m_engine.SetVideoCodecIndex(control<QComboBox>("LCBox_VideoCodec")->currentIndex() - 1);
    showPassthroughHint();
}

// The DV passthrough entry follows the engine's codecs while a camcorder is
// the video device; with any other device it is gone, and "Uncompressed"
// takes its place when it was the choice.
void RecorderForm::offerDvPassthrough()
{
    auto *list = control<QComboBox>("LCBox_VideoCodec");
    if (!list)
        return;
    // With 4 engine codecs the list holds items 0 to 4, and the passthrough entry, when offered,
    // is item 5. Its name is read as engine codec 4.
    const int entry = m_engine.GetVideoCodecCount() + 1; // after "Uncompressed" and the codecs
    const bool offered = m_engine.DvPassthroughCodecIndex() >= 0;
    bool choiceChanged = false;
    if (offered && list->count() == entry) {
        list->addItem(m_engine.GetVideoCodecName(entry - 1));
        // A passthrough choice read from the settings waited for its camcorder.
        if (list->currentIndex() < 0 && list->property("fw_itemIndex").toInt() == entry) {
            list->setCurrentIndex(entry);
            choiceChanged = true;
        }
    } else if (!offered && list->count() > entry) {
        // If the passthrough item was selected, the choice falls back to item 0 before the item is
        // removed.
        if (list->currentIndex() >= entry) {
            list->setCurrentIndex(0);
            choiceChanged = true;
        }
        list->removeItem(entry);
    }
    auto *wmv = control<QAbstractButton>("CB_wmv");
    // With the WM option on, the engine's codec index stays at -1, so the new choice is not pushed
    // to the engine.
    if (choiceChanged && !(wmv && wmv->isChecked()))
        LCBox_VideoCodecChange();
    showPassthroughHint();
}

// Overlays are drawn on the decoded picture, which a passthrough recording
// does not use.
void RecorderForm::showPassthroughHint()
{
    const int passthrough = m_engine.DvPassthroughCodecIndex();
    // The hint is set only when the engine's current codec is the passthrough one; otherwise the
    // tooltips are cleared.
    const bool on = passthrough >= 0 && m_engine.VideoCodecIndex() == passthrough;
    const QString hint = on ? S("Shown in the preview only: \"DV (no recompression)\" records the "
                                "camcorder's own pictures.")
                            : QString();
    for (const char *n : { "CB_TimeStamp", "CB_TextOverlay" })
        if (QWidget *w = control(n))
            w->setToolTip(hint);
}

void RecorderForm::LCBox_AudioCodecChange()
{
    m_engine.SetAudioCodecIndex(control<QComboBox>("LCBox_AudioCodec")->currentIndex() - 1);
}

void RecorderForm::LCBox_XChange()
{
    auto *x = control<QComboBox>("LCBox_X");
    auto *y = control<QComboBox>("LCBox_Y");
    // X and Y are parallel preset lists. Choosing X item n selects Y item n when Y has that many
    // items.
    if (x && y && x->currentIndex() >= 0 && x->currentIndex() < y->count())
        y->setCurrentIndex(x->currentIndex());
}

void RecorderForm::LCBox_XKeyUp(QComboBox *box, int qtKey, bool keypad)
{
    if (!box)
        return;
    // Accept keeps the text. Reject clears the edit and beeps. TooLarge does the same and also
    // shows MSG0036.
    switch (SizeKeyCheck::checkQtKey(qtKey, keypad, box->currentText())) {
    case SizeKeyCheck::Verdict::Accept:
        return;
    case SizeKeyCheck::Verdict::Reject:
        box->setEditText(QString());
        m_host.beep();
        return;
    case SizeKeyCheck::Verdict::TooLarge:
        box->setEditText(QString());
        m_host.beep();
        say(S("MSG0036"), RecorderHost::Kind::Error);
        return;
    }
}

void RecorderForm::CB_TimeLimitClick()
{
    int minutes = 0;
    // A missing limit field leaves minutes at 0. Invalid text is reported and nothing in the
    // engine changes. Otherwise the limit is set first, then the enable flag.
    if (auto *e = control<QLineEdit>("LMEdit_TimeLimit"); e && !toInt(e->text(), &minutes)) {
        sayText(S("'%1' is not a valid integer value").arg(e->text()), RecorderHost::Kind::Error);
        return;
    }
    m_engine.SetCapTimeLimit(minutes);
    m_engine.SetCapTimeLimitEnabled(control<QAbstractButton>("CB_TimeLimit")->isChecked());
}

void RecorderForm::CB_AudioClick()
{
    m_engine.SetCaptureAudio(control<QAbstractButton>("CB_Audio")->isChecked());
}

void RecorderForm::LMEdit_AudioDelayExit()
{
    auto *e = control<QLineEdit>("LMEdit_AudioDelay");
    int ms = 0;
    // Invalid text is reported and the engine keeps its previous delay.
    if (!toInt(e->text(), &ms)) {
        sayText(S("'%1' is not a valid integer value").arg(e->text()), RecorderHost::Kind::Error);
        return;
    }
    m_engine.SetAudioDelay(ms);
}

void RecorderForm::CB_ScalePreviewClick()
{
    const bool on = control<QAbstractButton>("CB_ScalePreview")->isChecked();
    // The percentage label and slider matter only while scaling is on.
    for (const char *n : { "L_Preview", "TBar_Preview" })
        if (QWidget *w = control(n))
            w->setEnabled(on);
    m_engine.SetPreviewScale(on);
    // The host recomputes the display size after each scale change.
    m_host.updateScreenDimension();
}

void RecorderForm::TBar_PreviewChange()
{
    if (auto *l = control<QLabel>("L_Preview"))
        l->setText(QString::number(control<QSlider>("TBar_Preview")->value()));
    m_host.updateScreenDimension();
}

void RecorderForm::SB_VDeviceOptionClick()
{
    m_engine.ShowVideoSourceDlg();
}
void RecorderForm::SB_ADeviceOptionClick()
{
    m_engine.ShowAudioSourceDlg();
}
void RecorderForm::SB_VCodecOptionClick()
{
    m_engine.ShowVideoCodecDlg();
}
void RecorderForm::SB_ACodecOptionClick()
{
    m_engine.ShowAudioCodecDlg();
}
void RecorderForm::SB_TunerDialogClick()
{
    m_engine.ShowTunerDlg();
}
void RecorderForm::SB_AudioFormatDlgClick()
{
    m_engine.ShowAudioFormatDlg();
}

void RecorderForm::SB_VideoFormatDlgClick()
{
    // Labels and size boxes are updated only when the dialog gives a positive result.
    if (m_engine.ShowVideoFormatDlg() <= 0)
        return;
    const QString width = QString::number(m_engine.VideoWidth());
    const QString height = QString::number(m_engine.VideoHeight());
    if (auto *l = control<QLabel>("Label_RWidth"))
        l->setText(width);
    if (auto *l = control<QLabel>("Label_RHeight"))
        l->setText(height);
    if (auto *x = control<QComboBox>("LCBox_X"))
        x->setCurrentText(width);
    if (auto *y = control<QComboBox>("LCBox_Y"))
        y->setCurrentText(height);
    // Sizes and centres the picture in the display area.
    m_host.updateScreenDimension();
    // The saved size uses the same strings the labels show.
    m_host.saveScreenSize(width, height);
}

void RecorderForm::SB_vrSettingClick()
{
    m_host.showAvSettings();
}

void RecorderForm::CB_wmvClick()
{
    // Switches between WM profile recording and AVI codec recording. The unused side's controls
    // are disabled and its engine index is set to -1. The chosen side's indices are read from its
    // lists as item minus one. The codec option buttons also need a connection.
    auto *wmv = control<QAbstractButton>("CB_wmv");
    const bool on = wmv && wmv->isChecked();
    for (const char *n : { "L_wmv", "LCBox_wmProfile", "SB_wmProfileLoad" })
        setEnabledIfBuilt(control(n), on);
    for (const char *n : { "L_aviV", "LCBox_VideoCodec", "L_aviA", "LCBox_AudioCodec" })
        setEnabledIfBuilt(control(n), !on);
    for (const char *n : { "SB_VCodecOption", "SB_ACodecOption" })
        setEnabledIfBuilt(control(n), !on && m_engine.Connected());
    auto index = [this](const char *name) {
        auto *c = control<QComboBox>(name);
        return c ? c->currentIndex() : 0;
    };
    if (on) {
        m_engine.SetVideoCodecIndex(-1);
        m_engine.SetAudioCodecIndex(-1);
        m_engine.SetProfileIndex(index("LCBox_wmProfile") - 1);
    } else {
        m_engine.SetProfileIndex(-1);
        m_engine.SetVideoCodecIndex(index("LCBox_VideoCodec") - 1);
        m_engine.SetAudioCodecIndex(index("LCBox_AudioCodec") - 1);
    }
    showPassthroughHint();
}

// ---- connect and preview --------------------------------------------------------

void RecorderForm::setRecorderCommandsEnabled(bool enabled)
{
    // The recorder commands and the engine dialog buttons both follow the connection state.
    for (const char *n : kRecorderCommands)
        setEnabledIfBuilt(control(n), enabled);
    for (const char *n : kDialogButtons)
        setEnabledIfBuilt(control(n), enabled);
}

void RecorderForm::setDisplayColour(const QColor &colour)
{
    const QString css = S("color: %1;").arg(colour.name());
    for (const char *n : { "Label_RStart", "LED_RStartTime", "Label_Rch", "Label21",
             "Label_RTimeCode", "LED_TimeCode" })
        if (QWidget *w = control(n))
            w->setStyleSheet(css);
    // The length display keeps its own colour while the length timer runs.
    if (!m_timerR || !m_timerR->isActive())
        setLengthColour(colour);
    // Size labels get the colour as background with black text, and the display panel keeps the
    // colour in a property.
    for (const char *n : { "Label_RWidth", "Label_RHeight" })
        if (QWidget *w = control(n))
            w->setStyleSheet(S("color: black; background: %1;").arg(colour.name()));
    if (QWidget *display = control("Panel_RDisp"))
        display->setProperty("fw_displayColour", colour);
}

void RecorderForm::setLengthColour(const QColor &colour)
{
    if (auto *led = control<QLabel>("LED_RLength")) {
        led->setStyleSheet(S("color: %1;").arg(colour.name()));
        // The colour goes both into the style sheet and into the fw_segmentColour property.
        led->setProperty("fw_segmentColour", colour);
    }
}

void RecorderForm::connectRecorder()
{
    if (!m_engine.SetConnected(true)) {
        say(S("MSG0030"), RecorderHost::Kind::Error);
        return;
    }
    auto *tv = control<QAbstractButton>("SB_TVPanel");
    // With the TV panel off, the host applies the capture settings. With it on, the panel's own
    // click handler runs instead.
    if (!tv || !tv->isChecked())
        m_host.applyCaptureSettings();
    else
        emit tv->clicked(true); // the TV panel command sets up the tuner
    m_engine.SetPreview(true);
    m_engine.SetPreviewAudio(true);
    m_engine.SetUseVideoFilter(1);
    m_engine.SetVideoFlip(0);
    m_host.bringRecorderToFront();
    int width = 0, height = 0;
    auto *x = control<QComboBox>("LCBox_X");
    auto *y = control<QComboBox>("LCBox_Y");
    // If a size fails to parse or SetVideoFormat fails, only MSG0029 is shown, and connecting
    // continues.
    if (x && y && toInt(x->currentText(), &width) && toInt(y->currentText(), &height)
        && m_engine.SetVideoFormat(width, height))
        m_host.updateScreenDimension();
    else
        say(S("MSG0029"), RecorderHost::Kind::Error);
    // The connection is checked again after the settings, TV command and size steps. If it has
    // dropped, the form stays idle with its commands disabled.
    if (!m_engine.Connected()) {
        say(S("MSG0030"), RecorderHost::Kind::Error);
        return;
    }
    // With the TV panel on, the label shows the channel its command tuned.
    if (auto *ch = control<QLabel>("Label_Rch"); ch && (!tv || !tv->isChecked()))
        ch->setText(S("CH --"));
    setDisplayColour(kActiveColour);
    setRecorderCommandsEnabled(true);
    emit connectionChanged(true);
}

void RecorderForm::disconnectRecorder()
{
    // A live webcast ends first, with its question about the saved copy.
    if (auto *broadcast = control<QAbstractButton>("SB_vrBroadcast");
        broadcast && broadcast->isChecked()) {
        // The button is unchecked before its handler runs, so the handler sees the stopped state.
        broadcast->setChecked(false);
        emit broadcast->clicked(false);
    }
    m_engine.VCRSetMode(2);
    m_engine.SetConnected(false);
    setDisplayColour(kIdleColour);
    if (auto *ch = control<QLabel>("Label_Rch"))
        ch->setText(S("CH --"));
    if (QWidget *cap = control("ImageEnView_RCap"))
        cap->hide();
    setRecorderCommandsEnabled(false);
    emit connectionChanged(false);
}

void RecorderForm::SB_vrConnectClick()
{
    // The button is checkable and already toggled when clicked fires, so its checked state tells
    // whether to connect or disconnect. selectDevice and refreshDeviceList uncheck it and then
    // call this handler to disconnect.
    auto *button = control<QAbstractButton>("SB_vrConnect");
    // While capturing, the button is forced back to checked and the connection is left unchanged.
    if (m_engine.IsCapturing()) {
        say(S("MSG0028"), RecorderHost::Kind::Warning);
        button->setChecked(true);
        return;
    }
    if (button->isChecked())
        connectRecorder();
    else
        disconnectRecorder();
}
