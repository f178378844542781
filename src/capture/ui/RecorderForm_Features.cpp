// Overlays, motion detection, frame capture and remote commands.
#include "capture/FrameCapture.h"
#include "capture/MotionCycle.h"
#include "capture/OverlaySettings.h"
#include "capture/RemoteCommand.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/ui/RecorderForm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSlider>
#include <QTimer>

namespace {

#define S QStringLiteral

QString textOf(const RecorderForm &f, const char *name)
{
    // One lookup, remembered, whichever kind of control holds the text.
    QWidget *w = f.control<QWidget>(name);
    // A missing control, or one that is neither a line edit nor a combo box, gives an empty string
    // rather than a failure.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    return {};
}

bool checked(const RecorderForm &f, const char *name)
{
    auto *b = f.control<QAbstractButton>(name);
    // A missing button counts as unchecked.
    return b && b->isChecked();
}

} // namespace

// ---- overlays -------------------------------------------------------------------

bool RecorderForm::overlayCall(const QString &text)
{
    QString bad;
    // Parses the position, font, size and colour fields together with the text. On a field it
    // cannot read, it returns nothing and puts the offending text in bad for the message.
    const auto s = OverlaySettings::from(text, textOf(*this, "LMEdit_OTx"),
        textOf(*this, "LMEdit_OTy"), textOf(*this, "LCBox_Font"), textOf(*this, "LCBox_Size"),
        textOf(*this, "LCBox_Color"), &bad);
    if (!s) {
        sayText(S("'%1' is not a valid integer value").arg(bad), RecorderHost::Kind::Error);
        return false;
    }
    // The time stamp and the free text both go through this call with the same first argument, 0,
    // so one replaces the other on screen.
    return m_engine.SetTextOverlay(0, s->text, s->x, s->y, s->font, s->size, s->colour, -1);
}

void RecorderForm::CB_TimeStampClick()
{
    // Turning the stamp on switches the text overlay off through its own handler. Clearing the
    // last stamp and the deadline then makes the call below draw a stamp at once, instead of
    // waiting for the next second or a changed value.
    if (checked(*this, "CB_TimeStamp")) {
        if (auto *text = control<QAbstractButton>("CB_TextOverlay")) {
            text->setChecked(false);
            CB_TextOverlayClick();
        }
        m_lastStamp.clear();
        m_stampDue = QDeadlineTimer(0);
        VCX_RecNewFrame();
        return;
    }
    const OverlaySettings r = OverlaySettings::removal();
    m_engine.SetTextOverlay(0, QString(), r.x, r.y, r.font, r.size, r.colour, -1);
}

void RecorderForm::CB_TextOverlayClick()
{
    const bool on = checked(*this, "CB_TextOverlay");
    for (const char *n : { "L_Overlay", "LMEdit_OverlayTxt" })
        if (QWidget *w = control(n))
            w->setEnabled(on);
    if (on) {
        if (auto *stamp = control<QAbstractButton>("CB_TimeStamp"))
            stamp->setChecked(false);
        overlayCall(textOf(*this, "LMEdit_OverlayTxt"));
    } else {
        overlayCall(QString());
    }
}

void RecorderForm::VCX_RecNewFrame()
{
    // Runs for every frame the engine reports, so almost every call returns here. The clock is
    // read only after the once-a-second deadline has passed.
    if (!checked(*this, "CB_TimeStamp") || !m_stampDue.hasExpired())
        return;
    // Once a second is enough for a text that shows seconds.
    const QDateTime at = now();
    // Sets the deadline to the start of the next second. At 12:00:05.300 it is 1000 - 300 = 700 ms
    // away, so the stamp changes close to when the shown second does.
    m_stampDue = QDeadlineTimer(1000 - at.time().msec());
    const QString stamp = OverlaySettings::timeStamp(at);
    // If the clock is read twice within the same second, the identical text is not sent to the
    // engine again.
    if (stamp == m_lastStamp)
        return;
    m_lastStamp = stamp;
    // If the overlay fields cannot be parsed, the stamp is switched off, so the error is reported
    // once rather than every second.
    if (!overlayCall(stamp))
        control<QAbstractButton>("CB_TimeStamp")->setChecked(false);
}

void RecorderForm::LCBox_SizeExit()
{
    if (auto *size = control<QComboBox>("LCBox_Size"))
        size->setEditText(OverlaySettings::checkedSize(size->currentText()));
}

// ---- motion detection -------------------------------------------------------------

