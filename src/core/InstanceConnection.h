#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>

class QLocalSocket;

// One client of the single-instance channel. It reads whole command lines
// and answers each with one line; a line longer than the limit is refused
// whole (never split into commands), a client that sends no whole line in
// time or does not read its answers is dropped. The object deletes itself
// (and the socket) when the client is gone.
class InstanceConnection : public QObject {
    Q_OBJECT
public:
    struct Bounds {
        int maxLineBytes;
        int idleMs;
        qint64 maxUnreadAnswerBytes;
    };

    InstanceConnection(QLocalSocket *socket, const Bounds &bounds,
        std::function<QByteArray(const QByteArray &)> handler, QObject *parent);

signals:
    void finished();

private:
    void onReadyRead();
    bool serveLines();
    void refuse(const QByteArray &answer);
    void drop();

    QLocalSocket *m_socket;
    Bounds m_bounds;
    std::function<QByteArray(const QByteArray &)> m_handler;
    QByteArray m_buffer;
    QTimer m_idle;
    bool m_busy = false;
    bool m_closing = false;
    bool m_dropped = false;
};
