/*
 * Drives one update as a chain of Qt callbacks. start restores any interrupted install, then
 * fetches manifest.json and its signature from the update address. signatureFetched verifies and
 * parses, compares versions, prepares staging and downloads each listed file in turn, counting and
 * hashing bytes as they arrive. Once every file matches, a timer polls the program's lock until
 * the program has closed. replaceFiles then installs and starts the new program, and watchStart
 * waits for it to take the lock or rolls back. end emits at most one finished, and m_ended makes
 * late callbacks return.
 */
#include "online/UpdateRun.h"

#include "core/FileLock.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>

#include <csignal>

namespace {

// Written into the target folder once a new version has started, and read by installedVersion.
const QString kVersionFile = QStringLiteral("update.version");
constexpr int kTransferTimeoutMs = 30000;

// The transfer timeout aborts a download that gets no data for 30 seconds. AlwaysNetwork keeps a
// cached copy of a manifest from being used.
QNetworkRequest request(const QUrl &url)
{
    QNetworkRequest r(url);
    r.setTransferTimeout(kTransferTimeoutMs);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return r;
}

// Signal 0 only checks that the process exists and can be signalled. Zero or negative pids never
// count, since kill would treat them as process groups.
bool processRuns(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

} // namespace

UpdateRun::UpdateRun(Settings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_network(new QNetworkAccessManager(this))
    , m_installer(m_settings.targetFolder)
{
    // The same interval serves both the wait for the program to close and the wait for the new one
    // to start.
    m_poll.setInterval(m_settings.pollMs);
}

UpdateRun::~UpdateRun()
{
    if (m_reply)
        m_reply->abort();
}

// Up to 64 bytes are read. The larger of the recorded and built-in versions wins, and a missing or
// unreadable file gives the built-in one.
QVersionNumber UpdateRun::installedVersion(const QString &folder, const QVersionNumber &builtIn)
{
    QFile f(QDir(folder).filePath(kVersionFile));
    if (!f.open(QIODevice::ReadOnly))
        return builtIn;
    const QVersionNumber recorded
        = QVersionNumber::fromString(QString::fromLatin1(f.read(64)).trimmed());
    return recorded > builtIn ? recorded : builtIn;
}

void UpdateRun::start()
{
    // A relative address is refused because resolved() below needs an absolute base.
    if (!m_settings.address.isValid() || m_settings.address.isRelative()) {
        end(Outcome::Failed, QStringLiteral("The update address is not usable."));
        return;
    }
    // An earlier run cut off while it replaced files (a crash, a power cut)
    // left the files it replaced in .update/old: they go back first.
    QString error;
    if (!m_installer.recover(&error)) {
        end(Outcome::Failed,
            QStringLiteral("An earlier update was cut off, and the files it replaced could not "
                           "be put back: %1")
                .arg(error));
        return;
    }
    // After a successful recover there is nothing to keep, so .update is removed.
    m_installer.finish();
    emit statusChanged(QStringLiteral("Looking for an update..."));
    fetchSmall(m_settings.address.resolved(QUrl(QStringLiteral("manifest.json"))),
        &UpdateRun::manifestFetched);
}

void UpdateRun::cancel()
{
    // Once files are being replaced, cancelling is ignored so the swap is not cut off half way.
    if (m_replacing || m_ended)
        return;
    if (m_reply)
        m_reply->abort();
    // The partial download is closed before finish removes .update.
    m_out.reset();
    m_installer.finish();
    end(Outcome::Cancelled, QStringLiteral("The update was cancelled. Nothing was changed."));
}

// The download is aborted as soon as it passes kMaxBytes. Its reply then finishes with
// OperationCanceledError, which failFetch reports as too large.
void UpdateRun::fetchSmall(const QUrl &url, void (UpdateRun::*next)(const QByteArray &))
{
    QNetworkReply *reply = m_network->get(request(url));
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > UpdateManifest::kMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, next] {
        // deleteLater is scheduled before any early return, so the reply is freed on every path.
        reply->deleteLater();
        if (m_ended)
            return;
        if (reply->error() != QNetworkReply::NoError) {
            failFetch(reply, reply->url().toString());
            return;
        }
        const QByteArray data = reply->readAll();
        if (data.size() > UpdateManifest::kMaxBytes) {
            end(Outcome::Failed, QStringLiteral("The update's file list is too large."));
            return;
        }
        (this->*next)(data);
    });
}

// OperationCanceledError comes from this object's own aborts, such as the size limits, and is
// reported as "too large or stopped".
void UpdateRun::failFetch(QNetworkReply *reply, const QString &what)
{
    QString text;
    if (reply->error() == QNetworkReply::OperationCanceledError)
        text = QStringLiteral("%1 is too large or stopped.").arg(what);
    else
        text = QStringLiteral("The update server cannot be reached: %1").arg(reply->errorString());
    m_out.reset();
    m_installer.finish();
    end(Outcome::Failed, text + QStringLiteral("\nNothing was changed."));
}

