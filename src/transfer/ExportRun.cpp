/*
 * Runs an export list on a QtConcurrent worker that calls ExportJob::run for each row. Each
 * result, and finally the finished signal, is posted back to this object's thread through queued
 * invocations. m_cancel is atomic because both threads use it; m_running changes only in start and
 * in the queued end-of-run call.
 */
#include "transfer/ExportRun.h"

#include <QtConcurrent>

ExportRun::ExportRun(QObject *parent)
    : QObject(parent)
{
}

ExportRun::~ExportRun()
{
    // Sets cancel and then waits, so the worker stops after its current file and is done with this
    // before the object goes away.
    m_cancel = true;
    m_work.waitForFinished();
}

void ExportRun::start(const QList<ExportJob::Row> &rows, const ExportJob::Options &options)
{
    // A second start while a run is under way is ignored.
    if (m_running)
        return;
    m_running = true;
    m_cancel = false;
    emit progress(0);
    m_work = QtConcurrent::run([this, rows, options] {
        int done = 0;
        for (const ExportJob::Row &row : rows) {
            if (m_cancel)
                break;
            const ExportJob::Result result = ExportJob::run(row, options);
            ++done;
            QMetaObject::invokeMethod(
                this, [this, name = row.name, result, done] { report(name, result, done); },
                Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_running = false;
                emit finished(m_cancel);
            },
            Qt::QueuedConnection);
    });
}

void ExportRun::report(const QString &name, const ExportJob::Result &result, int done)
{
    emit fileFinished(result.startKey, name, result.statusKey, result.reason);
    emit progress(done);
}
