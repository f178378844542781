#pragma once

#include <QByteArray>
#include <QString>

// Commands a later start of the program passes to the running one
// ("framewarden --remote rec"), and the answer line it prints.
namespace RemoteCommand {

enum class Kind { Unknown, Connect, Disconnect, Rec, Stop, Split, CaptureFrame, Status, Quit };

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

} // namespace RemoteCommand
