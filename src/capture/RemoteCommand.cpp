/*
 * Builds and parses the one-line messages passed between a second start of the program and the
 * running one. A command is "REMOTE " plus a word from the table; an answer is either plain status
 * text or several lines packed into one.
 */
#include "capture/RemoteCommand.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <array>
#include <utility>

namespace RemoteCommand {

namespace {

constexpr const char *kPrefix = "REMOTE ";

const std::array<std::pair<const char *, Kind>, 9> &table()
{
    static const std::array<std::pair<const char *, Kind>, 9> t = { {
        { "connect", Kind::Connect },
        { "disconnect", Kind::Disconnect },
        { "rec", Kind::Rec },
        { "stop", Kind::Stop },
        { "split", Kind::Split },
        { "capture-frame", Kind::CaptureFrame },
        { "status", Kind::Status },
        { "quit", Kind::Quit },
        { "schedule", Kind::Schedule },
    } };
    return t;
}

QByteArray oneLine(const QString &text)
{
    QString t = text;
    // Line breaks become blanks so a value can never split the message into two lines.
    t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t.toUtf8();
}

} // namespace

QByteArray line(const QString &word)
{
    return QByteArray(kPrefix) + oneLine(word.trimmed().toLower());
}

Kind parse(const QByteArray &received)
{
    if (!received.startsWith(kPrefix))
        return Kind::Unknown;
    // Matching is exact and case-sensitive after trimming: line(" Rec ") sends "REMOTE rec", which
    // parses as Rec, while a received "REMOTE REC" gives Unknown.
    const QByteArray word = received.mid(int(qstrlen(kPrefix))).trimmed();
    for (const auto &[name, kind] : table())
        if (word == name)
            return kind;
    return Kind::Unknown;
}

QString words()
{
    QStringList out;
    for (const auto &entry : table())
        out << QString::fromLatin1(entry.first);
    return out.join(QStringLiteral(", "));
}

QByteArray statusAnswer(const Status &s)
{
    return "connected=" + QByteArray(s.connected ? "yes" : "no")
        + " recording=" + QByteArray(s.recording ? "yes" : "no") + " file=" + oneLine(s.file)
        + " length=" + oneLine(s.length);
}

QByteArray linesAnswer(const QStringList &lines)
{
    QByteArray out = "LINES";
    for (const QString &l : lines)
        out += ' ' + QUrl::toPercentEncoding(l);
    return out;
}

QList<QByteArray> printedLines(const QByteArray &answer)
{
    if (answer != "LINES" && !answer.startsWith("LINES "))
        return { answer };
    QList<QByteArray> out;
    // For "LINES a%20b c" this yields "a b" and "c"; a bare "LINES" yields no lines.
    const QList<QByteArray> parts = answer.mid(5).split(' ');
    for (const QByteArray &part : parts)
        if (!part.isEmpty())
            out << QByteArray::fromPercentEncoding(part);
    return out;
}

} // namespace RemoteCommand
