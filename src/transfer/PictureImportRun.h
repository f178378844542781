#pragma once

#include "transfer/PictureImportJob.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>

class Cursor;

// A picture import run: the files are read, copied or converted on worker
// threads (as many at a time as there are cores) and their records appended
// on the Qt thread in the list's order. Cancel stops taking new files; the
// files under way are finished and recorded.
class PictureImportRun : public QObject {
    Q_OBJECT
public:
    explicit PictureImportRun(Cursor &pictureLibrary, QObject *parent = nullptr);
    ~PictureImportRun() override;

    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    void start(const QList<ImportRow> &rows, const PictureImportJob::Options &options,
        const QString &pictureFolder);
    void cancel() { m_cancelled = true; }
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

    Cursor &m_library;
    std::function<QDateTime()> m_clock;
    QList<ImportRow> m_rows;
    PictureImportJob::Options m_options;
    QString m_folder;
    QList<QDateTime> m_times;
    QHash<int, QFutureWatcher<PictureImportJob::Result> *> m_jobs;
    QHash<int, PictureImportJob::Result> m_done;
    QSet<QString> m_taken;
    int m_dispatched = 0;
    int m_recorded = 0;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_stopped = false;
};
