/*
 * Builds the paths of imported files: the day folder under a media folder, a free "i" + stamp name
 * in it, and the record ID and type-changed names. freeName steps the stamp one second at a time
 * past names that exist on disk or sit in the caller's taken set. It relies on fitted to keep the
 * name within the byte limit.
 */
#include "transfer/TransferNames.h"

#include "database/TextForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TransferNames::dayFolder(const QString &mediaFolder, const QDate &day)
{
    QString folder = mediaFolder;
    // A folder without a trailing '/' gets one. An empty media folder gives a relative path of
    // just the day folder's name.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + TextForms::dayFolderName(day) + QLatin1Char('/');
}

bool TransferNames::makeFolder(const QString &folder)
{
    // mkpath also succeeds when the folder already exists. The isDir check refuses a path taken by
    // a plain file.
    return !folder.isEmpty() && QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

namespace {

// Room for the stamp and a temporary ending within a file name's 255 bytes.
constexpr int kMaxNameBytes = 240;

// Shortens the part before the extension until the name fits.
QString fitted(const QString &prefix, const QString &suffix)
{
    QString s = suffix;
    const int dot = s.lastIndexOf(QLatin1Char('.'));
    // The split is at the last dot, and only past the first character. A suffix like ".profile" is
    // then all base, with no extension.
    QString ext = dot > 0 ? s.mid(dot) : QString();
    QString base = dot > 0 ? s.left(dot) : s;
    if (QFile::encodeName(ext).size() > 16)
        ext.clear();
    while (!base.isEmpty() && QFile::encodeName(prefix + base + ext).size() > kMaxNameBytes)
        base.chop(base.size() > 1 && base.at(base.size() - 1).isLowSurrogate() ? 2 : 1);
    return base + ext;
}

} // namespace

TransferNames::Name TransferNames::freeName(const QString &dayFolder, const QDateTime &now,
    const QString &suffix, const QSet<QString> *taken)
{
    Name name;
    // Bounded: a folder cannot hold a day's worth of one name.
    for (int second = 0; second < 86400; ++second) {
        // Candidates are now, now + 1 s, now + 2 s and so on, each with its own stamp. If all of
        // them are taken, the last one tried is returned.
        name.stamp = TextForms::stamp(now.addSecs(second));
        const QString prefix = QLatin1Char('i') + name.stamp;
        name.file = dayFolder + prefix + fitted(prefix, suffix);
        if (!QFileInfo::exists(name.file) && !(taken && taken->contains(name.file)))
            return name;
    }
    return name;
}

QString TransferNames::recordId(const QDateTime &now, const QString &libraryFile)
{
    // Only the library file's bare name follows the "~", without its folder.
    return TextForms::stamp(now) + QLatin1Char('~') + QFileInfo(libraryFile).fileName();
}

QString TransferNames::withType(const QString &fileName, const QString &type)
{
    if (type.isEmpty())
        return fileName;
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // The dot counts only after the last slash, so "a.b/c" with type "JPG" becomes "a.b/c.JPG",
    // while "x/p.png" becomes "x/p.JPG".
    const QString base = dot > slash ? fileName.left(dot) : fileName;
    return base + QLatin1Char('.') + type;
}
