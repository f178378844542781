#pragma once

#include "scheduler/TaskRecorder.h"
#include "scheduler/ui/SchedulerHost.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class SchedulerForm;
class TFormMain;

// Puts the scheduler page into the main window and lets the schedule runner
// work the recorder through the recorder's own buttons and commands. Found
// later with main.findChild<SchedulerInstall *>().
class SchedulerInstall : public QObject, public SchedulerHost, public TaskRecorder {
    Q_OBJECT
public:
    // Null when the window has no scheduler page.
    static SchedulerInstall *install(TFormMain &main);
    ~SchedulerInstall() override;

    SchedulerForm &form() const { return *m_form; }
    // The answer to "--remote schedule": the tasks not done, one line each.
    static QByteArray remoteAnswer(TFormMain &main);

    // SchedulerHost
    QString message(const QString &key) const override;
    void showText(const QString &text, SchedulerHost::Kind kind) override;
    bool confirm(const QString &key) override;
    void showError(const QString &text) override;
    void beep() override;

    // TaskRecorder
    bool isConnected() const override;
    bool isCapturing() const override;
    void connect() override;
    void setVideoInput(int index) override;
    void setAudioInput(int index) override;
    bool tvPanelDown() const override;
    void releaseTvPanel() override;
    void setChannelText(const QString &text) override;
    int tuneChannel(int channel) override;
    void record(bool down) override;
    void runRecordCommand() override;
    void startSplitTimer(int intervalMs) override;
    void beginWatch() override;
    QStringList endWatch() override;

signals:
    void beeped();

private:
    explicit SchedulerInstall(TFormMain &main);
    template<class T> T *control(const char *name) const;

    class Watch;
    TFormMain &m_main;
    SchedulerForm *m_form = nullptr;
    std::unique_ptr<Watch> m_watch;
};
