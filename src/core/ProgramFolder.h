#pragma once

#include <QString>
#include <QStringList>

// Where the program's own files live: config.ini, System.dat, the shipped
// category trees, Help/ and Data/. Normally the executable's folder;
// "--program-folder DIR" or FRAMEWARDEN_HOME point elsewhere (tests, demos).
class ProgramFolder {
public:
    // Resolves the folder from the arguments (argv[0] first) and the
    // environment. The returned path always ends in '/'.
    static QString resolve(const QStringList &arguments, const QString &executableDir);
    // The folder the option or the environment names, or empty when neither
    // does. Not normalised.
    static QString overridden(const QStringList &arguments);

    // The arguments with our own options (and argv[0]) removed, so that
    // "the first argument" means the user's first argument.
    static QStringList userArguments(const QStringList &arguments);

    static QString withSeparator(const QString &path);
};
