/*
 * Installs the scheduler page and acts as both its host (messages, dialogs, status line, beep) and
 * the recorder that the schedule runner drives. Each recorder call looks up the recorder form, its
 * engine or a named button afresh, and does nothing or returns a fallback when that is absent.
 * Between beginWatch and endWatch the messenger's presenter is swapped for a Watch. The Watch
 * collects error and warning texts and holds plain OK messages. endWatch restores the earlier
 * presenter, returns the collected texts and shows the held messages on a later event-loop turn.
 */
#include "app/SchedulerInstall.h"

#include "app/StatusLine.h"
#include "app/TFormMain.h"
#include "capture/RemoteCommand.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/ui/RecorderForm.h"
#include "database/Catalogue.h"
#include "scheduler/ui/SchedulerForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

// Stands in for the window's dialogs while a task runs: what the recorder
// says is remembered as the task's failure reason, and plain messages are
// shown once the command has returned, so a message left open on an
// unattended machine does not hold up the task or the next ones. Questions
// are asked at once.
class SchedulerInstall::Watch : public DialogPresenter {
public:
    // The presenter that was in place when the watch began. It is non-null exactly while a watch
    // is active, and every message that is not held is passed on to it.
    DialogPresenter *inner = nullptr;
    // Error and warning texts in the order they arrived, handed back by endWatch as the task's
    // failure reasons.
    QStringList said;
    // OK-only, non-confirmation messages postponed until endWatch.
    QList<std::pair<DialogKind, QString>> held;

    DialogAnswer show(
        QWidget *parent, DialogKind kind, const QString &text, DialogButtons buttons) override
    {
        // Errors and warnings are recorded whatever their buttons, so a held warning is both
        // remembered and shown later.
        if (kind == DialogKind::Error || kind == DialogKind::Warning)
            said << text;
        // Anything whose answer matters (more than an OK button, or a confirmation) goes straight
        // through, because the caller acts on the result.
        if (buttons != DialogButtons::Ok || kind == DialogKind::Confirmation)
            return inner->show(parent, kind, text, buttons);
        // Held messages report Ok at once, so the caller carries on as if the user had dismissed
        // them.
        held.append({ kind, text });
        return DialogAnswer::Ok;
    }
    void showAbout(QWidget *parent, const QString &title, const QString &text) override
    {
        inner->showAbout(parent, title, text);
    }
};

namespace {

// Error breaks out to the return after the switch, which also covers any value outside the enum.
DialogKind dialogKind(SchedulerHost::Kind kind)
{
    switch (kind) {
    case SchedulerHost::Kind::Warning:
        return DialogKind::Warning;
    case SchedulerHost::Kind::Information:
        return DialogKind::Information;
    case SchedulerHost::Kind::Error:
        break;
    }
    return DialogKind::Error;
}

} // namespace

SchedulerInstall *SchedulerInstall::install(TFormMain &main)
{
    // Without the Tab_Schedule control there is nowhere to put the page, so no object is made.
    if (!main.control(QStringLiteral("Tab_Schedule")))
        return nullptr;
    return new SchedulerInstall(main);
}

SchedulerInstall::SchedulerInstall(TFormMain &main)
    : QObject(&main)
    , m_main(main)
    , m_watch(std::make_unique<Watch>())
{
    setObjectName(QStringLiteral("SchedulerInstall"));
    Catalogue &catalogue = main.catalogue();
    // The form gets the catalogue's two schedule cursors and this object as its host.
    m_form = new SchedulerForm(main, catalogue.KT_SCH(), catalogue.KT_SCH1(), *this);
    m_form->install();
    // Registers this object as the runner's recorder; the destructor clears it again.
    m_form->runner().setRecorder(this);
}

SchedulerInstall::~SchedulerInstall()
{
    // Cleared first so the runner cannot call back into an object that is being destroyed.
    m_form->runner().setRecorder(nullptr);
    // A watch left open would otherwise leave the messenger pointing at the Watch freed with
    // m_watch.
    if (m_watch->inner)
        m_main.messenger().setPresenter(*m_watch->inner);
}

QByteArray SchedulerInstall::remoteAnswer(TFormMain &main)
{
    // Found among the window's children, so no stored pointer is needed; every failure answer
    // starts with "ERROR ".
    auto *install = main.findChild<SchedulerInstall *>();
    if (!install)
        return "ERROR the scheduler is not available";
    // Until start-up has opened the catalogue there is nothing to list.
    if (!main.isLoaded() || !main.catalogue().KT_SCH().isOpen())
        return "ERROR the schedule is not open yet";
    QStringList lines;
    QString error;
    if (!install->form().listing(&lines, &error))
        return "ERROR " + error.toUtf8();
    return RemoteCommand::linesAnswer(lines);
}

template<class T> T *SchedulerInstall::control(const char *name) const
{
    return m_main.control<T>(QLatin1String(name));
}

