/*
 * Replaces program files with staged copies in a way that can be undone. prepare clears .update
 * and creates .update/new, where callers write files through stagingPath. install syncs them, then
 * for each file moves the current one into .update/old and renames the staged one into place,
 * logging each move in m_done. rollback replays that log backwards, and finish drops it and
 * deletes .update. recover puts .update/old back after an interrupted run unless the accepted
 * marker is there.
 */
#include "online/UpdateInstaller.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The destination's folder is created first. std::rename only works within one file system and
// replaces an existing target, and on failure errno's text goes into *error.
bool renameFile(const QString &from, const QString &to, QString *error)
{
    QDir().mkpath(QFileInfo(to).path());
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return fail(error,
        QStringLiteral("%1 could not be moved: %2")
            .arg(to, QString::fromLocal8Bit(strerror(errno))));
}

// Flushes a file (or a folder's entries) to the disk.
bool syncPath(const QString &path)
{
    // fsync also works on a descriptor of a folder, which makes renames in it durable. A path that
    // cannot be opened counts as a failure, so a missing staged file stops install.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Written into .update once the new version is accepted, before the old
// files are removed: a removal cut off half way is then not taken for an
// interrupted installation.
const QString kAccepted = QStringLiteral("accepted");

} // namespace

// m_folder is absolute and ends in "/", so relative manifest paths are appended to it directly.
UpdateInstaller::UpdateInstaller(const QString &folder)
    : m_folder(QDir(folder).absolutePath() + QLatin1Char('/'))
    , m_work(m_folder + QStringLiteral(".update/"))
{
}

QString UpdateInstaller::stagingPath(const QString &relative) const
{
    return m_work + QStringLiteral("new/") + relative;
}

bool UpdateInstaller::recover(QString *error)
{
    const QString old = m_work + QStringLiteral("old/");
    if (!QFileInfo::exists(old) || QFileInfo::exists(m_work + kAccepted))
        return true;
    QDirIterator files(old, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    bool ok = true;
    while (files.hasNext()) {
        const QString backup = files.next();
        // backup.mid(old.size()) is the path below old, so ".update/old/lib/a.so" goes back to
        // "<folder>/lib/a.so".
        if (!renameFile(backup, m_folder + backup.mid(old.size()), error))
            ok = false;
    }
    // When any file failed, old is kept so a later recover can try again.
    if (ok)
        QDir(old).removeRecursively();
    syncPath(m_folder);
    return ok;
}

bool UpdateInstaller::prepare(QString *error)
{
    // recover runs before .update is removed, because removing it first would delete any backups
    // an interrupted run left.
    m_done.clear();
    if (!recover(error))
        return false;
    QDir(m_work).removeRecursively();
    if (!QDir().mkpath(m_work + QStringLiteral("new")))
        return fail(error, QStringLiteral("%1 cannot be written.").arg(m_folder));
    return true;
}

bool UpdateInstaller::install(const QList<UpdateFile> &files, QString *error)
{
    m_done.clear();
    // Every new file is on the disk before the first old one is moved.
    for (const UpdateFile &f : files) {
        // Every staged file must exist and reach the disk before any installed file is touched; a
        // failure here changes nothing.
        if (!syncPath(stagingPath(f.path)))
            return fail(error, QStringLiteral("%1 cannot be written.").arg(stagingPath(f.path)));
    }
    for (const UpdateFile &f : files) {
        const QString target = m_folder + f.path;
        const QString staged = stagingPath(f.path);
        const QFileInfo old(target);
        // This gives 0644, or 0755 for executables.
        QFile::Permissions mode
            = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (f.executable)
            mode |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        // A folder or other non-file at the target undoes the files already replaced in this call.
        if (old.exists() && !old.isFile()) {
            QString ignored;
            rollback(&ignored);
            return fail(error, QStringLiteral("%1 is not a file.").arg(target));
        }
        QFile::setPermissions(staged, mode);
        // An empty backup marks a file that did not exist before; rollback deletes it instead of
        // restoring it.
        Step step { target, {} };
        if (old.exists()) {
            step.backup = m_work + QStringLiteral("old/") + f.path;
            if (!renameFile(target, step.backup, error)) {
                QString ignored;
                rollback(&ignored);
                return false;
            }
        }
        // The step is recorded after the old file moved but before the new one is renamed in, so a
        // failed second rename still gets the old file put back.
        m_done.append(step);
        if (!renameFile(staged, target, error)) {
            QString ignored;
            rollback(&ignored);
            return false;
        }
    }
    syncPath(m_folder);
    return true;
}

bool UpdateInstaller::rollback(QString *error)
{
    bool ok = true;
    // Steps are undone newest first. A failed restore is reported but the rest are still tried.
    while (!m_done.isEmpty()) {
        const Step step = m_done.takeLast();
        if (step.backup.isEmpty()) {
            QFile::remove(step.target);
            continue;
        }
        // rename() replaces the new file in one step.
        if (!renameFile(step.backup, step.target, error))
            ok = false;
    }
    return ok;
}

// Clearing m_done first means a later rollback does nothing. The marker is written and synced only
// when there are old files to give up.
void UpdateInstaller::finish()
{
    m_done.clear();
    if (QFileInfo::exists(m_work + QStringLiteral("old"))) {
        QFile accepted(m_work + kAccepted);
        if (accepted.open(QIODevice::WriteOnly))
            accepted.close();
        syncPath(m_work);
    }
    QDir(m_work).removeRecursively();
}
