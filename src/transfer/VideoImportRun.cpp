/*
 * Imports videos one at a time, each file moving through next to a finishing call to done. done
 * then schedules next for the following row. A Copy runs the file copy on a worker while the
 * engine opens the source on the Qt thread. A Recompress hands the work to the engine and waits
 * for its queued completion signal. A Record only opens the file where it is. Every path ends in
 * done, and finish emits finished once the list is exhausted or cancelled.
 */
#include "transfer/VideoImportRun.h"

#include "capture/engine/CaptureEngine.h"
#include "database/Cursor.h"
#include "database/FileTransfer.h"
#include "database/TextForms.h"
#include "transfer/ImportRecords.h"
#include "transfer/TransferNames.h"

#include <QFileInfo>
#include <QTimer>
#include <QtConcurrent>

VideoImportRun::VideoImportRun(CaptureEngine &engine, Cursor &videoLibrary, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_library(videoLibrary)
    , m_clock(&QDateTime::currentDateTime)
    , m_copy(new QFutureWatcher<QString>(this))
{
    // The single watcher is reused for every file's copy; each new setFuture replaces the last.
    connect(m_copy, &QFutureWatcherBase::finished, this, &VideoImportRun::copied);
}

VideoImportRun::~VideoImportRun()
{
    // Blocks until a copy still under way has returned.
    m_copy->waitForFinished();
}

void VideoImportRun::start(
    const QList<ImportRow> &rows, const Options &options, const QString &videoFolder)
{
    if (m_running)
        return;
    m_rows = rows;
    m_options = options;
    m_folder = videoFolder;
    m_index = 0;
    m_cancelled = false;
    m_running = true;
    emit progress(0);
    next();
}

void VideoImportRun::next()
{
    // Cancel takes effect only here, between files.
    if (m_cancelled || m_index >= m_rows.size()) {
        finish();
        return;
    }
    const ImportRow &row = m_rows.at(m_index);
    // The time is taken once per file and serves both the target's name and the record's time.
    m_now = m_clock();
    emit fileStarted(QStringLiteral("MSG0070"), row.name);
    if (m_options.mode == Mode::Record) {
        record(row.fullName);
        return;
    }
    const QString day = TransferNames::dayFolder(m_folder, m_now.date());
    if (!TransferNames::makeFolder(day)) {
        emit stopped(QStringLiteral("MSG0031"));
        finish();
        return;
    }
    if (m_options.mode == Mode::Copy) {
        m_target = TransferNames::freeName(day, m_now, QLatin1Char('~') + row.name).file;
        // The worker returns an empty string on success and the copy's error text on failure.
        m_copy->setFuture(QtConcurrent::run([from = row.fullName, to = m_target] {
            QString error;
            return FileTransfer::copy(
                       from, to, &error, {}, nullptr, FileTransfer::Durability::Cached)
                ? QString()
                : error;
        }));
        // The source is looked at while it is being copied. The engine may
        // run events while it opens the file: a copy finishing meanwhile
        // is taken up afterwards.
        m_probing = true;
        m_copyFinished = false;
        m_probed = probe(row.fullName);
        m_probing = false;
        // A finished signal that arrived while the probe was running was only noted. It is handled
        // now that the probe's result is known.
        if (m_copyFinished)
            copied();
        return;
    }
    m_target = TransferNames::freeName(day, m_now, QStringLiteral(".avi")).file;
    m_engine.SetVideoCodecIndex(m_options.videoCodec);
    m_engine.SetAudioCodecIndex(m_options.audioCodec);
    m_engine.SetVideoCodecQuality(m_options.quality);
    // The connection is kept so it can be dropped after this file; a later file's completion never
    // reaches a stale handler.
    m_recompress = connect(&m_engine, &CaptureEngine::OnRecompressCompleted, this,
        &VideoImportRun::recompressed, Qt::QueuedConnection);
    // A start that fails at once never signals completion, so the connection is dropped and the
    // file is finished here.
    if (!m_engine.Recompress(row.fullName, m_target)) {
        disconnect(m_recompress);
        done(QStringLiteral("MSG0813"), m_engine.LastError());
    }
}

void VideoImportRun::copied()
{
    // During the probe only the arrival is noted; next handles it once the probe returns.
    if (m_probing) {
        m_copyFinished = true;
        return;
    }
    const QString error = m_copy->result();
    // A copy error takes precedence over a probe failure.
    if (!error.isEmpty()) {
        done(QStringLiteral("MSG0069"), error);
    } else if (!m_probed) {
        // Not a video we can show: the copy stays, with no record.
        done(QStringLiteral("MSG0071"), m_probeError);
    } else {
        append(m_target);
    }
}

void VideoImportRun::recompressed(bool ok)
{
    // The connection lasts one file only.
    disconnect(m_recompress);
    if (ok)
        record(m_target);
    else
        done(QStringLiteral("MSG0813"), m_engine.LastError());
}

void VideoImportRun::record(const QString &file)
{
    if (probe(file))
        append(file);
    else
        done(QStringLiteral("MSG0071"), m_probeError);
}

bool VideoImportRun::probe(const QString &file)
{
    m_frame = {};
    m_width = m_height = 0;
    m_engine.PlayerSetMute(true);
    // A non-zero return from opening counts as failure.
    if (m_engine.PlayerOpen(file) != 0) {
        m_probeError = m_engine.LastError();
        return false;
    }
    const int length = m_engine.PlayerGetLenMS();
    // With the default 3 seconds, the target is 3000 ms. For a 2000 ms video it becomes 2000 −
    // min(1000, 500) = 1500 ms; for a 600 ms video, 600 − 300 = 300 ms.
    int at = m_options.positionSeconds * 1000;
    // A video shorter than the position gives its thumbnail from near its end.
    if (length > 0 && at >= length)
        at = std::max(0, length - std::min(length / 2, 500));
    m_engine.PlayerSetPos(at);
    m_engine.PlayerGetVideoSize(m_width, m_height);
    m_frame = m_engine.CurrentFrame();
    m_engine.PlayerClose();
    // The length text is set even when the probe fails.
    m_length = TextForms::FormatTimeMS(length);
    // A file that opens but gives no frame or size is refused like one that does not open.
    if (m_width <= 0 || m_height <= 0 || m_frame.isNull()) {
        m_probeError = QStringLiteral("no picture in the file");
        return false;
    }
    return true;
}

void VideoImportRun::append(const QString &file)
{
    ImportRecords::Video video;
    video.file = file;
    video.width = m_width;
    video.height = m_height;
    video.length = m_length;
    video.size = TextForms::sizeText(QFileInfo(file).size());
    video.thumbnail = ImportRecords::thumbnail(m_frame);
    // In Copy mode the size, length and frame come from probing the source, while the file size is
    // read from the copy.
    if (!ImportRecords::appendVideo(m_library, m_rows.at(m_index), video, m_now))
        done(QStringLiteral("MSG0812"), m_library.errorText());
    else
        done(QStringLiteral("MSG0072"));
}

void VideoImportRun::done(const QString &statusKey, const QString &reason)
{
    emit fileFinished(statusKey, reason);
    // progress reports files finished, failures included.
    ++m_index;
    emit progress(m_index);
    // The next file starts from the event loop, so the window stays live.
    QTimer::singleShot(0, this, &VideoImportRun::next);
}

void VideoImportRun::finish()
{
    // Guards against a second finished signal.
    if (!m_running)
        return;
    m_running = false;
    emit finished(m_cancelled);
}
