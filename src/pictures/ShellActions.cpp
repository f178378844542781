/*
 * Builds program-and-argument lists for the desktop file actions. Each file is passed as an
 * absolute path or a file URI. fromDesktopExec expands an Exec line, such as one editExecOf finds
 * in a desktop entry's text.
 */
#include "pictures/ShellActions.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

QString absolute(const QString &file)
{
    return QFileInfo(file).absoluteFilePath();
}

} // namespace

ShellCommand ShellActions::open(const QString &file)
{
    return { QStringLiteral("xdg-open"), { absolute(file) } };
}

ShellCommand ShellActions::openFolder(const QString &file)
{
    return { QStringLiteral("xdg-open"), { QFileInfo(absolute(file)).absolutePath() } };
}

QString ShellActions::fileUri(const QString &file)
{
    return QString::fromUtf8(QUrl::fromLocalFile(absolute(file)).toEncoded());
}

ShellCommand ShellActions::fromDesktopExec(const QString &execLine, const QString &file)
{
    // splitCommand honours shell-style quoting; an empty or blank line gives an empty command,
    // which isEmpty reports.
    const QStringList words = QProcess::splitCommand(execLine);
    if (words.isEmpty())
        return {};
    ShellCommand c;
    c.program = words.first();
    bool placed = false;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &w = words.at(i);
        if (w == QLatin1String("%f") || w == QLatin1String("%F")) {
            c.arguments << absolute(file);
            placed = true;
        } else if (w == QLatin1String("%u") || w == QLatin1String("%U")) {
            c.arguments << fileUri(file);
            placed = true;
        } else if (w.size() == 2 && w.startsWith(QLatin1Char('%'))) {
            continue; // %i, %c, %k and the deprecated codes carry nothing here
        } else {
            QString word = w;
            word.replace(QLatin1String("%%"), QLatin1String("%"));
            c.arguments << word;
        }
    }
    // "gimp %f" gives gimp /abs/pic.jpg, while a line with no file code, such as "viewer --full",
    // gets the path appended: viewer --full /abs/pic.jpg.
    if (!placed)
        c.arguments << absolute(file);
    return c;
}

QString ShellActions::editExecOf(const QString &desktopEntryText)
{
    bool inEdit = false;
    const QStringList lines = desktopEntryText.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any group header resets the flag, so only Exec lines inside the Edit action group
            // count, and the first one found is returned.
            inEdit = line == QLatin1String("[Desktop Action Edit]")
                || line == QLatin1String("[Desktop Action edit]");
            continue;
        }
        if (inEdit && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5).trimmed();
    }
    return {};
}

ShellCommand ShellActions::withProgram(const QString &program, const QString &file)
{
    return { program, { absolute(file) } };
}
