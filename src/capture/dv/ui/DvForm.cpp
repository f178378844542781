/*
 * Ties the DVC control group in the main window to the camcorder's deck. install builds any
 * missing controls and the timers, then connects each button, edit and timer to its handler by
 * object name, so it must run once before any handler is used. recorderConnectionChanged turns the
 * group on or off. transport sends the mode that a button carries in its tag property. The
 * time-code timer keeps the LED text and m_currentNumber current.
 */
#include "capture/dv/ui/DvForm.h"

#include "capture/dv/TapeTimecode.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/engine/DvDeck.h"
#include "capture/engine/DvTimecode.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace {

#define S QStringLiteral

const QColor kActive(255, 128, 0);
const QColor kIdle(91, 46, 0);

// The nine transport buttons all go to SB_VCRplayClick, which reads the mode from the pressed
// button's tag.
const char *const kTransport[] = { "SB_VCRplay", "SB_VCRstop", "SB_VCRff", "SB_VCRfb", "SB_VCRrec",
    "SB_VCRrec1", "SB_VCRrecpause", "SB_VCRf1", "SB_VCRb1" };
// Everything here is enabled when a camcorder connects and disabled on disconnect, by
// setDvControlsEnabled.
const char *const kDvControls[] = { "SB_VCRplay", "SB_VCRstop", "SB_VCRfb", "SB_VCRff", "SB_VCRrec",
    "SB_VCRb1", "SB_VCRf1", "SB_VCRrec1", "SB_VCRrecpause", "SB_VCRsearch", "SB_VCRmin",
    "SB_VCRmout", "SB_VCRadd", "SB_VCRcapture", "Edit_HH", "Edit_MM", "Edit_SS", "Edit_FF",
    "SB_VCRqueue", "SB_VCRbatch", "LB_VCRqueue" };

} // namespace

// Parented to the window, so it is deleted with it; the search uses this form's engine.
DvForm::DvForm(QWidget &window, CaptureEngine &engine, DvHost &host)
    : QObject(&window)
    , m_window(window)
    , m_engine(engine)
    , m_host(host)
    , m_search(engine)
{
    setObjectName(S("DvForm"));
}

DvForm::~DvForm() = default;

void DvForm::install()
{
    // The order matters: buildControls creates the timers that connectControls connects, and the
    // LED must exist before its colour is set.
    buildControls();
    connectControls();
    setLedColour(kIdle);
}

void DvForm::connectControls()
{
    // Controls missing from the window are skipped without error.
    for (const char *name : kTransport)
        if (auto *b = control<QAbstractButton>(name))
            connect(b, &QAbstractButton::clicked, this, &DvForm::SB_VCRplayClick);
    const auto click = [this](const char *name, void (DvForm::*slot)()) {
        if (auto *b = control<QAbstractButton>(name))
            connect(b, &QAbstractButton::clicked, this, slot);
    };
    click("SB_VCRsearch", &DvForm::SB_VCRsearchClick);
    click("SB_VCRmin", &DvForm::SB_VCRminClick);
    click("SB_VCRmout", &DvForm::SB_VCRmoutClick);
    click("SB_VCRadd", &DvForm::SB_VCRaddClick);
    click("SB_VCRcapture", &DvForm::SB_VCRcaptureClick);
    click("SB_VCRqueue", &DvForm::SB_VCRqueueClick);
    click("SB_VCRbatch", &DvForm::SB_VCRbatchClick);
    const auto left = [this](const char *name, void (DvForm::*slot)()) {
        if (auto *e = control<QLineEdit>(name))
            connect(e, &QLineEdit::editingFinished, this, slot);
    };
    // The hour edit gets no exit handler; only the minute, second and frame edits are tidied when
    // left.
    left("Edit_MM", &DvForm::Edit_MMExit);
    left("Edit_SS", &DvForm::Edit_SSExit);
    left("Edit_FF", &DvForm::Edit_FFExit);
    connect(m_timeCode, &QTimer::timeout, this, &DvForm::Timer_TimeCodeTimer);
    connect(m_vcrPlay, &QTimer::timeout, this, &DvForm::Timer_VCRPlayTimer);
    connect(m_markInWait, &QTimer::timeout, this, &DvForm::finishMarkIn);
    connect(&m_search, &TapeSearch::finished, this, &DvForm::searchFinished);
    connect(&m_search, &TapeSearch::moving, this, [this] {
        if (QWidget *image = control("Image_Search"))
            image->show();
        setLedColour(Qt::red);
    });
    // A section that ends outside a batch is ignored here.
    connect(this, &DvForm::sectionEnded, this, [this](bool ok) {
        if (m_batchIndex >= 0)
            sectionDone(ok);
    });
    // Only a disconnect is forwarded; a connect is handled when recorderConnectionChanged is
    // called with true.
    connect(&m_engine, &CaptureEngine::ConnectedChanged, this, [this](bool connected) {
        if (!connected) // also when the camcorder goes away by itself
            recorderConnectionChanged(false);
    });
}

