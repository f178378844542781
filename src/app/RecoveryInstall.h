#pragma once

#include <QDateTime>
#include <QObject>

class TFormMain;

// Completes, after the catalogue has opened, the recordings an earlier run
// never finished (killed, power lost). The files are checked off the UI
// thread; the status line then says how many were recovered.
class RecoveryInstall : public QObject {
    Q_OBJECT
public:
    static RecoveryInstall *install(TFormMain &main);

    bool isRunning() const { return m_running; }

signals:
    // After the records have been written (also when nothing was pending).
    void finished(int recovered, int unrecoverable);

private:
    explicit RecoveryInstall(TFormMain &main);
    void start();
    void applySyncInterval();

    static constexpr int kDefaultSyncSeconds = 2;

    TFormMain &m_main;
    QDateTime m_startedAt;
    bool m_running = false;
};
