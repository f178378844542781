/*
 * Moves the catalogue folder's files on a worker thread. start() first joins any previous worker,
 * then runs run() on a new QThread; run() copies each present file while reporting byte progress,
 * and deletes the sources only after all copies succeed. The worker posts its result back through
 * a queued call to onWorkerDone(), which joins and deletes the thread before emitting finished(),
 * so isRunning() is false inside receivers. m_error is set on the worker thread.
 */
#include "database/DatabaseFolderMove.h"

#include "core/PrivateFiles.h"
#include "core/ProgramFolder.h"
#include "database/Catalogue.h"
#include "database/FileTransfer.h"
#include "database/MediaFolderMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

DatabaseFolderMove::DatabaseFolderMove(QObject *parent)
    : QObject(parent)
{
}

DatabaseFolderMove::~DatabaseFolderMove()
{
    // Joins a running worker so that it never runs against a deleted object.
    wait();
}

QString DatabaseFolderMove::checkDestination(const QString &currentFolder, const QString &newFolder)
{
    return MediaFolderMove::checkDestination(currentFolder, newFolder);
}

QString DatabaseFolderMove::clearDestination(const QString &newFolder)
{
    const QString to = ProgramFolder::withSeparator(newFolder);
    for (const QString &name : Catalogue::folderFileNames())
        QFile::remove(to + name);
    // Failed removals are caught here: any file still present makes the destination unusable.
    for (const QString &name : Catalogue::folderFileNames())
        if (QFileInfo::exists(to + name))
            return QStringLiteral("MSG0007");
    return QString();
}

void DatabaseFolderMove::start(const QString &currentFolder, const QString &newFolder)
{
    wait();
    m_error.clear();
    const QString from = ProgramFolder::withSeparator(currentFolder);
    const QString to = ProgramFolder::withSeparator(newFolder);
    m_thread = QThread::create([this, from, to] {
        const bool ok = run(from, to);
        // Queued, so onWorkerDone runs on this object's thread rather than on the worker.
        QMetaObject::invokeMethod(this, "onWorkerDone", Qt::QueuedConnection, Q_ARG(bool, ok));
    });
    m_thread->start();
}

bool DatabaseFolderMove::run(const QString &from, const QString &to)
{
    // The three catalogue files must exist; a category file that was never
    // written is simply not carried.
    QStringList names;
    qint64 total = 0;
    for (const QString &name : Catalogue::folderFileNames()) {
        if (QFileInfo(from + name).isFile()) {
            names << name;
            total += QFileInfo(from + name).size();
        } else if (Catalogue::databaseFileNames().contains(name)) {
            m_error = QStringLiteral("%1%2 is missing").arg(from, name);
            return false;
        }
    }
    if (!PrivateFiles::makeFolders(to)) {
        m_error = QStringLiteral("cannot create %1").arg(to);
        return false;
    }
    QStringList copied;
    qint64 before = 0;
    for (const QString &name : names) {
        // before is captured per file: with files of 100 and 50 bytes, 20 bytes into the second
        // file reports 120 of 150.
        const auto report
            = [this, before, total](qint64 done) { emit progress(before + done, total); };
        if (!FileTransfer::copy(from + name, to + name, &m_error, report)) {
            // Earlier finished copies are removed; the source files are left untouched.
            for (const QString &done : copied)
                QFile::remove(to + done);
            return false;
        }
        copied << name;
        before += QFileInfo(from + name).size();
    }
    for (const QString &name : names)
        QFile::remove(from + name);
    QDir().rmdir(from); // only when it is empty now
    return true;
}

void DatabaseFolderMove::onWorkerDone(bool ok)
{
    // The thread may still be finishing after it posts this call; joining here lets it be deleted.
    wait();
    emit finished(ok, ok ? QString() : QStringLiteral("MSG0012"));
}

void DatabaseFolderMove::wait()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}