void DvForm::say(const QString &key, DvHost::Kind kind)
{
    // m_quietMessages is set only for the length of a batch; otherwise the text goes to the host
    // with its kind.
    if (m_quietMessages)
        m_quietMessages->append(m_host.message(key));
    else
        m_host.showText(m_host.message(key), kind);
}

void DvForm::pressAndRun(const char *name, bool down)
{
    auto *b = control<QAbstractButton>(name);
    if (!b)
        return;
    // The checked state is set first and clicked is then emitted with it, so the button's handlers
    // run as if it had been pressed down or released.
    b->setChecked(down);
    emit b->clicked(down);
}

void DvForm::setLedColour(const QColor &colour)
{
    if (auto *led = control<QLabel>("LED_TimeCode")) {
        // The colour goes both into the style sheet and into a dynamic property on the label.
        led->setStyleSheet(S("color: %1;").arg(colour.name()));
        led->setProperty("fw_segmentColour", colour);
    }
}

void DvForm::setDvControlsEnabled(bool enabled)
{
    for (const char *name : kDvControls)
        if (QWidget *w = control(name))
            w->setEnabled(enabled);
}

void DvForm::showPlayGlyph(bool play)
{
    auto *button = control<QAbstractButton>("SB_VCRplay");
    auto *spare = control<QAbstractButton>(play ? "SB_SparePlay" : "SB_SparePause");
    if (!button || !spare)
        return;
    // The icon is copied from a hidden spare button: true shows the play glyph, false the pause
    // glyph.
    button->setIcon(spare->icon());
    button->setToolTip(play ? S("Play") : S("Pause"));
}

// ---- connect ------------------------------------------------------------------

void DvForm::recorderConnectionChanged(bool connected)
{
    if (!connected) {
        // The camcorder went away in the middle of a search or a section.
        if ((m_search.isRunning() || m_sectionRunning)
            && m_engine.VCRSetMode(DvDeck::ReadState) == DvDeck::NoDevice)
            say(S("MSG0019"), DvHost::Kind::Warning);
        // Search, timers and group are shut down first; a running section is ended as failed at
        // the very end.
        m_search.cancel();
        m_timeCode->stop();
        m_vcrPlay->stop();
        m_markInWait->stop();
        m_afterSearch->stop();
        if (auto *search = control<QAbstractButton>("SB_VCRsearch"))
            search->setChecked(false);
        if (QWidget *image = control("Image_Search"))
            image->hide();
        setLedColour(kIdle);
        if (auto *caption = control<QLabel>("Label_RTimeCode"))
            caption->setStyleSheet(S("color: %1;").arg(kIdle.name()));
        setDvControlsEnabled(false);
        if (QWidget *group = control("GroupBox1"))
            group->hide();
        if (m_sectionRunning)
            endSection(false);
        return;
    }
    if (m_engine.DeviceType() < 2) {
        // Only a camcorder lights the time code.
        setLedColour(kIdle);
        if (auto *caption = control<QLabel>("Label_RTimeCode"))
            caption->setStyleSheet(S("color: %1;").arg(kIdle.name()));
        return;
    }
    setDvControlsEnabled(true);
    if (QWidget *group = control("GroupBox1"))
        group->show();
    setLedColour(kActive);
    if (auto *caption = control<QLabel>("Label_RTimeCode"))
        caption->setStyleSheet(S("color: %1;").arg(kActive.name()));
    // One read right away fills the LED before polling starts.
    Timer_TimeCodeTimer();
    const int state = m_engine.VCRSetMode(DvDeck::ReadState);
    // Polling runs unless the deck is stopped. A playing deck shows the pause glyph and a paused
    // one the play glyph.
    if (state != DvDeck::Stopped)
        m_timeCode->start();
    if (state == DvDeck::Playing)
        showPlayGlyph(false);
    else if (state == DvDeck::Paused)
        showPlayGlyph(true);
}

