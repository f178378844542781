/*
 * Reads profile files as text and copies a chosen profile into the database folder, refusing any
 * file over one megabyte.
 */
#include "WmProfileFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {
// Real profiles are a few kilobytes.
constexpr qint64 kMaxProfileBytes = 1024 * 1024;
} // namespace

namespace WmProfileFile {

QString customPath(const QString &databaseFolder)
{
    return QDir(databaseFolder).filePath(QStringLiteral("myProfile.prx"));
}

bool read(const QString &fileName, QString *text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxProfileBytes)
        return false;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    // Zero bytes are removed before the search for '<', so a UTF-16 file's zero high bytes vanish
    // and its plain characters read as Latin-1. When no '<' is found the text is empty, but the
    // result is still true.
    bytes.removeIf([](char c) { return c == '\0'; });
    const qsizetype start = bytes.indexOf('<');
    *text = QString::fromLatin1(start < 0 ? QByteArray() : bytes.mid(start));
    return true;
}

bool keep(const QString &fileName, const QString &databaseFolder)
{
    QFile source(fileName);
    if (!source.open(QIODevice::ReadOnly) || source.size() > kMaxProfileBytes)
        return false;
    // QSaveFile writes to a temporary file and replaces the existing copy only when commit()
    // succeeds.
    QSaveFile copy(customPath(databaseFolder));
    if (!copy.open(QIODevice::WriteOnly))
        return false;
    copy.write(source.readAll());
    return copy.commit();
}

} // namespace WmProfileFile
