#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>

class Cursor;
class QThread;

// Moves the files of a library folder into a new folder and rewrites the
// File field of each record whose file moved. The file work runs on a
// worker thread; records are written here, on the caller's thread, one file
// at a time, so a record changes only once its file really lies at the new
// path. The first failure stops the move; what moved stays moved.
//
//   MediaFolderMove move;
//   if (QString key = MediaFolderMove::checkDestination(old, chosen); !key.isEmpty())
//       show(key);                                     // "MSG0011"
//   connect(&move, &MediaFolderMove::finished, ...);
//   move.start(catalogue.KT(), "V_Lib", old, chosen); // KT: the scratch cursor
class MediaFolderMove : public QObject {
    Q_OBJECT
public:
    struct Job {
        qint64 key;
        QString from;
        QString to;
    };

    explicit MediaFolderMove(QObject *parent = nullptr);
    ~MediaFolderMove() override;

    // "" when files may move from oldFolder to newFolder; "MSG0011" when
    // the destination is empty, the same folder or lies inside oldFolder.
    static QString checkDestination(const QString &oldFolder, const QString &newFolder);

    // Collects the records of table whose file lies inside oldFolder (not a
    // sibling folder that merely starts with the same name) through the
    // scratch cursor, which is left closed, unfiltered and comparing whole
    // values. Returns false without starting when there is nothing to move
    // or the records cannot be read (errorText()).
    bool start(
        Cursor &scratch, const QString &table, const QString &oldFolder, const QString &newFolder);
    bool isRunning() const { return m_thread != nullptr; }
    // Stops after the file being moved; blocks until the worker is done.
    void cancel();

    int total() const { return int(m_jobs.size()); }
    int moved() const { return m_moved; }
    QString errorText() const { return m_error; }

signals:
    void progress(int done, int total);
    // ok: every file moved and every record was written.
    void finished(bool ok);

private slots:
    void onFileMoved(int index);
    void onWorkerDone(const QString &error);

private:
    void run();
    bool writeRecord(const Job &job);

    Cursor *m_scratch = nullptr;
    QString m_table;
    QList<Job> m_jobs;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel { false };
    int m_moved = 0;
    QString m_error;
};