void UpdateRun::manifestFetched(const QByteArray &text)
{
    // The text is only stored. Nothing in it is read until the signature has arrived and checked
    // out.
    m_manifestText = text;
    fetchSmall(m_settings.address.resolved(QUrl(QStringLiteral("manifest.json.sig"))),
        &UpdateRun::signatureFetched);
}

void UpdateRun::signatureFetched(const QByteArray &signature)
{
    QString error;
    if (!UpdateManifest::verify(m_manifestText, signature, m_settings.publicKey, &error)
        || !m_manifest.parse(m_manifestText, &error)) {
        end(Outcome::Failed, error + QStringLiteral("\nNothing was changed."));
        return;
    }
    // An equal or older version ends the run before anything is staged.
    if (m_manifest.version() <= m_settings.installedVersion) {
        end(Outcome::UpToDate,
            QStringLiteral("Already up to date (version %1).")
                .arg(m_settings.installedVersion.toString()));
        return;
    }
    if (!m_installer.prepare(&error)) {
        end(Outcome::Failed, error + QStringLiteral("\nNothing was changed."));
        return;
    }
    // Starting at -1 makes the first increment in fetchNextFile select file 0.
    m_file = -1;
    m_doneBytes = 0;
    fetchNextFile();
}

void UpdateRun::fetchNextFile()
{
    if (++m_file >= m_manifest.files().size()) {
        waitForProgram();
        return;
    }
    const UpdateFile &f = m_manifest.files().at(m_file);
    emit statusChanged(QStringLiteral("Downloading %1...").arg(f.path));
    const QString staged = m_installer.stagingPath(f.path);
    // Creates subfolders for paths such as "lib/a.so" inside the staging folder.
    QDir().mkpath(QFileInfo(staged).path());
    m_out = std::make_unique<QFile>(staged);
    if (!m_out->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString why = m_out->errorString();
        m_out.reset();
        m_installer.finish();
        end(Outcome::Failed,
            QStringLiteral("%1 cannot be written: %2\nNothing was changed.").arg(staged, why));
        return;
    }
    m_hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    m_fileBytes = 0;
    QNetworkReply *reply = m_network->get(request(m_settings.address.resolved(QUrl(f.path))));
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, &UpdateRun::fileData);
    connect(reply, &QNetworkReply::finished, this, &UpdateRun::fileDone);
}

// Runs on each readyRead and once more from fileDone to drain what is left. The overrun check
// comes before hashing and writing. With a promised size of 1000 and chunks of 600 and 600, the
// count reaches 1200 and the second chunk is never written.
void UpdateRun::fileData()
{
    if (!m_reply || !m_out)
        return;
    const UpdateFile &f = m_manifest.files().at(m_file);
    const QByteArray chunk = m_reply->readAll();
    m_fileBytes += chunk.size();
    if (m_fileBytes > f.size) {
        m_reply->abort(); // more than the manifest promised
        return;
    }
    m_hash->addData(chunk);
    if (m_out->write(chunk) != chunk.size()) {
        const QString why = m_out->errorString();
        // Disconnecting keeps the aborted reply's finished signal from reaching fileDone.
        m_reply->disconnect(this);
        m_reply->abort();
        m_out.reset();
        m_installer.finish();
        end(Outcome::Failed,
            QStringLiteral("The update cannot be stored: %1\nNothing was changed.").arg(why));
        return;
    }
    // Progress is the bytes of completed files plus the bytes so far of the current one.
    emit progress(m_doneBytes + m_fileBytes, m_manifest.totalBytes());
}

void UpdateRun::fileDone()
{
    QNetworkReply *reply = m_reply;
    if (!reply || m_ended)
        return;
    reply->deleteLater();
    fileData();
    if (m_ended)
        return;
    const UpdateFile &f = m_manifest.files().at(m_file);
    // An error with no overrun is a network failure. An aborted overrun falls through to the
    // mismatch report, because its byte count differs from the size.
    if (reply->error() != QNetworkReply::NoError && m_fileBytes <= f.size) {
        failFetch(reply, f.path);
        return;
    }
    const bool flushed = m_out->flush();
    m_out.reset();
    // Flushing, the exact size and the SHA-256 must all match; a file shorter than promised fails
    // here too.
    if (!flushed || m_fileBytes != f.size || m_hash->result() != f.sha256) {
        m_installer.finish();
        end(Outcome::Failed,
            QStringLiteral(
                "The downloaded %1 does not match the update's file list.\nNothing was changed.")
                .arg(f.path));
        return;
    }
    m_doneBytes += f.size;
    fetchNextFile();
}