void RecorderForm::CB_MotionDetectClick()
{
    const bool on = checked(*this, "CB_MotionDetect");
    if (on) {
        // Each start restores the watch interval, because Timer_MotionTimer changes it around a
        // motion-triggered recording.
        m_motion->setInterval(MotionCycle::kWatchIntervalMs);
        m_motion->start();
    } else {
        m_motion->stop();
        // Clears the alarm so the indicator does not stay red once detection is off.
        setIntrusion(false);
    }
    for (const char *n : { "L_MotionSens", "LMEdit_MotionSens", "TBar_Motion", "L_MotionAction",
             "RB_CapFrame", "RB_RecVideo", "RB_DoNo" })
        if (QWidget *w = control(n))
            w->setEnabled(on);
}

void RecorderForm::TBar_MotionChange()
{
    if (auto *e = control<QLineEdit>("LMEdit_MotionSens"))
        e->setText(QString::number(control<QSlider>("TBar_Motion")->value()));
}

void RecorderForm::LMEdit_MotionSensExit()
{
    auto *e = control<QLineEdit>("LMEdit_MotionSens");
    bool ok = false;
    int value = e->text().trimmed().toInt(&ok);
    if (!ok) {
        sayText(S("'%1' is not a valid integer value").arg(e->text()), RecorderHost::Kind::Error);
        return;
    }
    // Only the upper bound is applied here. An entry of 250 becomes 100 in both the edit and the
    // slider.
    if (value > 100) {
        value = 100;
        e->setText(S("100"));
    }
    control<QSlider>("TBar_Motion")->setValue(value);
}

void RecorderForm::setIntrusion(bool alarm)
{
    if (auto *l = control<QLabel>("Label_RIntrusion")) {
        const QColor c = alarm ? QColor(Qt::red) : kIdleColour;
        l->setStyleSheet(S("background: %1; color: black;").arg(c.name()));
        // Keeps the colour as a property alongside the style sheet, so it can be read back without
        // parsing the sheet.
        l->setProperty("fw_background", c);
    }
}

void RecorderForm::Timer_MotionTimer()
{
    // The radio buttons pick the action, and with neither checked it stays DoNothing.
    MotionCycle::Action action = MotionCycle::Action::DoNothing;
    if (checked(*this, "RB_CapFrame"))
        action = MotionCycle::Action::CaptureFrame;
    else if (checked(*this, "RB_RecVideo"))
        action = MotionCycle::Action::RecordVideo;
    auto *slider = control<QSlider>("TBar_Motion");
    // MotionCycle::check decides from the engine's motion reading, the slider's sensitivity (0
    // when the slider is missing), the chosen action and whether a capture already runs. The step
    // it returns says what to do and which interval to use next.
    const MotionCycle::Step step = MotionCycle::check(
        m_engine.DetectMotion(), slider ? slider->value() : 0, action, m_engine.IsCapturing());
    setIntrusion(step.motion);
    if (step.captureFrame && m_engine.Connected())
        SB_vrCapFrameClick();
    auto *rec = control<QAbstractButton>("SB_vrStart");
    // Recording is driven through the REC button's own handler, with the button set first as a
    // user press would leave it. The new interval is set before a start and after a stop.
    if (step.startRecording && rec && m_engine.Connected()) {
        m_motion->setInterval(step.intervalMs);
        rec->setChecked(true);
        SB_vrStartClick();
    } else if (step.stopRecording && rec) {
        rec->setChecked(false);
        SB_vrStartClick();
        m_motion->setInterval(step.intervalMs);
    }
}

// ---- frame capture ------------------------------------------------------------------

void RecorderForm::SB_vrCap2memClick()
{
    // Both capture buttons first have the engine copy the current frame. A failure reports the
    // engine's last error.
    if (!m_engine.CopyFrame())
        sayText(m_engine.LastError(), RecorderHost::Kind::Error);
}

void RecorderForm::SB_vrCapFrameClick()
{
    if (!m_engine.CopyFrame()) {
        sayText(m_engine.LastError(), RecorderHost::Kind::Error);
        return;
    }
    StoreCapturedFrame(control<QLabel>("ImageEnView_RCap"));
}

