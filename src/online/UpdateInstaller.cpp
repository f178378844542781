#include "online/UpdateInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

bool renameFile(const QString &from, const QString &to, QString *error)
{
    QDir().mkpath(QFileInfo(to).path());
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return fail(error,
        QStringLiteral("%1 could not be moved: %2")
            .arg(to, QString::fromLocal8Bit(strerror(errno))));
}

} // namespace

UpdateInstaller::UpdateInstaller(const QString &folder)
    : m_folder(QDir(folder).absolutePath() + QLatin1Char('/'))
    , m_work(m_folder + QStringLiteral(".update/"))
{
}

QString UpdateInstaller::stagingPath(const QString &relative) const
{
    return m_work + QStringLiteral("new/") + relative;
}

bool UpdateInstaller::prepare(QString *error)
{
    m_done.clear();
    QDir(m_work).removeRecursively();
    if (!QDir().mkpath(m_work + QStringLiteral("new")))
        return fail(error, QStringLiteral("%1 cannot be written.").arg(m_folder));
    return true;
}

bool UpdateInstaller::install(const QList<UpdateFile> &files, QString *error)
{
    m_done.clear();
    for (const UpdateFile &f : files) {
        const QString target = m_folder + f.path;
        const QString staged = stagingPath(f.path);
        const QFileInfo old(target);
        QFile::Permissions mode
            = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (f.executable)
            mode |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        if (old.exists() && !old.isFile()) {
            QString ignored;
            rollback(&ignored);
            return fail(error, QStringLiteral("%1 is not a file.").arg(target));
        }
        QFile::setPermissions(staged, mode);
        Step step { target, {} };
        if (old.exists()) {
            step.backup = m_work + QStringLiteral("old/") + f.path;
            if (!renameFile(target, step.backup, error)) {
                QString ignored;
                rollback(&ignored);
                return false;
            }
        }
        m_done.append(step);
        if (!renameFile(staged, target, error)) {
            QString ignored;
            rollback(&ignored);
            return false;
        }
    }
    return true;
}

bool UpdateInstaller::rollback(QString *error)
{
    bool ok = true;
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

void UpdateInstaller::finish()
{
    m_done.clear();
    QDir(m_work).removeRecursively();
}
