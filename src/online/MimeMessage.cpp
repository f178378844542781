/*
 * Builds a multipart/mixed mail as a list of segments and streams it through read(). start()
 * resets the reading state and renders the header block with the base64 text part. It then adds a
 * header segment and a file segment for each attachment, adds the closing boundary and sums the
 * total size. read() copies from the pending bytes, refills them from the open file through
 * fillFromFile, and moves on through nextSegment when a segment is used up. start() must run
 * before read(); each call makes a new date and message ID.
 */
#include "online/MimeMessage.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QUrl>

namespace {

// 57 is a multiple of 3, so every full line encodes without padding and lines can be joined. Each
// full line is 76 characters plus CRLF, 78 bytes in all.
constexpr qint64 kLineBytes = 57; // 76 base64 characters
// A file chunk is 1024 lines, or 58,368 bytes, so chunk edges fall on line edges and the output
// matches base64Bytes.
constexpr qint64 kChunkLines = 1024;

bool isPlainAscii(const QString &text)
{
    // Any control character, CR and LF included, makes a text not plain, so such text reaches a
    // header only in encoded form.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

QByteArray base64Lines(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(MimeMessage::base64Bytes(bytes.size()));
    for (qint64 at = 0; at < bytes.size(); at += kLineBytes)
        out += bytes.mid(at, kLineBytes).toBase64() + "\r\n";
    return out;
}

QByteArray joinAddresses(const QStringList &addresses)
{
    return addresses.join(QStringLiteral(", ")).toLatin1();
}

QByteArray randomToken(int bytes)
{
    QByteArray raw(bytes, '\0');
    for (char &c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return raw.toHex();
}

} // namespace

MimeMessage::MimeMessage()
    : m_boundary("=_fw_" + randomToken(12))
{
}

MimeMessage::~MimeMessage() = default;

qint64 MimeMessage::base64Bytes(qint64 n)
{
    const qint64 full = n / kLineBytes;
    const qint64 rest = n % kLineBytes;
    // For example, 100 bytes are one full line (78) plus 43 more bytes, which pad to 60 characters
    // plus CRLF: 140 in all.
    return full * 78 + (rest ? (rest + 2) / 3 * 4 + 2 : 0);
}

QByteArray MimeMessage::encodedHeader(const QString &text)
{
    if (isPlainAscii(text))
        return text.toLatin1();
    // Encoded words of at most 45 UTF-8 bytes each, never splitting a
    // character, folded onto continuation lines.
    QList<QByteArray> words;
    QByteArray word;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString one(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            one += text.at(++i);
        const QByteArray bytes = one.toUtf8();
        // 45 bytes encode to 60 base64 characters, or 72 with the =?UTF-8?B? and ?= wrappers.
        if (word.size() + bytes.size() > 45) {
            words << word;
            word.clear();
        }
        word += bytes;
    }
    if (!word.isEmpty())
        words << word;
    QByteArray out;
    for (const QByteArray &w : words) {
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + w.toBase64() + "?=";
    }
    return out;
}

QByteArray MimeMessage::headerBlock() const
{
    // When the sender has no '@', the domain is empty and the message ID uses localhost.
    const QString domain = m_from.section(QLatin1Char('@'), 1);
    QByteArray h;
    h += "From: " + m_from.toLatin1() + "\r\n";
    if (!m_to.isEmpty())
        h += "To: " + joinAddresses(m_to) + "\r\n";
    if (!m_cc.isEmpty())
        h += "Cc: " + joinAddresses(m_cc) + "\r\n";
    h += "Subject: " + encodedHeader(m_subject) + "\r\n";
    h += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    h += "Message-ID: <" + randomToken(16) + "@"
        + (domain.isEmpty() ? "localhost" : domain.toLatin1()) + ">\r\n";
    h += "MIME-Version: 1.0\r\n";
    h += "Content-Type: multipart/mixed; boundary=\"" + m_boundary + "\"\r\n\r\n";
    h += "This is a message in MIME format.\r\n";
    h += "--" + m_boundary + "\r\n";
    h += "Content-Type: text/plain; charset=UTF-8\r\n";
    h += "Content-Transfer-Encoding: base64\r\n\r\n";
    h += base64Lines(m_body.toUtf8());
    return h;
}

QByteArray MimeMessage::attachmentHeader(const QString &path) const
{
    static const QMimeDatabase types;
    const QString name = QFileInfo(path).fileName();
    // The type comes from the file extension only; no content is read.
    QByteArray type = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
    if (type.isEmpty() || type == "application/x-zerosize")
        type = "application/octet-stream";
    // A name with non-ASCII or control characters, quotes or backslashes takes the encoded forms:
    // an encoded word in name and percent-encoding in filename*.
    const bool plain = isPlainAscii(name) && !name.contains(QLatin1Char('"'))
        && !name.contains(QLatin1Char('\\'));
    QByteArray h = "--" + m_boundary + "\r\n";
    h += "Content-Type: " + type + "; name=\"" + (plain ? name.toLatin1() : encodedHeader(name))
        + "\"\r\n";
    h += "Content-Transfer-Encoding: base64\r\n";
    h += "Content-Disposition: attachment; ";
    if (plain)
        h += "filename=\"" + name.toLatin1() + "\"";
    else
        h += "filename*=UTF-8''" + QUrl::toPercentEncoding(name);
    h += "\r\n\r\n";
    return h;
}

bool MimeMessage::start()
{
    m_segments.clear();
    m_segment = -1;
    m_pending.clear();
    m_pendingPos = 0;
    m_file.reset();
    m_error.clear();
    m_segments.append({ headerBlock(), {} });
    for (const QString &path : m_attachments) {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable()) {
            m_error = QStringLiteral("The file %1 is missing or cannot be read.").arg(path);
            return false;
        }
        m_segments.append({ attachmentHeader(path), {} });
        m_segments.append({ {}, path });
    }
    m_segments.append({ "--" + m_boundary + "--\r\n", {} });
    m_total = 0;
    for (const Segment &s : m_segments)
        m_total += s.file.isEmpty() ? s.text.size() : base64Bytes(QFileInfo(s.file).size());
    return true;
}

bool MimeMessage::nextSegment()
{
    m_file.reset();
    m_pending.clear();
    m_pendingPos = 0;
    // m_segment starts at -1, so the first call opens the header block. Past the last segment it
    // returns false with no error, which read() takes as the end.
    if (++m_segment >= m_segments.size())
        return false;
    const Segment &s = m_segments.at(m_segment);
    if (s.file.isEmpty()) {
        m_pending = s.text;
        return true;
    }
    m_file = std::make_unique<QFile>(s.file);
    if (!m_file->open(QIODevice::ReadOnly)) {
        m_error
            = QStringLiteral("The file %1 cannot be read: %2").arg(s.file, m_file->errorString());
        m_file.reset();
        return false;
    }
    return true;
}

bool MimeMessage::fillFromFile()
{
    const QByteArray raw = m_file->read(kLineBytes * kChunkLines);
    // An empty read at the end of the file is not an error: pending stays empty, and read() moves
    // to the next segment.
    if (raw.isEmpty()) {
        if (!m_file->atEnd()) {
            m_error = QStringLiteral("The file %1 cannot be read: %2")
                          .arg(m_file->fileName(), m_file->errorString());
            return false;
        }
        return true;
    }
    m_pending = base64Lines(raw);
    m_pendingPos = 0;
    return true;
}

qint64 MimeMessage::read(char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        if (m_pendingPos >= m_pending.size()) {
            m_pending.clear();
            m_pendingPos = 0;
            if (m_file && !m_file->atEnd()) {
                if (!fillFromFile())
                    return -1;
                continue;
            }
            if (!nextSegment())
                return m_error.isEmpty() ? done : -1;
            continue;
        }
        const qint64 n = std::min(size - done, qint64(m_pending.size()) - m_pendingPos);
        memcpy(data + done, m_pending.constData() + m_pendingPos, size_t(n));
        m_pendingPos += n;
        done += n;
    }
    return done;
}