void UpdateRun::waitForProgram()
{
    // Without a lock path there is no way to tell when the program has closed, so nothing is
    // installed.
    if (m_settings.lockPath.isEmpty()) {
        m_installer.finish();
        end(Outcome::Failed,
            QStringLiteral("The program's lock cannot be found.\nNothing was changed."));
        return;
    }
    m_lock = std::make_unique<FileLock>(m_settings.lockPath);
    // The timer's earlier connections are dropped, because the same timer is reused with a
    // different slot later.
    disconnect(&m_poll, nullptr, this, nullptr);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        // Locked means this run now holds the lock, so the program is closed. Held means another
        // process still holds it.
        switch (m_lock->tryLock()) {
        case FileLock::Result::Locked:
            m_poll.stop();
            replaceFiles();
            break;
        case FileLock::Result::Held:
            emit statusChanged(QStringLiteral("Waiting for Framewarden to close..."));
            break;
        case FileLock::Result::Failed:
            m_poll.stop();
            m_installer.finish();
            end(Outcome::Failed, m_lock->errorText() + QStringLiteral("\nNothing was changed."));
            break;
        }
    });
    m_poll.start();
    emit statusChanged(QStringLiteral("Waiting for Framewarden to close..."));
}

void UpdateRun::replaceFiles()
{
    // Set before installing so cancel is ignored from here on.
    m_replacing = true;
    emit statusChanged(
        QStringLiteral("Installing version %1...").arg(m_manifest.version().toString()));
    QString error;
    const bool ok = m_installer.install(m_manifest.files(), &error);
    if (!ok) {
        m_installer.finish();
        // The lock is released on failure so the kept version can start again.
        m_lock.reset();
        end(Outcome::Failed, error + QStringLiteral("\nThe installed version was kept."));
        return;
    }
    // The program may start again: it needs the lock.
    m_lock->unlock();
    qint64 pid = 0;
    const QString program = QDir(m_settings.targetFolder).filePath(m_settings.programName);
    // A failed start leaves pid 0, which processRuns never counts as running, so watchStart gives
    // up at its first tick unless the lock is already held.
    if (!QProcess::startDetached(program, {}, QDir::currentPath(), &pid))
        pid = 0;
    m_startPid = pid;
    m_waitedMs = 0;
    emit statusChanged(QStringLiteral("Starting the new version..."));
    disconnect(&m_poll, nullptr, this, nullptr);
    connect(&m_poll, &QTimer::timeout, this, &UpdateRun::watchStart);
    m_poll.start();
}

void UpdateRun::watchStart()
{
    // Time is counted in poll intervals. With a 500 ms interval and a 10000 ms limit, about 20
    // ticks are allowed.
    m_waitedMs += m_poll.interval();
    FileLock probe(m_settings.lockPath);
    // Held means another process has the lock. If the probe got the lock itself, it releases it
    // straight away.
    const bool taken = probe.tryLock() == FileLock::Result::Held;
    probe.unlock();
    if (taken) {
        m_poll.stop();
        m_installer.finish();
        // The version file is written only after the new program took the lock and the old files
        // were given up.
        QFile version(QDir(m_settings.targetFolder).filePath(kVersionFile));
        if (version.open(QIODevice::WriteOnly | QIODevice::Truncate))
            version.write(m_manifest.version().toString().toLatin1() + '\n');
        end(Outcome::Installed,
            QStringLiteral("Version %1 has been installed and started.")
                .arg(m_manifest.version().toString()));
        return;
    }
    // The wait continues only while the started process lives and time remains. A process that
    // exits without taking the lock ends the wait at the next tick.
    if (processRuns(m_startPid) && m_waitedMs < m_settings.startWaitMs)
        return;
    m_poll.stop();
    if (processRuns(m_startPid))
        ::kill(pid_t(m_startPid), SIGTERM);
    QString error;
    const bool restored = m_installer.rollback(&error);
    if (restored)
        m_installer.finish(); // else the old files stay in .update/old
    const QString program = QDir(m_settings.targetFolder).filePath(m_settings.programName);
    // The previous program is started again whether or not the restore worked.
    QProcess::startDetached(program, {}, QDir::currentPath());
    end(restored ? Outcome::RolledBack : Outcome::Failed,
        restored
            ? QStringLiteral("The new version did not start. The previous version was restored.")
            : QStringLiteral("The new version did not start, and the previous version could not "
                             "be restored: %1")
                  .arg(error));
}

// Only the first call has any effect. It stops the timer and emits finished once.
void UpdateRun::end(Outcome outcome, const QString &text)
{
    if (m_ended)
        return;
    m_ended = true;
    m_poll.stop();
    emit finished(outcome, text);
}
