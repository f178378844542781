#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class MimeMessage;

// Sends one message through an SMTP server with libcurl: the server as
// "host" or "host:port" (port 25 by default), login when a user is given,
// STARTTLS whenever the server offers it (or required). Blocking: run it off
// the user-interface thread.
class SmtpSender {
public:
    struct Server {
        QString address; // host or host:port
        QString user;
        QString password;
        bool requireTls = false;
        int connectTimeoutSeconds = 20;
    };
    struct Result {
        bool ok = false;
        QString error; // in words, with the server's last answer when there was one
        long responseCode = 0;
    };

    // progress(sentBytes) is called from the sending thread.
    using Progress = std::function<void(qint64 sent)>;

    static Result send(const Server &server, const QString &from, const QStringList &recipients,
        MimeMessage &message, const Progress &progress, const std::atomic_bool &cancel);
    // "smtp://host:port" for an address as the user types it; empty when unusable.
    static QString url(const QString &address);
};
