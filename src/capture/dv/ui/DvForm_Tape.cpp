// Search, marks, filing a marked section, capturing it, the mark-out stop,
// and playing a tape item from the library.
#include "capture/Thumbnail.h"
#include "capture/dv/TapeRecordBook.h"
#include "capture/dv/TapeTimecode.h"
#include "capture/dv/ui/DvForm.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/engine/DvDeck.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

namespace {

// S is shorthand for QStringLiteral, used below for message keys and fixed texts.
#define S QStringLiteral

// After a search reaches the mark in, the deck waits this long before capture starts, and
// kTapePlayDelayMs before plain playback starts.
constexpr int kCapturePlayDelayMs = 1000;
constexpr int kTapePlayDelayMs = 2000;
constexpr int kMarkInPictureWaitMs = 4000;

// A missing edit gives an empty string, which tapetimecode::target then receives like an empty
// field.
QString editText(const DvForm &form, const char *name)
{
    auto *e = form.control<QLineEdit>(name);
    return e ? e->text() : QString();
}

} // namespace

// setMark stores the frame number in the button's "tag" property. A missing button or an unset
// mark reads as 0, so with neither mark set the check "in >= out" (0 >= 0) refuses add and
// capture.
int DvForm::markNumber(const char *button) const
{
    auto *b = control<QAbstractButton>(button);
    return b ? b->property("tag").toInt() : 0;
}

// The tooltip that setMark writes is the text filed in the library as the section's in or out
// label.
QString DvForm::markHint(const char *button) const
{
    auto *b = control<QAbstractButton>(button);
    return b ? b->toolTip() : QString();
}

void DvForm::setMark(const char *button, int number, const QString &hint)
{
    if (auto *b = control<QAbstractButton>(button)) {
        b->setProperty("tag", number);
        b->setToolTip(hint);
    }
}

// ---- search -------------------------------------------------------------------------

void DvForm::SB_VCRsearchClick()
{
    // The button toggles. Unchecking it while a search runs cancels the search.
    auto *button = control<QAbstractButton>("SB_VCRsearch");
    if (!button->isChecked()) {
        m_search.cancel(); // the user interrupts: the tape stays where it is
        return;
    }
    const int state = m_engine.VCRSetMode(DvDeck::ReadState);
    if (state == DvDeck::NoDevice || state == DvDeck::NoTape) {
        say(state == DvDeck::NoDevice ? S("MSG0019") : S("MSG0060"), DvHost::Kind::Warning);
        button->setChecked(false);
        // A capture or tape play that started this search through pressAndRun ends here with
        // sectionEnded(false).
        if (m_sectionRunning)
            endSection(false);
        return;
    }
    m_timeCode->start();
    const int target = tapetimecode::target(editText(*this, "Edit_HH"), editText(*this, "Edit_MM"),
        editText(*this, "Edit_SS"), editText(*this, "Edit_FF"));
    // A negative target is reported as not found, and the tape is not moved.
    if (target < 0) {
        searchFinished(TapeSearch::Outcome::NotFound);
        return;
    }
    m_search.start(target);
}

void DvForm::searchIdle()
{
    if (auto *button = control<QAbstractButton>("SB_VCRsearch"))
        button->setChecked(false);
    if (QWidget *image = control("Image_Search"))
        image->hide();
    if (m_engine.Connected())
        setLedColour(QColor(255, 128, 0));
}

void DvForm::searchFinished(TapeSearch::Outcome outcome)
{
    using Outcome = TapeSearch::Outcome;
    // With AlreadyThere the tape never moved, so the timecode timer started by the click is
    // stopped. Other outcomes leave it running.
    if (outcome == Outcome::AlreadyThere)
        m_timeCode->stop();
    searchIdle();
    // One immediate timecode refresh, so the LED shows where the search left the tape.
    Timer_TimeCodeTimer();
    if (outcome == Outcome::Found || outcome == Outcome::AlreadyThere) {
        if (m_next == Next::Capture) {
            // Clearing earlier connections means the timeout runs only this follow-up. Otherwise a
            // tape play after a capture would also start the capture slot.
            m_afterSearch->disconnect();
            connect(m_afterSearch, &QTimer::timeout, this, &DvForm::startCapturePlay);
            m_afterSearch->start(kCapturePlayDelayMs);
        } else if (m_next == Next::TapePlay) {
            m_afterSearch->disconnect();
            connect(m_afterSearch, &QTimer::timeout, this, &DvForm::startTapePlay);
            // When broadcasting, the broadcast button is pressed first, and play starts on the
            // next event-loop turn (0 ms) instead of after 2000 ms.
            if (m_broadcasting) {
                pressAndRun("SB_vrBroadcast", true);
                m_afterSearch->start(0);
            } else {
                m_afterSearch->start(kTapePlayDelayMs);
            }
        }
        // A successful search keeps the section running. It ends later in Timer_VCRPlayTimer, or
        // in startCapturePlay if recording fails.
        return;
    }
    if (outcome == Outcome::NotFound)
        say(S("MSG1701"), DvHost::Kind::Warning);
    else if (outcome == Outcome::NoDevice)
        say(S("MSG0019"), DvHost::Kind::Warning);
    else if (outcome == Outcome::NoTape)
        say(S("MSG0060"), DvHost::Kind::Warning);
    // Any failed search ends a pending section unsuccessfully.
    if (m_sectionRunning)
        endSection(false);
}

