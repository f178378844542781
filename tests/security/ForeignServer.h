#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The other user of the tests: this test program started again as a second
// process that listens on a local socket, optionally under another uid (when
// the tests run as root), answering every line with a forged "OK". What it
// hears it prints ("GOT <line>"), so a test sees whether anything reached it.
class ForeignServer {
public:
    enum class Mode { Answer, Trickle };

    // Handles "--foreign-server PATH UID MODE" in main(); false for any
    // other command line.
    static bool runIfAsked(int argc, char *argv[], int *exitCode);

    bool start(const QString &socketPath, uint uid = 0, Mode mode = Mode::Answer);
    QByteArray heard();
    ~ForeignServer();

private:
    QProcess m_process;
    QByteArray m_output;
};
