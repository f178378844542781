#pragma once

#include "online/UpdateRun.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The updater's window: what it is doing, the download's progress, Cancel
// while nothing has been replaced, and the result.
class PatchrunWindow : public QWidget {
    Q_OBJECT
public:
    explicit PatchrunWindow(const UpdateRun::Settings &settings, QWidget *parent = nullptr);

    UpdateRun &run() const { return *m_run; }
    QString statusText() const;

private:
    void finished(UpdateRun::Outcome outcome, const QString &text);

    UpdateRun *m_run;
    QLabel *m_status;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QPushButton *m_close;
};
