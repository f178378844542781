/*
 * Sends a MimeMessage over SMTP with one libcurl easy handle. send first checks the address
 * through url and starts the message, then sets up the handle. Its read callback pulls the message
 * in chunks and reports progress. The read callback and the progress callback both watch the
 * cancel flag, and the debug callback keeps the server's last reply line. After the blocking
 * transfer, send turns curl's result into a Result. Transfer holds the state these callbacks share
 * through their user pointers.
 */
#include "online/SmtpSender.h"

#include "online/MimeMessage.h"

#include <QByteArray>
#include <QRegularExpression>

#include <curl/curl.h>

#include <memory>

namespace {

// These deleters let unique_ptr release the curl handle and the recipient list on every return
// path of send.
struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// Lives on send's stack for the whole of curl_easy_perform and points at the caller's message,
// progress and cancel flag. sent counts the bytes handed to curl so far.
struct Transfer {
    MimeMessage *message;
    const SmtpSender::Progress *progress;
    const std::atomic_bool *cancel;
    qint64 sent = 0;
    bool readFailed = false;
    QByteArray lastAnswer;
};

// curl offers room for size*count bytes. Returning the count read passes the data on, and
// returning 0 ends the upload. CURL_READFUNC_ABORT stops the transfer with an error. readFailed
// lets send report the message's own error instead of curl's.
size_t readMessage(char *buffer, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    if (t->cancel->load())
        return CURL_READFUNC_ABORT;
    const qint64 n = t->message->read(buffer, qint64(size * count));
    if (n < 0) {
        t->readFailed = true;
        return CURL_READFUNC_ABORT;
    }
    t->sent += n;
    // progress is a std::function, so it is tested for a target before it is called.
    if (*t->progress)
        (*t->progress)(t->sent);
    return size_t(n);
}

// Any nonzero return aborts the transfer. This lets cancel take effect while curl is waiting on
// the server and not asking for data. The byte counts are not used.
int transferInfo(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer *>(user)->cancel->load() ? 1 : 0;
}

// Keeps the server's last answer line for the report.
int debugLine(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    // Only data coming in from the server is looked at. Each non-blank line overwrites lastAnswer,
    // capped at 400 bytes, so the last reply wins. curl requires the return of 0.
    if (type == CURLINFO_HEADER_IN) {
        QByteArray line(data, qsizetype(size));
        line = line.trimmed();
        if (!line.isEmpty())
            static_cast<Transfer *>(user)->lastAnswer = line.left(400);
    }
    return 0;
}

// The function-local static makes curl_global_init run once per process, and C++ makes that first
// initialisation thread-safe.
void initialiseOnce()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

} // namespace

QString SmtpSender::url(const QString &address)
{
    const QString a = address.trimmed();
    static const QRegularExpression form(
        QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9._-]+)(?::([0-9]{1,5}))?$"));
    const auto m = form.match(a);
    if (!m.hasMatch())
        return {};
    const int port = m.captured(2).isEmpty() ? 25 : m.captured(2).toInt();
    if (port < 1 || port > 65535)
        return {};
    return QStringLiteral("smtp://%1:%2").arg(m.captured(1)).arg(port);
}

SmtpSender::Result SmtpSender::send(const Server &server, const QString &from,
    const QStringList &recipients, MimeMessage &message, const Progress &progress,
    const std::atomic_bool &cancel)
{
    // Result starts with ok false, so each early return reports a failure carrying only error.
    Result result;
    const QString target = url(server.address);
    if (target.isEmpty()) {
        result.error = QStringLiteral("\"%1\" is not a mail server address.").arg(server.address);
        return result;
    }
    // The message is started before any curl setup, so a message that cannot be read fails without
    // opening a connection.
    if (!message.start()) {
        result.error = message.errorText();
        return result;
    }
    initialiseOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        result.error = QStringLiteral("The mail library could not start.");
        return result;
    }
    CURL *c = curl.get();
    Transfer transfer { &message, &progress, &cancel, 0, false, {} };
    std::unique_ptr<curl_slist, ListDeleter> rcpt;
    for (const QString &r : recipients)
        rcpt.reset(curl_slist_append(rcpt.release(), ("<" + r.toLatin1() + ">").constData()));
    // The buffer is zeroed, so an empty first byte after the transfer means curl wrote no detailed
    // message, as tested near the end.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = target.toLatin1();
    const QByteArray fromBytes = "<" + from.toLatin1() + ">";
    const QByteArray user = server.user.toUtf8();
    // The password is not const so its bytes can be overwritten once the transfer is over.
    QByteArray password = server.password.toUtf8();

    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    // Only the smtp scheme is allowed, so the URL cannot make curl use another protocol.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    // CURLUSESSL_ALL fails the send when TLS cannot be set up, while CURLUSESSL_TRY goes on
    // unencrypted.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(server.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    // Login is set only when a user name is given; a password alone is not sent.
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, fromBytes.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.totalBytes()));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &transfer);
    // Progress must be switched on, or curl never calls transferInfo and cancel only works between
    // reads.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, transferInfo);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    // Verbose mode is what makes curl hand its traffic to debugLine.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, debugLine);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(server.connectTimeoutSeconds));
    // A server that stops answering ends the send instead of hanging it.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // With a limit of 1 byte per second over 60 seconds, a server that sends nothing for a minute
    // ends the transfer.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    // Keeps curl from using signals, which is needed when curl runs off the main thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);

    const CURLcode code = curl_easy_perform(c);
    // The last SMTP reply code is read even when the transfer failed.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.responseCode);
    password.fill('\0');
    if (code == CURLE_OK) {
        result.ok = true;
        return result;
    }
    // Cancel is checked first because cancelling also makes curl return an abort code. A read
    // failure comes next, and curl's own text comes last.
    if (cancel.load()) {
        result.error = QStringLiteral("Sending was cancelled.");
        return result;
    }
    if (transfer.readFailed) {
        result.error = message.errorText();
        return result;
    }
    result.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    if (!transfer.lastAnswer.isEmpty())
        result.error
            += QStringLiteral("\nThe server answered: ") + QString::fromUtf8(transfer.lastAnswer);
    return result;
}
