#pragma once

#include "transfer/PictureImportJob.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class Cursor;

// A picture import run: the files are read, copied or converted on worker
// threads (as many at a time as there are cores, a few more queued) and
// their records appended on the Qt thread in the list's order, those that
// are ready together in one transaction. Cancel stops taking new files; the
// files under way are finished and recorded, the queued ones left alone.
class PictureImportRun : public QObject {
    Q_OBJECT
public:
    explicit PictureImportRun(Cursor &pictureLibrary, QObject *parent = nullptr);
    ~PictureImportRun() override;

    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    void start(const QList<ImportRow> &rows, const PictureImportJob::Options &options,
        const QString &pictureFolder);
    void cancel()
    {
        m_cancelled = true;
        m_cancelFlag->store(true);
    }
    bool isRunning() const { return m_running; }

    // Message keys of a finished file's log line.
    static QString startKey(const PictureImportJob::Options &options);
    static QString statusKey(PictureImportJob::Outcome outcome);

signals:
    // One file is finished: its log line is message(startKey) + name +
    // "' ... " + message(statusKey).
    void fileFinished(const QString &startKey, const QString &name, const QString &statusKey,
        const QString &reason);
    void progress(int done);
    // The day folder could not be made (message key); the run stops.
    void stopped(const QString &key);
    void finished(bool cancelled);

private:
    void dispatch();
    void collect(int index);
    void flush();
    using Outcome = std::optional<PictureImportJob::Result>; // empty: skipped after a cancel
    struct Line {
        QString name;
        QString status;
        QString reason;
    };
    Line record(int index, const PictureImportJob::Result &r, bool *appended);

    Cursor &m_library;
    std::function<QDateTime()> m_clock;
    QList<ImportRow> m_rows;
    PictureImportJob::Options m_options;
    QString m_folder;
    QList<QDateTime> m_times;
    QHash<int, QFutureWatcher<Outcome> *> m_jobs;
    QHash<int, Outcome> m_done;
    std::shared_ptr<std::atomic<bool>> m_cancelFlag = std::make_shared<std::atomic<bool>>(false);
    QSet<QString> m_taken;
    int m_dispatched = 0;
    int m_recorded = 0;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_stopped = false;
    bool m_flushPending = false;
};
