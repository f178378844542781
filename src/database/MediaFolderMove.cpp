/*
 * Collects the records of a table whose File lies under an old folder, moves each file on a worker
 * thread, and updates each record on the object's own thread. start fills m_jobs through the
 * scratch cursor and starts the thread. run moves the files in turn, queuing onFileMoved after
 * each one and onWorkerDone when it stops. m_jobs is written only before the thread starts, and
 * after that both threads only read it; m_cancel is the flag both threads use to stop. cancel, the
 * destructor and onWorkerDone each join the thread before deleting it.
 */
#include "database/MediaFolderMove.h"

#include "database/Cursor.h"
#include "database/Database.h"
#include "database/FileTransfer.h"
#include "database/Statement.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

// A blank folder gives an empty string. Otherwise the cleaned absolute path is resolved through
// links when it exists; for a path that does not exist, canonicalFilePath is empty and the
// absolute path is used instead.
QString cleanFolder(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return QString();
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    return canonical.isEmpty() ? absolute : canonical;
}

// For base "/media/Video", "/media/Video/a" counts as inside but "/media/Video2" does not; a base
// of "/" is not given a second slash.
bool isSameOrInside(const QString &folder, const QString &base)
{
    return folder == base || folder.startsWith(base == QLatin1String("/") ? base : base + '/');
}

// A lone "/" is kept as it is; "/a//" becomes "/a".
QString withoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

MediaFolderMove::MediaFolderMove(QObject *parent)
    : QObject(parent)
{
}

MediaFolderMove::~MediaFolderMove()
{
    cancel();
}

QString MediaFolderMove::checkDestination(const QString &oldFolder, const QString &newFolder)
{
    const QString from = cleanFolder(oldFolder);
    const QString to = cleanFolder(newFolder);
    // When the old folder is blank, only the emptiness of the destination is checked.
    if (to.isEmpty() || (!from.isEmpty() && isSameOrInside(to, from)))
        return QStringLiteral("MSG0011");
    return QString();
}

bool MediaFolderMove::start(
    Cursor &scratch, const QString &table, const QString &oldFolder, const QString &newFolder)
{
    if (isRunning())
        return false;
    m_jobs.clear();
    m_moved = 0;
    m_error.clear();
    m_cancel = false;
    m_scratch = &scratch;
    m_table = table;

    // The folder as the records spell it, then one separator: a sibling such
    // as "Video2" next to "Video" does not match.
    const QString from = withoutTrailingSeparator(oldFolder);
    const QString to = withoutTrailingSeparator(newFolder);
    const QString prefix = from + QLatin1Char('/');
    scratch.close();
    scratch.setTableName(table);
    scratch.setFilter(Filter::equal(QStringLiteral("File"), prefix));
    scratch.setPartialMatch(true);
    const bool opened = scratch.open();
    if (opened) {
        for (scratch.first(); !scratch.eof(); scratch.next()) {
            const QString file = scratch.value(QStringLiteral("File")).toString();
            // The new path keeps whatever follows the old folder. From "/m/Video" to "/n",
            // "/m/Video/a/b.mkv" becomes "/n/a/b.mkv".
            m_jobs.append({ scratch.currentKey(), file, to + file.mid(from.size()) });
        }
    } else {
        m_error = scratch.errorText();
    }
    scratch.close();
    scratch.setFilter(Filter());
    scratch.setPartialMatch(false);
    if (!opened || m_jobs.isEmpty())
        return false;

    m_thread = QThread::create([this] { run(); });
    m_thread->start();
    return true;
}

void MediaFolderMove::run()
{
    QString error;
    // m_cancel is checked only between files, so a move already under way always completes.
    for (int i = 0; i < m_jobs.size() && !m_cancel.load(); ++i) {
        const Job &job = m_jobs.at(i);
        const QString folder = QFileInfo(job.to).absolutePath();
        if (!QDir().mkpath(folder)) {
            error = QStringLiteral("cannot create %1").arg(folder);
            break;
        }
        if (!FileTransfer::move(job.from, job.to, &error))
            break;
        // Queued, so that the record is written on the object's thread. Only the index is passed,
        // which works because m_jobs stays unchanged while the worker runs.
        QMetaObject::invokeMethod(this, "onFileMoved", Qt::QueuedConnection, Q_ARG(int, i));
    }
    QMetaObject::invokeMethod(this, "onWorkerDone", Qt::QueuedConnection, Q_ARG(QString, error));
}

bool MediaFolderMove::writeRecord(const Job &job)
{
    Database &db = m_scratch->database();
    // The File = ? condition limits the update to a record that still holds the old path.
    Statement st(db,
        QStringLiteral("UPDATE %1 SET File = ? WHERE rowid = ? AND File = ?")
            .arg(Database::quoted(m_table)));
    st.bind(1, job.to);
    st.bind(2, job.key);
    st.bind(3, job.from);
    return st.run();
}

void MediaFolderMove::onFileMoved(int index)
{
    const Job &job = m_jobs.at(index);
    if (!writeRecord(job)) {
        // The record keeps the old path, so the file goes back there.
        m_error = m_scratch->database().errorText();
        m_cancel = true;
        QString ignored;
        FileTransfer::move(job.to, job.from, &ignored);
        return;
    }
    ++m_moved;
    emit progress(m_moved, int(m_jobs.size()));
}

void MediaFolderMove::onWorkerDone(const QString &error)
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    // An error from writing a record comes first; the worker's error is used only when there is
    // none.
    if (m_error.isEmpty())
        m_error = error;
    emit finished(m_error.isEmpty() && m_moved == m_jobs.size());
}

void MediaFolderMove::cancel()
{
    m_cancel = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}
