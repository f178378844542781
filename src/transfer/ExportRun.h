#pragma once

#include "transfer/ExportJob.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <atomic>

// An export run: the files are copied or converted one after another on a
// worker thread; each result comes back on the Qt thread. Cancel stops after
// the file under way.
class ExportRun : public QObject {
    Q_OBJECT
public:
    explicit ExportRun(QObject *parent = nullptr);
    ~ExportRun() override;

    void start(const QList<ExportJob::Row> &rows, const ExportJob::Options &options);
    void cancel() { m_cancel = true; }
    bool isRunning() const { return m_running; }

signals:
    void fileFinished(const QString &startKey, const QString &name, const QString &statusKey,
        const QString &reason);
    void progress(int done);
    void finished(bool cancelled);

private:
    void report(const QString &name, const ExportJob::Result &result, int done);

    QFuture<void> m_work;
    std::atomic<bool> m_cancel { false };
    bool m_running = false;
};