// ---- transport and time code ------------------------------------------------

void DvForm::SB_VCRplayClick()
{
    // When this is called directly, sender() is null or not a button, and transport then does
    // nothing.
    transport(qobject_cast<QAbstractButton *>(sender()));
}

void DvForm::transport(QAbstractButton *pressed)
{
    if (!pressed)
        return;
    m_vcrPlay->stop();
    // A latched Find is released and its search cancelled, so the search cannot drive the tape
    // against the new command.
    if (auto *search = control<QAbstractButton>("SB_VCRsearch"); search && search->isChecked()) {
        search->setChecked(false);
        m_search.cancel();
    }
    if (QWidget *image = control("Image_Search"))
        image->hide();
    setLedColour(kActive);
    // No device or no tape stops here with a warning, after the LED has already turned active.
    const int state = m_engine.VCRSetMode(DvDeck::ReadState);
    if (state == DvDeck::NoDevice) {
        say(S("MSG0019"), DvHost::Kind::Warning);
        return;
    }
    if (state == DvDeck::NoTape) {
        say(S("MSG0045"), DvHost::Kind::Warning);
        return;
    }
    const int mode = pressed->property("tag").toInt();
    if (pressed->objectName() == QLatin1String("SB_VCRplay")) {
        // Play toggles: pressing it while playing pauses and shows the play glyph; otherwise it
        // plays and shows the pause glyph.
        const bool pause = state == DvDeck::Playing;
        m_engine.VCRSetMode(pause ? DvDeck::Pause : DvDeck::Play);
        showPlayGlyph(pause);
    } else {
        m_engine.VCRSetMode(mode);
        showPlayGlyph(true);
    }
    // Time-code polling stops for the stop mode and runs for every other mode.
    if (mode == DvDeck::Stop)
        m_timeCode->stop();
    else
        m_timeCode->start();
}

void DvForm::Timer_TimeCodeTimer()
{
    // Without a connection, the LED and m_currentNumber keep their last values.
    if (!m_engine.Connected())
        return;
    const quint32 bcd = m_engine.GetTimecode();
    if (auto *led = control<QLabel>("LED_TimeCode"))
        led->setText(dvtimecode::text(bcd));
    m_currentNumber = dvtimecode::number(bcd);
}

int DvForm::currentNumber()
{
    // Reads the deck now instead of using the value from the last timer tick.
    Timer_TimeCodeTimer();
    return m_currentNumber;
}

// ---- edits ------------------------------------------------------------------------

void DvForm::Edit_MMExit()
{
    if (auto *e = control<QLineEdit>("Edit_MM"))
        e->setText(tapetimecode::leaveMinuteOrSecond(e->text()));
}

void DvForm::Edit_SSExit()
{
    if (auto *e = control<QLineEdit>("Edit_SS"))
        e->setText(tapetimecode::leaveMinuteOrSecond(e->text()));
}

void DvForm::Edit_FFExit()
{
    if (auto *e = control<QLineEdit>("Edit_FF"))
        e->setText(tapetimecode::leaveFrame(e->text()));
}