bool RecorderForm::StoreCapturedFrame(QLabel *view)
{
    const QImage frame = clipboardFrame();
    Cursor *library = m_host.pictureLibrary();
    if (!library) {
        sayText(S("The picture library is not open."), RecorderHost::Kind::Error);
        return false;
    }
    // The capture shares the form's clock, so its times follow the same source as the recorder's
    // names and stamps. The thumbnail takes the image grid's size when that control exists.
    FrameCapture capture(*library);
    capture.setClock(m_clock);
    if (QWidget *grid = control("DBImage_I"))
        capture.setThumbnailSize(grid->size());
    const QString played = QFileInfo(m_host.lastPlayerFile()).fileName();
    const QString description = m_host.message(S("MSG0103")) + played + S("'");
    m_host.showImageLibrary();
    const FrameCapture::Result r = capture.store(frame, description, m_host.pictureFolder());
    // An error may come back as a message key or as ready text, and each is reported its own way.
    // Either one stops before the thumbnail is shown.
    if (!r.errorKey.isEmpty()) {
        say(r.errorKey, RecorderHost::Kind::Error);
        return false;
    }
    if (!r.errorText.isEmpty()) {
        sayText(r.errorText, RecorderHost::Kind::Error);
        return false;
    }
    if (view) {
        view->setPixmap(QPixmap::fromImage(r.thumbnail));
        view->show();
    }
    return true;
}

// ---- remote commands ------------------------------------------------------------------

QByteArray RecorderForm::remoteCommand(const QByteArray &line)
{
    QStringList messages;
    // The pointer is set only while runRemote runs and is cleared before messages goes out of
    // scope. Anything added to the list meanwhile turns the answer into a single ERROR line.
    m_remoteMessages = &messages;
    QByteArray answer = runRemote(int(RemoteCommand::parse(line)));
    m_remoteMessages = nullptr;
    if (!messages.isEmpty())
        answer = "ERROR " + messages.join(QLatin1Char(' ')).simplified().toUtf8();
    return answer;
}

// An empty answer means the press went through, while a missing or disabled button yields the
// refusal line. It only sets the checked state, and the caller runs the handler.
QByteArray RecorderForm::pressFor(const char *name, bool down)
{
    auto *b = control<QAbstractButton>(name);
    if (!b || !b->isEnabled())
        return "ERROR " + QByteArray(name) + " is not available now";
    b->setChecked(down);
    return {};
}

QByteArray RecorderForm::runRemote(int command)
{
    using K = RemoteCommand::Kind;
    // Read once before the switch, so Rec, Stop and Split judge by the REC button's state, not the
    // engine's.
    const bool recording = checked(*this, "SB_vrStart");
    QByteArray refused;
    switch (K(command)) {
    case K::Connect:
        if (checked(*this, "SB_vrConnect"))
            return "OK already connected";
        if (!(refused = pressFor("SB_vrConnect", true)).isEmpty())
            return refused;
        SB_vrConnectClick();
        // The engine is asked after the handler runs, since a pressed button alone does not mean
        // the device connected.
        return m_engine.Connected() ? "OK connected" : "ERROR not connected";
    case K::Disconnect:
        if (!checked(*this, "SB_vrConnect"))
            return "OK not connected";
        pressFor("SB_vrConnect", false);
        SB_vrConnectClick();
        return "OK disconnected";
    case K::Rec:
        if (recording)
            return "ERROR already recording";
        if (!(refused = pressFor("SB_vrStart", true)).isEmpty())
            return refused;
        SB_vrStartClick();
        return m_engine.IsCapturing() ? "OK recording " + m_engine.CapFilename().toUtf8()
                                      : "ERROR not recording";
    case K::Stop:
        if (!recording)
            return "OK not recording";
        pressFor("SB_vrStart", false);
        SB_vrStartClick();
        return "OK stopped";
    case K::Split:
        if (!recording)
            return "ERROR not recording";
        // Split runs the REC handler without changing the button, which stays pressed.
        SB_vrStartClick();
        return "OK recording " + m_engine.CapFilename().toUtf8();
    case K::CaptureFrame:
        // With false, pressFor only checks that the capture button exists and is enabled.
        if (!(refused = pressFor("SB_vrCapFrame", false)).isEmpty())
            return refused;
        SB_vrCapFrameClick();
        return "OK frame stored";
    case K::Status: {
        RemoteCommand::Status s;
        s.connected = m_engine.Connected();
        s.recording = m_engine.IsCapturing();
        s.file = s.recording ? m_engine.CapFilename() : QString();
        // Runs one length tick first, so the length text read next is current.
        Timer_RTimer();
        s.length = lengthText();
        return RemoteCommand::statusAnswer(s);
    }
    case K::Quit:
        if (m_engine.IsCapturing())
            return "ERROR " + m_host.message(S("MSG0046")).toUtf8();
        // Quits on a later turn of the event loop, so this answer is returned first.
        QTimer::singleShot(0, this, [this] { m_host.quit(); });
        return "OK quitting";
    // Schedule and Unknown both fall through to the line listing the accepted words.
    case K::Schedule: // answered by the scheduler
    case K::Unknown:
        break;
    }
    return "ERROR unknown command; use one of: " + RemoteCommand::words().toUtf8();
}
