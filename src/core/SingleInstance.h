#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <memory>

class FileLock;
class QLocalServer;

// Keeps one running program per program folder. The first process holds a
// lock file and listens on a local socket; a later start sends it a command
// line ("RAISE", later others) and exits. Commands are single text lines.
//
// Both the lock and the socket live in the user's private run-time folder
// ($XDG_RUNTIME_DIR, else a folder of ours in the temporary folder that must
// be owned by the user, not a link, and closed to others), so no other
// account can plant or hold them. A client only talks to a server that runs
// as the same user.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Start {
        Owner, // this process is the only instance and listens for commands
        OtherRunning, // another instance of the same user holds the lock
        Failed, // neither: the lock or the socket could not be made (errorText)
    };

    // Bounds of the command channel; the defaults suit the program.
    struct Limits {
        int maxConnections = 8;
        int maxLineBytes = 4096;
        int idleMs = 5000; // a connection that sends no whole line in time is dropped
        qint64 maxUnreadAnswerBytes = 64 * 1024; // a client that does not read is dropped
    };

    explicit SingleInstance(const QString &programFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    Start acquire();

    // Sends one command line to the running instance and waits for its answer
    // at most timeoutMs in all; returns the answer line, or empty with
    // errorText() saying why (nobody listening, another user's server, no
    // answer in time).
    QByteArray send(const QByteArray &command, int timeoutMs = 3000);

    QString errorText() const { return m_error; }
    // The socket's full path.
    QString serverName() const { return m_serverName; }
    QString lockPath() const { return m_lockPath; }

    // Answers each command line (one line back). Without one the answer is
    // "OK". Only processes of the same user are heard.
    void setAnswerer(std::function<QByteArray(const QByteArray &)> answerer)
    {
        m_answerer = std::move(answerer);
    }
    void setLimits(const Limits &limits) { m_limits = limits; }
    // The user a server must run as (normally ours; tests use another).
    void setExpectedPeerUid(uid_t uid) { m_expectedUid = uid; }

    // The private run-time folder, made when needed; empty with *error set
    // when no safe folder can be had.
    static QString runtimeDirectory(QString *error);
    // Where earlier versions kept the lock and socket, for reference.
    static QString legacyName(const QString &programFolder);

signals:
    // A command from a later start.
    void commandReceived(const QByteArray &command);

private:
    void onNewConnection();
    QByteArray handle(const QByteArray &line);

    QString m_error;
    QString m_serverName;
    QString m_lockPath;
    std::unique_ptr<FileLock> m_lock;
    QLocalServer *m_server = nullptr;
    std::function<QByteArray(const QByteArray &)> m_answerer;
    Limits m_limits;
    uid_t m_expectedUid;
    int m_connections = 0;
};