// ---- host ---------------------------------------------------------------------------

QString SchedulerInstall::message(const QString &key) const
{
    return m_main.messages().text(key);
}

void SchedulerInstall::showText(const QString &text, SchedulerHost::Kind kind)
{
    m_main.messenger().showText(&m_main, text, dialogKind(kind));
}

bool SchedulerInstall::confirm(const QString &key)
{
    return m_main.messenger().confirm(
        &m_main, key, DialogKind::Confirmation, DialogButtons::OkCancel);
}

void SchedulerInstall::showError(const QString &text)
{
    m_main.status().showText(text, StatusLine::Colour::Error);
}

void SchedulerInstall::beep()
{
    QApplication::beep();
    emit beeped();
}

// ---- recorder -----------------------------------------------------------------------

bool SchedulerInstall::isConnected() const
{
    RecorderForm *recorder = m_main.recorderForm();
    return recorder && recorder->engine().Connected();
}

bool SchedulerInstall::isCapturing() const
{
    RecorderForm *recorder = m_main.recorderForm();
    return recorder && recorder->engine().IsCapturing();
}

void SchedulerInstall::connect()
{
    RecorderForm *recorder = m_main.recorderForm();
    // The handler is called directly rather than through clicked, so the checked state is set by
    // hand first, as a user's press would leave it.
    auto *button = control<QAbstractButton>("SB_vrConnect");
    if (!recorder || !button)
        return;
    button->setChecked(true);
    recorder->SB_vrConnectClick();
}

void SchedulerInstall::setVideoInput(int index)
{
    if (RecorderForm *recorder = m_main.recorderForm())
        recorder->engine().SetVideoInputIndex(index);
}

void SchedulerInstall::setAudioInput(int index)
{
    if (RecorderForm *recorder = m_main.recorderForm())
        recorder->engine().SetAudioInputIndex(index);
}

bool SchedulerInstall::tvPanelDown() const
{
    auto *tv = control<QAbstractButton>("SB_TVPanel");
    return tv && tv->isChecked();
}

void SchedulerInstall::releaseTvPanel()
{
    if (auto *tv = control<QAbstractButton>("SB_TVPanel")) {
        tv->setChecked(false);
        // Emitting clicked runs whatever is connected to the button, as a user's release would;
        // setChecked alone emits only toggled.
        emit tv->clicked(false);
    }
}

void SchedulerInstall::setChannelText(const QString &text)
{
    if (auto *label = control<QLabel>("Label_Rch"))
        label->setText(text);
}

int SchedulerInstall::tuneChannel(int channel)
{
    RecorderForm *recorder = m_main.recorderForm();
    // Returns -2 when there is no recorder form; otherwise the engine's result is passed through.
    return recorder ? recorder->engine().SetTunerChannel(channel) : -2;
}

void SchedulerInstall::record(bool down)
{
    RecorderForm *recorder = m_main.recorderForm();
    auto *rec = control<QAbstractButton>("SB_vrStart");
    if (!recorder || !rec)
        return;
    rec->setChecked(down);
    recorder->SB_vrStartClick();
}

void SchedulerInstall::runRecordCommand()
{
    // Unlike record, this runs the handler without changing the button's checked state.
    if (RecorderForm *recorder = m_main.recorderForm())
        recorder->SB_vrStartClick();
}

void SchedulerInstall::startSplitTimer(int intervalMs)
{
    RecorderForm *recorder = m_main.recorderForm();
    auto *split
        = recorder ? recorder->findChild<QTimer *>(QStringLiteral("T_VideoSplit")) : nullptr;
    if (!split)
        return;
    // start() restarts the timer if it is already running.
    split->setInterval(intervalMs);
    split->start();
}

void SchedulerInstall::beginWatch()
{
    // A second beginWatch is ignored, so the first watch stays and its collected texts are not
    // cleared.
    if (m_watch->inner)
        return;
    m_watch->inner = &m_main.messenger().presenter();
    m_watch->said.clear();
    m_main.messenger().setPresenter(*m_watch);
}

QStringList SchedulerInstall::endWatch()
{
    if (!m_watch->inner)
        return {};
    DialogPresenter *inner = m_watch->inner;
    // The real presenter is restored before the held messages are shown, so they do not land back
    // in held.
    m_main.messenger().setPresenter(*inner);
    m_watch->inner = nullptr;
    const auto held = std::exchange(m_watch->held, {});
    if (!held.isEmpty()) {
        // If the window is gone before the deferred call runs, the held messages are dropped.
        QPointer<TFormMain> main(&m_main);
        // A zero-delay shot runs after control returns to the event loop, so endWatch and the
        // task's caller are not blocked by a modal dialog.
        QTimer::singleShot(0, &m_main, [main, inner, held] {
            for (const auto &[kind, text] : held)
                if (main)
                    inner->show(main, kind, text, DialogButtons::Ok);
        });
    }
    return std::exchange(m_watch->said, {});
}
