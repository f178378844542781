#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for, read before any window or lock exists:
// help and version end the process at once, an unknown option is an error,
// "--remote WORD" passes a command to the running program, and everything
// else starts the program. Qt's own options (-platform, -style, ...) pass
// through to the application object.
class CommandLine {
public:
    enum class Action { Run, Help, Version, Remote, Error };

    // arguments: argv[0] first, as the process received them.
    static CommandLine parse(const QStringList &arguments);
    static QStringList arguments(int argc, char *argv[]);

    Action action() const { return m_action; }
    // The remote command word ("rec", "status", ...), lower case.
    QString remoteWord() const { return m_remoteWord; }
    // What was wrong, one line, for the Error action.
    QString error() const { return m_error; }

    // The exit code of a command line error.
    static constexpr int kUsageError = 2;

    static QString helpText();
    static QString versionText();
    // "Try ..." line printed under an error.
    static QString errorHint();

private:
    Action m_action = Action::Run;
    QString m_remoteWord;
    QString m_error;
};
