#include "transfer/PictureImportRun.h"

#include "database/Cursor.h"
#include "transfer/TransferNames.h"

#include <QThread>
#include <QtConcurrent>

PictureImportRun::PictureImportRun(Cursor &pictureLibrary, QObject *parent)
    : QObject(parent)
    , m_library(pictureLibrary)
    , m_clock(&QDateTime::currentDateTime)
{
}

PictureImportRun::~PictureImportRun()
{
    for (auto *job : std::as_const(m_jobs))
        job->waitForFinished();
}

QString PictureImportRun::startKey(const PictureImportJob::Options &options)
{
    return options.mode == PictureImportJob::Mode::Convert ? QStringLiteral("MSG0077")
                                                           : QStringLiteral("MSG0070");
}

QString PictureImportRun::statusKey(PictureImportJob::Outcome outcome)
{
    switch (outcome) {
    case PictureImportJob::Outcome::Done:
        return QStringLiteral("MSG0076");
    case PictureImportJob::Outcome::CopyFailed:
        return QStringLiteral("MSG0075");
    case PictureImportJob::Outcome::NotAPicture:
        return QStringLiteral("MSG0810");
    case PictureImportJob::Outcome::WriteFailed:
        return QStringLiteral("MSG0811");
    }
    return QStringLiteral("MSG0810");
}

void PictureImportRun::start(const QList<ImportRow> &rows, const PictureImportJob::Options &options,
    const QString &pictureFolder)
{
    if (m_running)
        return;
    m_rows = rows;
    m_options = options;
    m_folder = pictureFolder;
    m_times.clear();
    m_done.clear();
    m_taken.clear();
    m_dispatched = 0;
    m_recorded = 0;
    m_cancelled = false;
    m_stopped = false;
    m_running = true;
    emit progress(0);
    dispatch();
    flush();
}

void PictureImportRun::dispatch()
{
    const int lanes = std::max(1, QThread::idealThreadCount());
    while (!m_cancelled && !m_stopped && m_dispatched < m_rows.size() && m_jobs.size() < lanes) {
        const int index = m_dispatched;
        const ImportRow row = m_rows.at(index);
        const QDateTime now = m_clock();
        QString target;
        if (m_options.mode != PictureImportJob::Mode::Record) {
            const QString day = TransferNames::dayFolder(m_folder, now.date());
            if (!TransferNames::makeFolder(day)) {
                m_stopped = true;
                emit stopped(QStringLiteral("MSG0049"));
                break;
            }
            target = TransferNames::freeName(
                day, now, PictureImportJob::targetSuffix(row, m_options), &m_taken)
                         .file;
            m_taken.insert(target);
        }
        m_times.append(now);
        ++m_dispatched;
        auto *job = new QFutureWatcher<PictureImportJob::Result>(this);
        m_jobs.insert(index, job);
        connect(job, &QFutureWatcherBase::finished, this, [this, index] { collect(index); });
        job->setFuture(QtConcurrent::run(&PictureImportJob::run, row, m_options, target));
    }
}

void PictureImportRun::collect(int index)
{
    auto *job = m_jobs.take(index);
    if (!job)
        return;
    m_done.insert(index, job->result());
    job->deleteLater();
    flush();
}

void PictureImportRun::flush()
{
    while (m_done.contains(m_recorded)) {
        const PictureImportJob::Result r = m_done.take(m_recorded);
        const ImportRow &row = m_rows.at(m_recorded);
        QString status = statusKey(r.outcome);
        QString reason = r.reason;
        if (r.outcome == PictureImportJob::Outcome::Done
            && !ImportRecords::appendPicture(m_library, row, r.picture, m_times.at(m_recorded))) {
            status = QStringLiteral("MSG0812");
            reason = m_library.errorText();
        }
        m_taken.remove(r.picture.file);
        ++m_recorded;
        emit fileFinished(startKey(m_options), row.name, status, reason);
        emit progress(m_recorded);
    }
    dispatch();
    if (m_running && m_jobs.isEmpty() && m_recorded == m_dispatched
        && (m_cancelled || m_stopped || m_dispatched == m_rows.size())) {
        m_running = false;
        emit finished(m_cancelled);
    }
}
