// Recording, the length display, splitting, and what happens when the engine
// ends a capture by itself.
#include "capture/CaptureNames.h"
#include "capture/Thumbnail.h"
#include "capture/VideoRecordBook.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/ui/RecorderForm.h"
#include "database/TextForms.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

namespace {

// Short alias for QStringLiteral, used for the message keys and texts in this file.
#define S QStringLiteral

// A file that ended in a split is still being closed by the engine; its size
// is read again once it is complete.
constexpr int kSplitSizeRecheckMs = 3000;

// Formats the start time for the start-time display in month/day/year order, using the system's
// date separator and ':' between hours, minutes and seconds.
QString displayStart(const QDateTime &when)
{
    return TextForms::formatDateTime(
        when, S("MM/DD/YYYY HH:MM:SS"), TextForms::systemDateSeparator(), QLatin1Char(':'));
}

} // namespace

// Returns the text on the length display, or an empty string if that label is missing; this text
// is the length stored with a finished record.
QString RecorderForm::lengthText() const
{
    auto *led = control<QLabel>("LED_RLength");
    return led ? led->text() : QString();
}

QImage RecorderForm::clipboardFrame() const
{
    return QGuiApplication::clipboard()->image();
}

// The button's checked state picks the action, so callers set it before calling: checked starts a
// file (or splits when the engine is already capturing), unchecked stops.
void RecorderForm::SB_vrStartClick()
{
    auto *rec = control<QAbstractButton>("SB_vrStart");
    if (rec->isChecked())
        startOrSplit();
    else
        stopRecording();
}

// The old length, start time and start text are read before the display is reset, so a split can
// close the old record with its real length and a failed split can put the old start back.
void RecorderForm::startOrSplit()
{
    m_host.bringRecorderToFront();
    const QString previousLength = lengthText();
    const bool splitting = m_engine.IsCapturing();
    const QDateTime previousStart = m_startTime;
    auto *startLed = control<QLabel>("LED_RStartTime");
    const QString previousStartText = startLed ? startLed->text() : QString();

    m_startTime = now();
    if (startLed)
        startLed->setText(displayStart(m_startTime));
    if (auto *led = control<QLabel>("LED_RLength"))
        led->setText(TextForms::FormatTimeMS(0));
    setLengthColour(Qt::red);
    // An already expired deadline makes the first tick update the display at once; lengthTick then
    // stretches the 10 ms interval.
    m_lengthDue = QDeadlineTimer(0);
    m_timerR->start(10);
    if (!startNewFile(previousLength)) {
        if (splitting) {
            // The running file goes on.
            m_startTime = previousStart;
            if (startLed)
                startLed->setText(previousStartText);
            return;
        }
        // Nothing was started: back to idle at once.
        releaseRecording();
        return;
    }
    m_host.showVideoLibrary();
}

// Builds the new file's names from the start time. When the engine is already capturing, only the
// engine's file name is switched and the ending record is closed; otherwise capture is started.
// Returns false when nothing new is recording.
bool RecorderForm::startNewFile(const QString &previousLength)
{
    auto *wmv = control<QAbstractButton>("CB_wmv");
    const CaptureNames names
        = CaptureNames::recording(m_host.videoFolder(), m_startTime, wmv && wmv->isChecked());
    if (!names.makeDayFolder()) {
        say(S("MSG0031"), RecorderHost::Kind::Error);
        return false;
    }
    // Read before SetCapFilename, because that call must not change whether this is a split.
    const bool splitting = m_engine.IsCapturing();
    const QString endingId = m_currentId;
    m_engine.SetCapFilename(names.file);
    if (splitting) {
        // If the engine did not take the new name, the old file is still being written, so the
        // split is refused and the old record stays open.
        if (m_engine.CapFilename() != names.file) {
            sayText(m_engine.LastError(), RecorderHost::Kind::Error);
            return false;
        }
        // The ending record is finished at once and again after kSplitSizeRecheckMs, when the
        // engine has finished closing the file.
        finishRecord(endingId, previousLength);
        QTimer::singleShot(kSplitSizeRecheckMs, this,
            [this, endingId, previousLength] { finishRecord(endingId, previousLength); });
    }
    m_currentId = VideoRecordBook::idFor(names.stamp);
    for (const char *n : { "LCBox_VideoDevice", "LCBox_AudioDevice" })
        if (QWidget *w = control(n))
            w->setEnabled(false);
    appendRecord(m_engine.CapFilename());
    // During a split the running capture already writes to the new name, so StartCapture is not
    // called.
    if (m_engine.IsCapturing())
        return true;
    if (m_engine.StartCapture()) {
        if (QWidget *broadcast = control("SB_vrBroadcast"))
            broadcast->setEnabled(false);
        return true;
    }
    say(S("MSG0032"), RecorderHost::Kind::Error);
    // The record added for the file that never started goes again.
    finishRecord(m_currentId, lengthText());
    return false;
}

