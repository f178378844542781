#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// A mail message in MIME form (multipart/mixed: a UTF-8 text part and the
// attachments in base64 with their types), produced piece by piece so that
// large attachments are read from disk as the message is sent and never held
// in memory whole.
//
//   MimeMessage m;
//   m.setFrom(...); m.setTo(...); m.setSubject(...); m.setBody(...);
//   m.addAttachment(path);
//   if (!m.start()) show(m.errorText());
//   while ((n = m.read(buf, size)) > 0) send(buf, n);   // n < 0: error
class MimeMessage {
public:
    MimeMessage();
    ~MimeMessage();

    void setFrom(const QString &address) { m_from = address; }
    void setTo(const QStringList &addresses) { m_to = addresses; }
    void setCc(const QStringList &addresses) { m_cc = addresses; }
    void setSubject(const QString &subject) { m_subject = subject; }
    void setBody(const QString &body) { m_body = body; }
    void addAttachment(const QString &path) { m_attachments << path; }
    QStringList attachments() const { return m_attachments; }

    // Checks that every attachment can be read and prepares the first part.
    bool start();
    // Up to size bytes of the message; 0 at the end, -1 on a read error.
    qint64 read(char *data, qint64 size);
    // Bytes of the whole message (known after start()).
    qint64 totalBytes() const { return m_total; }
    QString errorText() const { return m_error; }

    // An RFC 2047 encoded word for a header text that is not plain ASCII.
    static QByteArray encodedHeader(const QString &text);
    // The base64 size of n bytes, in lines of 76 characters with CRLF.
    static qint64 base64Bytes(qint64 n);

private:
    QByteArray headerBlock() const;
    QByteArray attachmentHeader(const QString &path) const;
    bool nextSegment();
    bool fillFromFile();

    QString m_from;
    QStringList m_to;
    QStringList m_cc;
    QString m_subject;
    QString m_body;
    QStringList m_attachments;
    QByteArray m_boundary;
    QString m_error;
    qint64 m_total = 0;

    // Reading state: a list of segments, text or file.
    struct Segment {
        QByteArray text;
        QString file; // set: the file's bytes in base64
    };
    QList<Segment> m_segments;
    int m_segment = -1;
    QByteArray m_pending;
    qint64 m_pendingPos = 0;
    std::unique_ptr<QFile> m_file;
};
