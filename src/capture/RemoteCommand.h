#pragma once

#include <QByteArray>
#include <QString>

// Commands a later start of the program passes to the running one
// ("framewarden --remote rec"), and the answer line it prints.
namespace RemoteCommand {

enum class Kind {
    Unknown,
    Connect,
    Disconnect,
    Rec,
    Stop,
    Split,
    CaptureFrame,
    Status,
    Quit,
    Schedule
};

// The line sent over the single-instance channel for a command word.
QByteArray line(const QString &word);
// The command a received line asks for (Unknown for anything else).
Kind parse(const QByteArray &line);
// The command words, for the usage text.
QString words();

struct Status {
    bool connected = false;
    bool recording = false;
    QString file;
    QString length;
};
QByteArray statusAnswer(const Status &status);

// An answer of several lines travels as one: "LINES" and each line
// percent-encoded, separated by blanks. printedLines() gives back what the
// sender prints: the lines of such an answer, or any other answer as it is.
QByteArray linesAnswer(const QStringList &lines);
QList<QByteArray> printedLines(const QByteArray &answer);

} // namespace RemoteCommand
