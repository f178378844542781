#pragma once

#include <QString>
#include <QStringList>

// A program and its arguments, run without a shell: a file name with
// blanks, quotes or a leading dash reaches the program as one argument.
struct ShellCommand {
    QString program;
    QStringList arguments;
    bool isEmpty() const { return program.isEmpty(); }
};

// The desktop's counterparts of the file actions of the library's context
// menu: open with the default application, edit, show in the folder.
class ShellActions {
public:
    // xdg-open on the file's absolute path (never read as an option).
    static ShellCommand open(const QString &file);
    // xdg-open on the file's folder: the fallback of "show in folder".
    static ShellCommand openFolder(const QString &file);
    // The file's URI as the file manager's ShowItems call takes it.
    static QString fileUri(const QString &file);
    // The command of a desktop entry's Exec line (for example the "Edit"
    // action of the default application) with the file in place of its
    // field codes; empty when the line cannot be used.
    static ShellCommand fromDesktopExec(const QString &execLine, const QString &file);
    // The Exec line of the [Desktop Action Edit] group of a desktop entry's
    // text, empty when it has none.
    static QString editExecOf(const QString &desktopEntryText);
    // A program the user chose, with the file as its one argument.
    static ShellCommand withProgram(const QString &program, const QString &file);
};
