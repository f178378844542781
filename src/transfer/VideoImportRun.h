#pragma once

#include "transfer/ImportRow.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>

class CaptureEngine;
class Cursor;

// A video import run, one file at a time: copying runs on a worker thread,
// recompression in the engine's own worker; the engine (the wizard's own
// instance) opens the video on the Qt thread for its length, frame size and
// the thumbnail frame (a copy's source while the copy runs, a recompressed
// file when it is done), and the record is appended. Cancel stops after the
// file under way.
class VideoImportRun : public QObject {
    Q_OBJECT
public:
    enum class Mode { Copy, Recompress, Record };
    struct Options {
        Mode mode = Mode::Copy;
        int positionSeconds = 3;
        int videoCodec = 0;
        int audioCodec = 0;
        int quality = 80;
    };

    VideoImportRun(CaptureEngine &engine, Cursor &videoLibrary, QObject *parent = nullptr);
    ~VideoImportRun() override;

    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    void start(const QList<ImportRow> &rows, const Options &options, const QString &videoFolder);
    void cancel() { m_cancelled = true; }
    bool isRunning() const { return m_running; }

signals:
    // The log line of a file: message(startKey) + name + "' ... "; then its
    // status message on a line of its own.
    void fileStarted(const QString &startKey, const QString &name);
    void fileFinished(const QString &statusKey, const QString &reason);
    void progress(int done);
    // The day folder could not be made (message key); the run stops.
    void stopped(const QString &key);
    void finished(bool cancelled);

private:
    void next();
    void copied();
    void recompressed(bool ok);
    void record(const QString &file);
    // Length, frame size and thumbnail of a video; false with m_probeError.
    bool probe(const QString &file);
    void append(const QString &file);
    void done(const QString &statusKey, const QString &reason = {});
    void finish();

    CaptureEngine &m_engine;
    Cursor &m_library;
    std::function<QDateTime()> m_clock;
    QList<ImportRow> m_rows;
    Options m_options;
    QString m_folder;
    int m_index = 0;
    QDateTime m_now;
    QString m_target;
    bool m_probed = false;
    bool m_probing = false;
    bool m_copyFinished = false;
    QString m_probeError;
    QString m_length;
    int m_width = 0;
    int m_height = 0;
    QImage m_frame;
    QFutureWatcher<QString> *m_copy;
    QMetaObject::Connection m_recompress;
    bool m_running = false;
    bool m_cancelled = false;
};
