/*
 * Works out the program folder from the command line or the environment, and strips the folder
 * option from the arguments. resolve goes through overridden and then withSeparator, and
 * userArguments skips exactly the arguments that overridden reads.
 */
#include "core/ProgramFolder.h"

#include <QDir>

namespace {
const QString kOption = QStringLiteral("--program-folder");
}

QString ProgramFolder::withSeparator(const QString &path)
{
    // cleanPath drops a trailing slash except on "/", so the check below adds exactly one; for
    // example "/opt/fw/../x/" becomes "/opt/x/".
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

QString ProgramFolder::overridden(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        QString value;
        if (a == kOption && i + 1 < arguments.size())
            value = arguments.at(i + 1);
        else if (a.startsWith(kOption + QLatin1Char('=')))
            value = a.mid(kOption.size() + 1);
        // An empty value, from "--program-folder=" or from the option given last, is passed over
        // and the scan goes on.
        if (!value.isEmpty())
            return value;
    }
    return qEnvironmentVariable("FRAMEWARDEN_HOME");
}

QString ProgramFolder::resolve(const QStringList &arguments, const QString &executableDir)
{
    const QString chosen = overridden(arguments);
    return withSeparator(chosen.isEmpty() ? executableDir : chosen);
}

QStringList ProgramFolder::userArguments(const QStringList &arguments)
{
    QStringList out;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == kOption) {
            ++i;
            continue;
        }
        if (a.startsWith(kOption + QLatin1Char('=')))
            continue;
        out << a;
    }
    return out;
}
