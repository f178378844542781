#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

class QThread;

// Moves the catalogue files (DATA.DAT, IO.DAT, SYSSNT.DAT and the two
// category tree files) into a new database folder. The caller closes the
// catalogue before start() and reopens it afterwards: in the new folder on
// success, in the old one otherwise. The copies run on a worker thread; the
// old files are deleted only after every copy succeeded, and a failed run
// removes the copies it made.
//
//   if (key = DatabaseFolderMove::checkDestination(current, chosen); !key.isEmpty()) show(key);
//   if (key = DatabaseFolderMove::clearDestination(chosen); !key.isEmpty()) show(key); // MSG0007
//   catalogue.close();
//   move.start(current, chosen);   // finished(ok, key) tells how it went
class DatabaseFolderMove : public QObject {
    Q_OBJECT
public:
    explicit DatabaseFolderMove(QObject *parent = nullptr);
    ~DatabaseFolderMove() override;

    // "MSG0011" when the destination is empty, the current folder or inside it.
    static QString checkDestination(const QString &currentFolder, const QString &newFolder);
    // Deletes the five files in the destination; "MSG0007" when one stays.
    static QString clearDestination(const QString &newFolder);

    void start(const QString &currentFolder, const QString &newFolder);
    bool isRunning() const { return m_thread != nullptr; }
    void wait();
    QString errorText() const { return m_error; }

signals:
    void progress(qint64 bytesDone, qint64 bytesTotal);
    // ok: all files copied and the old ones removed. Otherwise errorKey is
    // "MSG0012" and the old folder is untouched.
    void finished(bool ok, const QString &errorKey);

private slots:
    void onWorkerDone(bool ok);

private:
    bool run(const QString &from, const QString &to);

    QThread *m_thread = nullptr;
    QString m_error;
};