// The thumbnail comes from a frame the engine copies to the clipboard. If CopyFrame fails, an
// empty image is scaled. The size is the library grid's size, or Thumbnail::kLibrarySize when
// there is no grid.
void RecorderForm::appendRecord(const QString &file)
{
    QImage frame;
    if (m_engine.CopyFrame())
        frame = clipboardFrame();
    QWidget *grid = control("DBImage_V");
    const QImage thumbnail
        = Thumbnail::scaled(frame, grid ? grid->size() : Thumbnail::kLibrarySize);
    if (auto *view = control<QLabel>("ImageEnView_RCap")) {
        view->setPixmap(QPixmap::fromImage(thumbnail));
        view->show();
    }
    Cursor *library = m_host.videoLibrary();
    VideoRecordBook::Start start;
    start.id = m_currentId;
    start.file = file;
    start.width = m_engine.VideoWidth();
    start.height = m_engine.VideoHeight();
    start.started = m_startTime;
    start.thumbnail = thumbnail;
    if (!library || !VideoRecordBook::append(*library, start))
        sayText(S("The video library could not store the recording \"%1\".").arg(file),
            RecorderHost::Kind::Error);
}

// Does nothing while the catalogue is closed or when no record id exists yet, for example before
// the first recording.
void RecorderForm::finishRecord(const QString &id, const QString &length)
{
    Cursor *scratch = m_host.scratch();
    Cursor *library = m_host.videoLibrary();
    if (!scratch || !library || id.isEmpty())
        return;
    VideoRecordBook::finish(*scratch, *library, id, length);
}

// Returns the controls to idle. The length colour depends on whether the device is still
// connected. Broadcast is enabled again only while connected and when its fw_unbuilt property is
// not set.
void RecorderForm::releaseRecording()
{
    if (auto *rec = control<QAbstractButton>("SB_vrStart"))
        rec->setChecked(false);
    if (auto *pause = control<QAbstractButton>("SB_vrPause"))
        pause->setChecked(false);
    m_timerR->stop();
    setLengthColour(m_engine.Connected() ? kActiveColour : kIdleColour);
    for (const char *n : { "LCBox_VideoDevice", "LCBox_AudioDevice" })
        if (QWidget *w = control(n))
            w->setEnabled(true);
    m_motion->setInterval(1000);
    if (QWidget *broadcast = control("SB_vrBroadcast");
        broadcast && m_engine.Connected() && !broadcast->property("fw_unbuilt").toBool())
        broadcast->setEnabled(true);
}

// A final display update, made while REC is still checked, brings the length up to the moment of
// stopping before it is read.
void RecorderForm::stopRecording()
{
    if (m_timerR->isActive())
        Timer_RTimer();
    const QString length = lengthText();
    // The file is complete only once the engine has stopped; its size is
    // read after that.
    m_engine.StopCapture();
    finishRecord(m_currentId, length);
    releaseRecording();
}

void RecorderForm::SB_vrPauseClick()
{
    if (control<QAbstractButton>("SB_vrPause")->isChecked())
        m_engine.PauseCapture();
    else
        m_engine.ResumeCapture();
}

// Updates only while REC is checked and not paused. The next due time is set to the next whole
// second: at 2350 ms the display shows 2 s and is due again in 650 ms.
void RecorderForm::Timer_RTimer()
{
    auto *rec = control<QAbstractButton>("SB_vrStart");
    auto *pause = control<QAbstractButton>("SB_vrPause");
    auto *led = control<QLabel>("LED_RLength");
    if (!rec || !rec->isChecked() || (pause && pause->isChecked()) || !led)
        return;
    const qint64 ms = qMax<qint64>(0, m_startTime.msecsTo(now()));
    led->setText(TextForms::FormatTimeMS(ms));
    m_lengthDue = QDeadlineTimer(1000 - ms % 1000);
}

// While the update is skipped, for example during a pause, the deadline stays expired and the tick
// runs every 10 ms. With 650 ms left the interval becomes 650.
void RecorderForm::lengthTick()
{
    if (m_lengthDue.hasExpired())
        Timer_RTimer();
    // The display shows whole seconds: while it runs, the timer sleeps until
    // the next one is due instead of waking the program every 10 ms.
    m_timerR->setInterval(int(std::clamp<qint64>(m_lengthDue.remainingTime(), 10, 1000)));
}

// Runs only while recording. A lost connection is restored first; REC stays checked, so the click
// handler splits a running capture or starts a new file.
void RecorderForm::T_VideoSplitTimer()
{
    auto *rec = control<QAbstractButton>("SB_vrStart");
    if (!rec || !rec->isChecked())
        return;
    if (!m_engine.Connected()) {
        auto *connectButton = control<QAbstractButton>("SB_vrConnect");
        connectButton->setChecked(true);
        SB_vrConnectClick();
    }
    rec->setChecked(true);
    SB_vrStartClick();
}

// Ignored when REC is already up, since the stop then came from the form itself. A time limit ends
// quietly. A lost device also switches the connection off. Every reason other than the time limit
// is reported with the engine's last error.
void RecorderForm::VCX_RecCaptureEnded(int reason)
{
    auto *rec = control<QAbstractButton>("SB_vrStart");
    if (!rec || !rec->isChecked())
        return;
    // The file ends here: REC comes up and the record gets what was written.
    Timer_RTimer();
    rec->setChecked(false);
    SB_vrStartClick();
    if (reason == CaptureEngine::TimeLimitReached)
        return;
    if (reason == CaptureEngine::DeviceLost) {
        if (auto *connectButton = control<QAbstractButton>("SB_vrConnect");
            connectButton && connectButton->isChecked()) {
            connectButton->setChecked(false);
            SB_vrConnectClick();
        }
    }
    sayText(S("The recording stopped: %1\nWhat was recorded until then is kept in the video "
              "library.")
                .arg(m_engine.LastError()),
        RecorderHost::Kind::Error);
}