// ---- marks ----------------------------------------------------------------------------

void DvForm::SB_VCRminClick()
{
    const int state = m_engine.VCRSetMode(DvDeck::ReadState);
    if (state == DvDeck::NoDevice || state == DvDeck::NoTape) {
        say(state == DvDeck::NoDevice ? S("MSG0019") : S("MSG0045"), DvHost::Kind::Warning);
        return;
    }
    // The hint reads like "<MSG0081 text><LED timecode>]", and the same text is filed by
    // SB_VCRaddClick.
    const int number = currentNumber();
    auto *led = control<QLabel>("LED_TimeCode");
    setMark("SB_VCRmin", number,
        m_host.message(S("MSG0081")) + (led ? led->text() : QString()) + S("]"));
    // finishMarkIn runs at once only when the deck is paused or playing. Otherwise play starts and
    // m_markInWait is started for kMarkInPictureWaitMs.
    if (state != DvDeck::Paused && state != DvDeck::Playing) {
        // A picture of the tape arrives only once it plays.
        m_engine.VCRSetMode(DvDeck::Play);
        m_timeCode->start();
        m_markInWait->start(kMarkInPictureWaitMs);
        return;
    }
    finishMarkIn();
}

// The picture comes from CopyFrame through the clipboard. It is scaled to the DBImage_V size, or
// to Thumbnail::kLibrarySize when that control is missing. When there is no frame, a black image
// of that size is used. The Image_Search pixmap is drawn at (3,3), and the result is kept for
// SB_VCRaddClick.
void DvForm::finishMarkIn()
{
    QImage frame;
    if (m_engine.CopyFrame())
        frame = QGuiApplication::clipboard()->image();
    QWidget *grid = control("DBImage_V");
    QImage thumbnail = Thumbnail::scaled(frame, grid ? grid->size() : Thumbnail::kLibrarySize);
    if (thumbnail.isNull()) {
        thumbnail = QImage(grid ? grid->size() : Thumbnail::kLibrarySize, QImage::Format_RGB32);
        thumbnail.fill(Qt::black);
    }
    if (auto *mark = control<QLabel>("Image_Search")) {
        QPainter p(&thumbnail);
        p.drawPixmap(3, 3, mark->pixmap());
    }
    m_markInThumbnail = thumbnail;
    if (auto *view = control<QLabel>("ImageEnView_RCap")) {
        view->setPixmap(QPixmap::fromImage(thumbnail));
        view->show();
    }
}

// Unlike the mark in, this does not query the deck; it records the current number and timecode as
// they stand.
void DvForm::SB_VCRmoutClick()
{
    const int number = currentNumber();
    auto *led = control<QLabel>("LED_TimeCode");
    setMark("SB_VCRmout", number,
        m_host.message(S("MSG0080")) + (led ? led->text() : QString()) + S("]"));
}

// ---- add and capture -------------------------------------------------------------

void DvForm::SB_VCRaddClick()
{
    // The mark in must come strictly before the mark out. For example, in 500 and out 500 is
    // refused.
    if (markNumber("SB_VCRmin") >= markNumber("SB_VCRmout")) {
        say(S("MSG0027"), DvHost::Kind::Error);
        return;
    }
    // The prompt starts with the last title. Cancelling files nothing and leaves m_tapeTitle
    // unchanged.
    QString title = m_tapeTitle;
    if (!m_host.askText(m_host.message(S("MSG0061")), m_host.message(S("MSG0062")), &title))
        return;
    title = title.trimmed();
    // A blank title is filed as "Untitled", which also becomes the next prompt's default.
    m_tapeTitle = title.isEmpty() ? S("Untitled") : title;
    m_host.showVideoLibrary();
    QImage thumbnail = m_markInThumbnail;
    if (auto *view = control<QLabel>("ImageEnView_RCap"); thumbnail.isNull() && view)
        thumbnail = view->pixmap().toImage();
    Cursor *library = m_host.videoLibrary();
    // A null library, which the host returns while the catalogue is closed, is reported the same
    // way as a failed append.
    if (!library
        || !taperecordbook::append(*library, markHint("SB_VCRmin"), markHint("SB_VCRmout"),
            m_tapeTitle, m_host.now(), thumbnail))
        say(S("MSG1702"), DvHost::Kind::Error);
}

