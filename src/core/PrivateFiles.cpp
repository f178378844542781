/*
 * Creates folders and empty files with owner-only modes, 0700 and 0600, given through POSIX calls
 * at creation.
 */
#include "core/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool PrivateFiles::makeFolders(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    // Parents are made first, recursively; the root's parent equals itself and ends the recursion.
    if (parent != clean && !makeFolders(parent))
        return false;
    // EEXIST counts as success, for a path created between the check and mkdir.
    return ::mkdir(QFile::encodeName(clean).constData(), 0700) == 0 || errno == EEXIST;
}

bool PrivateFiles::createEmpty(const QString &path)
{
    // O_EXCL fails when the path already exists, so an existing file is never reused.
    const int fd = ::open(
        QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
