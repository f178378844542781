#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

// Keeps one running program per program folder. The first process holds a
// lock file and listens on a local socket; a later start sends it a command
// line ("RAISE", later others) and exits. Commands are single text lines.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &programFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the only instance and listens for
    // commands. False when another instance runs.
    bool acquire();

    // Sends one command line to the running instance and waits (bounded) for
    // its answer; returns the answer line, empty when it did not answer.
    QByteArray send(const QByteArray &command, int timeoutMs = 3000) const;

    QString serverName() const { return m_serverName; }

    // Answers each command line (one line back). Without one the answer is
    // "OK". Only processes of the same user are heard.
    void setAnswerer(std::function<QByteArray(const QByteArray &)> answerer)
    {
        m_answerer = std::move(answerer);
    }

signals:
    // A command from a later start.
    void commandReceived(const QByteArray &command);

private:
    void onNewConnection();

    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    std::function<QByteArray(const QByteArray &)> m_answerer;
};