void DvForm::SB_VCRcaptureClick()
{
    if (markNumber("SB_VCRmin") >= markNumber("SB_VCRmout")) {
        say(S("MSG0027"), DvHost::Kind::Error);
        return;
    }
    const int state = m_engine.VCRSetMode(DvDeck::ReadState);
    if (state == DvDeck::NoDevice || state == DvDeck::NoTape) {
        say(state == DvDeck::NoDevice ? S("MSG0019") : S("MSG0063"), DvHost::Kind::Error);
        return;
    }
    // A second capture is refused while the recorder is still running.
    if (m_engine.IsCapturing()) {
        say(S("MSG0022"), DvHost::Kind::Warning);
        return;
    }
    // m_next and m_sectionRunning are set before the search button is pressed, so searchFinished
    // knows to schedule startCapturePlay.
    m_next = Next::Capture;
    m_sectionRunning = true;
    pressAndRun("SB_VCRsearch", true);
}

// The section may have ended during the delay after the search, for example through endSection
// from a failed check.
void DvForm::startCapturePlay()
{
    if (!m_sectionRunning)
        return;
    transport(control<QAbstractButton>("SB_VCRplay"));
    m_vcrPlay->start();
    pressAndRun("SB_vrStart", true);
    // When the recorder did not start, the tape is stopped and the section ends unsuccessfully.
    if (!m_engine.IsCapturing()) { // the recorder said why
        transport(control<QAbstractButton>("SB_VCRstop"));
        endSection(false);
    }
}

// This follows the same search-then-act path as a capture, but searchFinished schedules
// startTapePlay instead.
void DvForm::playTapeSection(bool broadcasting)
{
    m_next = Next::TapePlay;
    m_broadcasting = broadcasting;
    m_sectionRunning = true;
    pressAndRun("SB_VCRsearch", true);
}

void DvForm::startTapePlay()
{
    if (!m_sectionRunning)
        return;
    transport(control<QAbstractButton>("SB_VCRplay"));
    m_vcrPlay->start();
}

void DvForm::endSection(bool ok)
{
    // Stopping m_afterSearch keeps a queued startCapturePlay or startTapePlay from firing after
    // the section is over.
    m_afterSearch->stop();
    m_sectionRunning = false;
    m_next = Next::Nothing;
    emit sectionEnded(ok);
}

// ---- mark-out stop ----------------------------------------------------------------

void DvForm::Timer_VCRPlayTimer()
{
    // This runs on each m_vcrPlay tick while a section plays.
    const int state = m_engine.VCRSetMode(DvDeck::ReadState);
    const bool capture = m_sectionRunning && m_next == Next::Capture;
    // The camcorder is gone, the tape has stopped short of the mark out (its
    // end), or the recording ended by itself: this section ends here.
    const bool cut = state == DvDeck::NoDevice || state == DvDeck::NoTape
        || state == DvDeck::Stopped || (capture && !m_engine.IsCapturing());
    // Unless the tape is cut short, playing continues while the mark out is more than one frame
    // ahead. For example, out 250 and current 248 gives 2, so it keeps playing; at 249 the
    // difference is 1, so it stops. A position already past the mark gives a negative difference
    // and also stops.
    if (!cut && markNumber("SB_VCRmout") - currentNumber() > 1)
        return;
    // With no device or no tape there is nothing to send a stop to.
    if (state != DvDeck::NoDevice && state != DvDeck::NoTape)
        transport(control<QAbstractButton>("SB_VCRstop")); // stops this timer too
    m_vcrPlay->stop();
    if (m_engine.IsCapturing())
        pressAndRun("SB_vrStart", false);
    if (state == DvDeck::NoDevice || state == DvDeck::NoTape)
        say(state == DvDeck::NoDevice ? S("MSG0019") : S("MSG0045"), DvHost::Kind::Warning);
    // The section counts as successful only when the mark out was reached and it was not cut.
    if (m_sectionRunning)
        endSection(!cut);
}
