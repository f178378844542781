/*
 * Finds recordings left unfinished by earlier runs, repairs them on a worker thread, and then
 * stores the results in the catalogue and reports the count. install() applies the disk sync
 * interval at once, and applies it again and starts a recovery pass each time the main window
 * emits loaded. start() needs an open catalogue, and m_running makes it ignore calls while a pass
 * is running. finished(recovered, failed) is emitted at once with zeros when nothing is pending,
 * and otherwise after the outcomes are stored, unless the catalogue has closed by then.
 */
#include "app/RecoveryInstall.h"

#include "app/CaptureEngines.h"
#include "app/StatusLine.h"
#include "app/TFormMain.h"
#include "capture/RecordingRecovery.h"
#include "capture/engine/CaptureEngine.h"
#include "core/IniFile.h"
#include "core/MessageTable.h"
#include "database/Catalogue.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

RecoveryInstall *RecoveryInstall::install(TFormMain &main)
{
    // Parented to the main window through the constructor, so the main window owns and deletes it.
    auto *recovery = new RecoveryInstall(main);
    recovery->applySyncInterval();
    connect(&main, &TFormMain::loaded, recovery, [recovery] {
        recovery->applySyncInterval();
        recovery->start();
    });
    return recovery;
}

// "Disk Sync Seconds" under "CAPTURE SETTING": how often a running recording
// is forced onto the disk (0: left to the system). Not shown on the
// preferences page; a wrong value falls back to the default.
void RecoveryInstall::applySyncInterval()
{
    auto *engines = dynamic_cast<CaptureEngines *>(&m_main.engines());
    if (!engines)
        return;
    int seconds = m_main.config().readInteger(QStringLiteral("CAPTURE SETTING"),
        QStringLiteral("Disk Sync Seconds"), kDefaultSyncSeconds);
    // Values outside 0 to 3600 use the default. For example, 7200 becomes kDefaultSyncSeconds.
    if (seconds < 0 || seconds > 3600)
        seconds = kDefaultSyncSeconds;
    // The setting is converted to milliseconds. For example, 5 becomes 5000, and 0 stays 0.
    engines->VCX_Rec().SetCapSyncIntervalMilliseconds(seconds * 1000);
}

RecoveryInstall::RecoveryInstall(TFormMain &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(QStringLiteral("RecoveryInstall"));
    // Recordings started from now on belong to this run. Stamps have whole
    // seconds, so this one does too.
    const QDateTime now = QDateTime::currentDateTime();
    m_startedAt = now.addMSecs(-now.time().msec());
}

void RecoveryInstall::start()
{
    if (m_running || !m_main.catalogue().isOpen())
        return;
    Catalogue &catalogue = m_main.catalogue();
    // The pending list is gathered on the GUI thread from the KT cursor, and only the repair runs
    // off that thread.
    const QList<RecordingRecovery::Pending> pending
        = RecordingRecovery::unfinished(catalogue.KT(), m_startedAt);
    if (pending.isEmpty()) {
        emit finished(0, 0);
        return;
    }
    m_running = true;
    auto *watcher = new QFutureWatcher<QList<RecordingRecovery::Outcome>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // The watcher is the sender, so it is deleted later rather than at once. m_running is
        // cleared before the catalogue check, so a later start() can still run even if this pass
        // drops its results.
        watcher->deleteLater();
        m_running = false;
        const QList<RecordingRecovery::Outcome> outcomes = watcher->result();
        Catalogue &catalogue = m_main.catalogue();
        if (!catalogue.isOpen())
            return;
        const int recovered = RecordingRecovery::store(catalogue.KT(), catalogue.KT_VLIB(),
            outcomes, m_main.messages().text(QStringLiteral("STA902")));
        if (recovered > 0)
            m_main.status().showText(
                QString::number(recovered) + m_main.messages().text(QStringLiteral("STA901")),
                StatusLine::Colour::Normal);
        // Failures are outcomes minus recoveries. For example, 5 outcomes with 3 recovered emits
        // finished(3, 2).
        emit finished(recovered, int(outcomes.size()) - recovered);
    });
    // pending is captured by value, so the worker has its own copy and never touches the
    // catalogue. repair() is called on each entry in turn.
    watcher->setFuture(QtConcurrent::run([pending] {
        QList<RecordingRecovery::Outcome> outcomes;
        for (const RecordingRecovery::Pending &p : pending)
            outcomes.append(RecordingRecovery::repair(p));
        return outcomes;
    }));
}
