/*
 * Runs the scanning program's half of the exchange. It sends a hello carrying the protocol
 * version, reads one framed request from the input descriptor, dispatches it to list, options or
 * scan, and writes one framed answer to the output descriptor. run returns the exit code: 0 once
 * an answer went out, 1 when the hello, the request or the answer could not be transferred. During
 * a scan, a detached thread keeps reading the input and sets m_cancel, which SaneDevice::scan
 * receives, while a ProgressSender thins out the progress messages. A scanned page is not sent
 * inline: its raw RGB32 bytes go to a file in the request's folder, and the message carries only
 * the path and geometry.
 */
#include "pictures/scan/companion/ScanCompanion.h"

#include "pictures/scan/SaneDevice.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#define S QStringLiteral

namespace {

// Keeps writing until every byte is out, because write() may take less than asked; for example
// 10000 bytes may go out as 4096 and then 5904. An interrupted call is retried; any other error
// gives false.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write counts as failure, so the loop cannot spin without making progress.
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

// Progress goes out when the percentage changes, and at least every half
// second while data comes in: the program takes silence as a hung scanner.
class ProgressSender {
public:
    explicit ProgressSender(std::function<bool(const QCborMap &)> send)
        : m_send(std::move(send))
    {
    }

    void operator()(int percent)
    {
        const auto now = std::chrono::steady_clock::now();
        // A repeated percentage is dropped unless half a second has passed, so -1 (unknown page
        // length) still goes out at most twice a second while data arrives.
        if (percent == m_last && now - m_sent < std::chrono::milliseconds(500))
            return;
        m_last = percent;
        m_sent = now;
        QCborMap m = ScanProtocol::message("progress");
        m.insert(S("p"), percent);
        m_send(m);
    }

private:
    std::function<bool(const QCborMap &)> m_send;
    // -2 matches no real value (0..100 or -1), so the first call always sends.
    int m_last = -2;
    std::chrono::steady_clock::time_point m_sent;
};

} // namespace

ScanCompanion::ScanCompanion(int input, int output)
    : m_input(input)
    , m_output(output)
{
}

int ScanCompanion::run()
{
    QCborMap hello = ScanProtocol::message("hello");
    hello.insert(S("v"), ScanProtocol::version);
    if (!send(hello))
        return 1;
    QCborMap request;
    if (!read(&request))
        return 1;
    // A request from another protocol version gets an error answer; the exit code is still 0 if
    // that answer was delivered.
    if (request.value(S("v")).toInteger() != ScanProtocol::version)
        return sendError(S("The scanning program does not match this program's version.")) ? 0 : 1;
    const QString type = ScanProtocol::type(request);
    bool sent = false;
    if (type == S("list"))
        sent = list();
    else if (type == S("options"))
        sent = options(request);
    else if (type == S("scan"))
        sent = scan(request);
    else
        sent = sendError(S("Unknown request: %1").arg(type));
    return sent ? 0 : 1;
}

bool ScanCompanion::send(const QCborMap &message)
{
    return writeAll(m_output, ScanProtocol::frame(message));
}

