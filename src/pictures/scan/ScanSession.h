#pragma once

#include "pictures/scan/SaneTypes.h"
#include "pictures/scan/ScanProtocol.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QProcess;
class QTemporaryDir;

// One run of the scanning program (framewarden-scan): lists the scanners,
// reads a scanner's options or scans one page, and always ends with one
// ended() signal. The scanning program is ended the hard way when it stays
// silent too long, when it does not leave after answering, or when the user
// cancels and it does not stop by itself; nothing ever waits for it, so a
// hung scanner cannot hang the program. A page is handed on only when it
// arrived whole.
class ScanSession : public QObject {
    Q_OBJECT
public:
    // The scanning program in the program folder, else beside this program;
    // FRAMEWARDEN_SCAN_PROGRAM names another (a build tree's).
    static QString findProgram(const QString &programFolder);

    explicit ScanSession(const QString &program, QObject *parent = nullptr);
    ~ScanSession() override;

    // How long the scanning program may stay silent: until its first
    // progress (the scanner opens, warms up, starts) and then between two
    // progress messages.
    void setSilenceLimits(int startMs, int readMs);

    void listDevices();
    void readOptions(const QString &device);
    void scan(const QString &device, const ScanSettings &settings);
    // Asks the scan to stop; the scanning program is ended if it does not.
    void cancel();

    bool isRunning() const { return m_running; }
    qint64 processId() const;

signals:
    // 0..100, or -1 when the length of the page is unknown.
    void progressed(int percent);
    void ended(const ScanReply &reply);

private:
    void start(QCborMap request);
    void readAnswers();
    bool handle(const QCborMap &message);
    bool takePage(const QCborMap &message);
    void exited();
    void silent();
    void fail(const char *key);
    void finish();
    void releaseProcess();

    QString m_program;
    QString m_type;
    QCborMap m_request;
    QProcess *m_process = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
    ScanProtocol::FrameReader m_reader;
    ScanReply m_reply;
    QTimer m_silence;
    QTimer m_leave;
    int m_startLimit = 60000;
    int m_readLimit = 15000;
    bool m_running = false;
    bool m_greeted = false;
    bool m_answered = false;
    bool m_cancelled = false;
};
