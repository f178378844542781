#include "core/ProgramFolder.h"

#include <QDir>

namespace {
const QString kOption = QStringLiteral("--program-folder");
}

QString ProgramFolder::withSeparator(const QString &path)
{
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

QString ProgramFolder::resolve(const QStringList &arguments, const QString &executableDir)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == kOption && i + 1 < arguments.size())
            return withSeparator(arguments.at(i + 1));
        if (a.startsWith(kOption + QLatin1Char('=')))
            return withSeparator(a.mid(kOption.size() + 1));
    }
    const QString env = qEnvironmentVariable("FRAMEWARDEN_HOME");
    if (!env.isEmpty())
        return withSeparator(env);
    return withSeparator(executableDir);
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
