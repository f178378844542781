#pragma once

#include "RecordBin.h"

#include <QObject>

#include <atomic>
#include <thread>

// Re-encodes one file into an AVI on a worker thread. The outcome comes back
// on the Qt thread through finished(). A failed run leaves no destination.
class Recompressor : public QObject {
    Q_OBJECT

public:
    explicit Recompressor(QObject *parent = nullptr);
    ~Recompressor() override;

    // spec gives the codecs and quality; its file name, size and streams are
    // taken from source and destination. False while another run is busy.
    bool start(const QString &source, const QString &destination, const RecordSpec &spec);
    bool isRunning() const { return m_running; }

signals:
    void finished(bool ok, const QString &error);

private:
    void run(QString source, QString destination, RecordSpec spec);
    void report(bool ok, const QString &error);

    std::thread m_thread;
    std::atomic<bool> m_running { false };
    std::atomic<bool> m_cancel { false };
};
