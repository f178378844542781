#pragma once

#include "online/UpdateInstaller.h"
#include "online/UpdateManifest.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>

#include <memory>

class FileLock;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// One update, start to end, driven by the event loop (nothing waits on the
// thread): fetch the signed manifest from the update address, check it, fetch
// the files and their hashes into .update/new, wait until the program has
// closed (its single-instance lock is free), replace the files, start the
// program and see it take its lock; a program that does not start in time is
// rolled back and the old one started again. Nothing is replaced before every
// file has been fetched and checked.
class UpdateRun : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Installed, UpToDate, Failed, RolledBack, Cancelled };
    Q_ENUM(Outcome)

    struct Settings {
        QUrl address; // ends in '/': manifest.json, manifest.json.sig, files below
        QByteArray publicKey; // raw Ed25519, 32 bytes
        QVersionNumber installedVersion;
        QString targetFolder; // the folder whose files are replaced
        QString programName = QStringLiteral("framewarden");
        QString lockPath; // the program's single-instance lock
        int startWaitMs = 20000; // how long a new program has to take its lock
        int pollMs = 200;
    };

    explicit UpdateRun(Settings settings, QObject *parent = nullptr);
    ~UpdateRun() override;

    void start();
    // Stops before anything is replaced; ignored once the files are moving.
    void cancel();
    bool isReplacing() const { return m_replacing; }
    QVersionNumber newVersion() const { return m_manifest.version(); }

    // The installed version: the built-in one, or the one the last update
    // recorded in the folder when that is newer.
    static QVersionNumber installedVersion(const QString &folder, const QVersionNumber &builtIn);

signals:
    void statusChanged(const QString &text);
    void progress(qint64 done, qint64 total);
    void finished(UpdateRun::Outcome outcome, const QString &text);

private:
    void fetchSmall(const QUrl &url, void (UpdateRun::*next)(const QByteArray &));
    void manifestFetched(const QByteArray &text);
    void signatureFetched(const QByteArray &signature);
    void fetchNextFile();
    void fileData();
    void fileDone();
    void waitForProgram();
    void replaceFiles();
    void watchStart();
    void end(Outcome outcome, const QString &text);
    void failFetch(QNetworkReply *reply, const QString &what);

    Settings m_settings;
    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_manifestText;
    UpdateManifest m_manifest;
    UpdateInstaller m_installer;
    int m_file = -1;
    std::unique_ptr<QFile> m_out;
    std::unique_ptr<QCryptographicHash> m_hash;
    qint64 m_fileBytes = 0;
    qint64 m_doneBytes = 0;
    std::unique_ptr<FileLock> m_lock;
    QTimer m_poll;
    qint64 m_startPid = 0;
    int m_waitedMs = 0;
    bool m_replacing = false;
    bool m_ended = false;
};
