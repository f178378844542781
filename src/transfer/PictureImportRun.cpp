/*
 * Runs a picture import: each file's work goes to a thread-pool job, and the finished results come
 * back to the Qt thread keyed by their index in the list. The files are then recorded strictly in
 * list order. dispatch keeps a bounded number of jobs out, collect stores each result and queues
 * one flush, and flush records the leading run of finished files in one transaction and refills
 * the job slots. m_taken holds target names handed to jobs whose files may not exist yet, so two
 * jobs planned in the same second get different names.
 */
#include "transfer/PictureImportRun.h"

#include "database/Cursor.h"
#include "database/Database.h"
#include "database/Transaction.h"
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
    // Blocks until every job still held has returned.
    for (auto *job : std::as_const(m_jobs))
        job->waitForFinished();
}

QString PictureImportRun::startKey(const PictureImportJob::Options &options)
{
    // Convert runs log under their own start key; Copy and Record share one.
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
    // Reached only for a value outside the listed outcomes.
    return QStringLiteral("MSG0810");
}

void PictureImportRun::start(const QList<ImportRow> &rows, const PictureImportJob::Options &options,
    const QString &pictureFolder)
{
    // A second start during a run is ignored; the run's state below belongs to the run under way.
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
    // A fresh flag each run, so a cancel from an earlier run does not skip this run's files.
    m_cancelFlag = std::make_shared<std::atomic<bool>>(false);
    m_stopped = false;
    m_running = true;
    emit progress(0);
    // The flush also covers a run that dispatches nothing. With no rows, or a day folder that
    // cannot be made on the first file, no job ever finishes, and this flush is what emits
    // finished.
    dispatch();
    flush();
}

void PictureImportRun::dispatch()
{
    // The workers run as many as there are cores; the queue behind them lets
    // the records of several files share one commit.
    const int inFlight = 4 * std::max(1, QThread::idealThreadCount()) + 8;
    // The cap is 4 × cores + 8 jobs out at once. With 4 cores, at most 24 files are planned ahead,
    // and each flush tops the set back up.
    while (!m_cancelled && !m_stopped && m_dispatched < m_rows.size() && m_jobs.size() < inFlight) {
        const int index = m_dispatched;
        const ImportRow row = m_rows.at(index);
        const QDateTime now = m_clock();
        QString target;
        // The day folder comes from each file's own time, so a run crossing midnight writes later
        // files into the next day's folder.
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
        // Each watcher is tied to its row index. The index keeps its place in m_jobs until collect
        // takes it.
        auto *job = new QFutureWatcher<Outcome>(this);
        m_jobs.insert(index, job);
        connect(job, &QFutureWatcherBase::finished, this, [this, index] { collect(index); });
        job->setFuture(QtConcurrent::run(
            [cancel = m_cancelFlag, row, options = m_options, target]() -> Outcome {
                if (cancel->load())
                    return std::nullopt;
                return PictureImportJob::run(row, options, target);
            }));
    }
}

void PictureImportRun::collect(int index)
{
    // The watcher is removed here, so a job no longer held in m_jobs is passed over.
    auto *job = m_jobs.take(index);
    if (!job)
        return;
    m_done.insert(index, job->result());
    job->deleteLater();
    // Files that finish together are recorded together: the flush waits
    // behind the other finished jobs already queued.
    if (m_flushPending)
        return;
    m_flushPending = true;
    // The flush is queued behind finished signals that are already waiting. Their results reach
    // m_done first and share this flush's commit. m_flushPending keeps it to one queued flush.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_flushPending = false;
            flush();
        },
        Qt::QueuedConnection);
}

PictureImportRun::Line PictureImportRun::record(
    int index, const PictureImportJob::Result &r, bool *appended)
{
    // The log line starts from the outcome's key. A failed append then overrides it with the
    // library's error.
    Line line { m_rows.at(index).name, statusKey(r.outcome), r.reason };
    *appended = false;
    if (r.outcome == PictureImportJob::Outcome::Done) {
        *appended = ImportRecords::appendPicture(
            m_library, m_rows.at(index), r.picture, m_times.at(index));
        if (!*appended) {
            line.status = QStringLiteral("MSG0812");
            line.reason = m_library.errorText();
        }
    }
    // Once recorded, the target is an ordinary file on disk, and freeName sees it there instead of
    // in m_taken.
    m_taken.remove(r.picture.file);
    return line;
}

void PictureImportRun::flush()
{
    // Every record that is ready, in the list's order, in one commit.
    QList<Line> lines;
    QList<int> appended;
    const int before = m_recorded;
    {
        std::optional<Transaction> batch;
        // The loop stops at the first index not yet finished, so records keep the list's order.
        // Suppose files 0–3 are out and file 2 finishes first: nothing is recorded. When file 0
        // finishes, only file 0 is recorded, and file 1 then blocks file 2.
        while (m_done.contains(m_recorded)) {
            const Outcome r = m_done.take(m_recorded);
            ++m_recorded;
            if (!r)
                continue; // queued when the run was cancelled: never started
            // A transaction is opened only once a file has succeeded. A batch of failures alone
            // writes nothing.
            if (!batch && r->outcome == PictureImportJob::Outcome::Done)
                batch.emplace(m_library.database());
            bool added = false;
            lines.append(record(m_recorded - 1, *r, &added));
            if (added)
                appended.append(int(lines.size()) - 1);
        }
        // If the commit fails, every line appended in this batch is reported with the database
        // error instead. The library cursor is then refreshed.
        if (batch && batch->isActive() && !batch->commit()) {
            const QString reason = m_library.database().errorText();
            for (int i : std::as_const(appended))
                lines[i] = { lines[i].name, QStringLiteral("MSG0812"), reason };
            m_library.refresh();
        }
    }
    // Lines are emitted only after the transaction's scope has closed, so listeners see the
    // committed state.
    for (const Line &line : std::as_const(lines))
        emit fileFinished(startKey(m_options), line.name, line.status, line.reason);
    if (m_recorded != before)
        emit progress(m_recorded);
    dispatch();
    // The run ends only when no job is out and every dispatched file has been recorded. It also
    // needs a cancel, a stop, or all rows dispatched.
    if (m_running && m_jobs.isEmpty() && m_recorded == m_dispatched
        && (m_cancelled || m_stopped || m_dispatched == m_rows.size())) {
        m_running = false;
        emit finished(m_cancelled);
    }
}
