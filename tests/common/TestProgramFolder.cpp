/*
 * Creates a temporary program folder and, when asked, fills it with a recursive copy of the folder
 * named by FW_PROGRAM_TEMPLATE, leaving out executables. Paths handed out end in '/', and the
 * source tree comes from FW_SOURCE_DIR.
 */
#include "TestProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

void copyTree(const QString &from, const QString &to)
{
    QDir src(from);
    // An unset or missing template leaves the folder empty instead of failing.
    if (!src.exists())
        return;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QFileInfo info(file);
        const QString rel = src.relativeFilePath(file);
        // The executables stay where they are; a copy of them is not needed.
        if (info.isFile() && info.isExecutable() && !rel.contains(QLatin1Char('.')))
            continue;
        const QString target = to + QLatin1Char('/') + rel;
        if (info.isDir())
            QDir().mkpath(target);
        else {
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
            // Each copy gets owner read-write, so a test can change it even when the template file
            // was read-only.
            QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                         | QFile::ReadOther);
        }
    }
}

} // namespace

TestProgramFolder::TestProgramFolder(bool withShippedFiles)
{
    // The copy runs only when the temporary directory was actually created.
    if (withShippedFiles && m_dir.isValid())
        copyTree(templatePath(), m_dir.path());
}

QString TestProgramFolder::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TestProgramFolder::filePath(const QString &name) const
{
    return path() + name;
}

QString TestProgramFolder::templatePath()
{
    return qEnvironmentVariable("FW_PROGRAM_TEMPLATE");
}

QString TestProgramFolder::sourcePath()
{
    return qEnvironmentVariable("FW_SOURCE_DIR");
}
