// Batch capture: marked sections queued and captured one after another, each
// filed as its own recording; a failed section is noted and the run goes on.
#include "capture/dv/ui/DvForm.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/engine/DvDeck.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace {

#define S QStringLiteral

// "Mark in [00:01:02 03]" -> "00:01:02 03"
QString codeOf(const QString &hint)
{
    // The last pair of brackets is taken; a hint without them, or with them in reverse order, is
    // returned whole.
    const int open = hint.lastIndexOf(QLatin1Char('['));
    const int close = hint.lastIndexOf(QLatin1Char(']'));
    return open >= 0 && close > open ? hint.mid(open + 1, close - open - 1) : hint;
}

QString two(int value)
{
    // Pads to at least two digits: 5 gives "05", while 123 stays "123".
    return S("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

void DvForm::SB_VCRqueueClick()
{
    const int in = markNumber("SB_VCRmin");
    const int out = markNumber("SB_VCRmout");
    // Equal marks are refused too, so every section queued here has its in below its out.
    if (in >= out) {
        say(S("MSG0027"), DvHost::Kind::Error);
        return;
    }
    Section section;
    section.in = in;
    section.out = out;
    section.inHint = markHint("SB_VCRmin");
    section.outHint = markHint("SB_VCRmout");
    m_queue.append(section);
    refreshQueue();
}

void DvForm::refreshQueue()
{
    auto *list = control<QListWidget>("LB_VCRqueue");
    if (!list)
        return;
    list->clear();
    // The list is rebuilt from m_queue on every call, one row per section, in queue order.
    for (const Section &s : std::as_const(m_queue)) {
        QString state;
        switch (s.state) {
        case Section::State::Waiting:
            state = S("waiting");
            break;
        case Section::State::Running:
            state = S("capturing");
            break;
        case Section::State::Done:
            state = S("done");
            break;
        case Section::State::Failed:
            state = S("failed") + (s.failure.isEmpty() ? QString() : S(": ") + s.failure);
            break;
        }
        list->addItem(codeOf(s.inHint) + S(" - ") + codeOf(s.outHint) + S("  ") + state);
    }
}

void DvForm::SB_VCRbatchClick()
{
    auto *button = control<QAbstractButton>("SB_VCRbatch");
    // A release cancels only while a batch runs. The running section is marked Failed before
    // m_batchIndex is cleared, so a later sectionDone returns early and leaves it unchanged.
    if (!button->isChecked()) {
        if (m_batchIndex < 0)
            return;
        // Cancelled: the running section ends here, the rest stay queued.
        Section &running = m_queue[m_batchIndex];
        running.state = Section::State::Failed;
        running.failure = S("cancelled");
        m_batchIndex = -1;
        // From here on, messages are shown again rather than collected.
        m_quietMessages = nullptr;
        m_search.cancel();
        m_vcrPlay->stop();
        m_afterSearch->stop();
        if (m_engine.IsCapturing())
            pressAndRun("SB_vrStart", false);
        if (m_engine.VCRSetMode(DvDeck::ReadState) > DvDeck::NoTape)
            m_engine.VCRSetMode(DvDeck::Stop);
        m_sectionRunning = false;
        m_next = Next::Nothing;
        refreshQueue();
        return;
    }
    // A capture already running refuses the batch, and the button is unlatched.
    if (m_engine.IsCapturing()) {
        say(S("MSG0022"), DvHost::Kind::Warning);
        button->setChecked(false);
        return;
    }
    m_batchMessages.clear();
    m_quietMessages = &m_batchMessages;
    m_batchIndex = -1;
    runNextSection();
}

void DvForm::runNextSection()
{
    int next = -1;
    for (int i = 0; i < m_queue.size() && next < 0; ++i)
        if (m_queue[i].state == Section::State::Waiting)
            next = i;
    if (next < 0) {
        int done = 0;
        int failed = 0;
        for (const Section &s : std::as_const(m_queue))
            (s.state == Section::State::Done ? done : failed) += 1;
        m_batchIndex = -1;
        m_quietMessages = nullptr;
        if (auto *button = control<QAbstractButton>("SB_VCRbatch"))
            button->setChecked(false);
        refreshQueue();
        m_host.showText(m_host.message(S("MSG1703")) + QString::number(done)
                + m_host.message(S("MSG1704")) + QString::number(failed),
            failed ? DvHost::Kind::Warning : DvHost::Kind::Information);
        return;
    }
    m_batchIndex = next;
    Section &section = m_queue[next];
    section.state = Section::State::Running;
    refreshQueue();
    // Example: in = 1020304 fills the edits with "01", "02", "03" and "04".
    const int n = section.in;
    const QString parts[]
        = { two(n / 1000000), two((n / 10000) % 100), two((n / 100) % 100), two(n % 100) };
    const char *edits[] = { "Edit_HH", "Edit_MM", "Edit_SS", "Edit_FF" };
    for (int i = 0; i < 4; ++i)
        if (auto *e = control<QLineEdit>(edits[i]))
            e->setText(parts[i]);
    // The marks are restored from the section, so the capture handler works on this section rather
    // than on the marks last set.
    setMark("SB_VCRmin", section.in, section.inHint);
    setMark("SB_VCRmout", section.out, section.outHint);
    // Messages already collected are skipped; only those the capture adds become the failure text.
    const int said = static_cast<int>(m_batchMessages.size());
    SB_VCRcaptureClick();
    // The capture counts as refused when no section started, the batch did not move on and the
    // section is still Running. sectionDone is posted rather than called, so this call returns
    // before the next section is chosen.
    if (!m_sectionRunning && m_batchIndex == next
        && m_queue[next].state == Section::State::Running) {
        // Refused at once (no tape, a recording running ...).
        m_queue[next].failure = m_batchMessages.mid(said).join(S(" "));
        QTimer::singleShot(0, this, [this] { sectionDone(false); });
    }
}

void DvForm::sectionDone(bool ok)
{
    // A cancelled batch has already cleared the index, so a late end is ignored.
    if (m_batchIndex < 0)
        return;
    Section &section = m_queue[m_batchIndex];
    // Only a Running section changes; one marked Failed by cancelling keeps its "cancelled" text.
    if (section.state == Section::State::Running) {
        section.state = ok ? Section::State::Done : Section::State::Failed;
        if (!ok && section.failure.isEmpty() && !m_batchMessages.isEmpty())
            section.failure = m_batchMessages.last();
    }
    refreshQueue();
    // The recorder files the finished recording first.
    QTimer::singleShot(0, this, &DvForm::runNextSection);
}