bool ScanCompanion::read(QCborMap *message)
{
    // Hands out a frame already buffered before reading more, so several frames arriving in one
    // read are returned one per call. Broken framing, a read error or end of input gives false.
    char buffer[4096];
    for (;;) {
        switch (m_reader.next(message)) {
        case ScanProtocol::FrameReader::Next::Message:
            return true;
        case ScanProtocol::FrameReader::Next::Broken:
            return false;
        case ScanProtocol::FrameReader::Next::None:
            break;
        }
        const ssize_t n = ::read(m_input, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        m_reader.add(QByteArray(buffer, n));
    }
}

void ScanCompanion::watchForCancel()
{
    // A "cancel" message or the end of the input (the program is gone or
    // has given up) both stop the scan at the next read.
    std::thread([this] {
        QCborMap message;
        // Ends on a "cancel" message or on any failed read, including broken framing; either way
        // the flag is set.
        while (read(&message) && ScanProtocol::type(message) != S("cancel")) { }
        m_cancel = true;
    }).detach();
}

bool ScanCompanion::sendError(const QString &text)
{
    QCborMap m = ScanProtocol::message("error");
    m.insert(S("text"), text);
    return send(m);
}

bool ScanCompanion::list()
{
    QString error;
    const QList<ScannerInfo> devices = SaneDevice::list(&error);
    // An empty list without an error text is a normal answer (no scanners) and is sent as a device
    // list; only an empty list with an error becomes an error message.
    if (devices.isEmpty() && !error.isEmpty())
        return sendError(error);
    return send(ScanProtocol::fromDevices(devices));
}

bool ScanCompanion::options(const QCborMap &request)
{
    ScannerOptions options;
    QString error;
    if (!SaneDevice::readOptions(request.value(S("device")).toString(), &options, &error))
        return sendError(error);
    QCborMap m = ScanProtocol::fromOptions(options);
    // The converted options are stamped with "options" under "t" here, rather than relying on
    // fromOptions.
    m.insert(S("t"), S("options"));
    return send(m);
}

bool ScanCompanion::scan(const QCborMap &request)
{
    // Started before the device is touched, so a cancel sent while the scanner warms up is also
    // noticed.
    watchForCancel();
    const QString folder = request.value(S("folder")).toString();
    const ScanSettings settings = ScanProtocol::toSettings(request.value(S("settings")).toMap());
    ProgressSender progress([this](const QCborMap &m) { return send(m); });
    bool sent = false;
    // std::ref passes this sender itself rather than a copy, so its last-sent state persists
    // across calls. The outcome callback records whether its answer was delivered.
    SaneDevice::scan(request.value(S("device")).toString(), settings, m_cancel, std::ref(progress),
        [&](const ScanOutcome &outcome) {
            if (outcome.cancelled) {
                sent = send(ScanProtocol::message("cancelled"));
                return;
            }
            QString error = outcome.error;
            // If the scan succeeded but the page cannot be written, writePage's error text
            // replaces the outcome's.
            if (outcome.ok()) {
                const QCborMap page = writePage(outcome.image, folder, &error);
                if (!page.isEmpty()) {
                    sent = send(page);
                    return;
                }
            }
            sent = sendError(error);
        });
    return sent;
}

// Writes to page.part and then renames it to page.raw, so a complete page.raw is the only one ever
// seen. On failure it returns an empty map and sets *error.
QCborMap ScanCompanion::writePage(const QImage &page, const QString &folder, QString *error)
{
    // RGB32 has four bytes per pixel; bpl is sent so the reader can rebuild the image. For
    // example, 100 x 50 gives bpl 400 and 20000 bytes.
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    const QString part = QDir(folder).filePath(S("page.part"));
    const QString done = QDir(folder).filePath(S("page.raw"));
    QFile file(part);
    const QByteArray bytes(reinterpret_cast<const char *>(rgb.constBits()), rgb.sizeInBytes());
    // An empty folder is refused first, because QDir would otherwise resolve it to the current
    // directory.
    if (folder.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes) != bytes.size() || !file.flush()) {
        *error = S("The page cannot be written to %1: %2").arg(part, file.errorString());
        file.remove();
        return {};
    }
    file.close();
    // QFile::rename fails when the target exists, so an earlier page.raw is removed first.
    QFile::remove(done);
    if (!QFile::rename(part, done)) {
        *error = S("The page cannot be written to %1.").arg(done);
        QFile::remove(part);
        return {};
    }
    QCborMap m = ScanProtocol::message("page");
    m.insert(S("file"), done);
    m.insert(S("w"), rgb.width());
    m.insert(S("h"), rgb.height());
    m.insert(S("bpl"), qint64(rgb.bytesPerLine()));
    return m;
}
