#pragma once

#include <QList>
#include <QString>

// Runs the program with "-StartRec" in a program folder, kills it with
// SIGKILL while it records, and checks what the file holds.
class CrashTrial {
public:
    struct Result {
        bool ok = false;
        QString error;
        QString file;
        // Wall-clock time from the file first holding pictures to the kill.
        qint64 recordedMs = 0;
        qint64 decodedMs = 0; // what the file decodes to right after the kill
        qint64 lossMs() const { return recordedMs - decodedMs; }
    };

    // folder: a program folder (with the shipped files); wmv: record WMV
    // instead of AVI.
    CrashTrial(const QString &folder, bool wmv);

    // One recording killed killAfterMs after it started.
    Result run(int killAfterMs);

    // Starts the program again (no recording), waits until every recording
    // record of the catalogue has a length or is marked as unrecoverable,
    // then quits it. The records' lengths come back in table order.
    bool restartAndRecover(QStringList *lengths, QStringList *descriptions, QString *error);

    static QString program();

private:
    QString remote(const QString &command) const;
    void writeSettings() const;

    QString m_folder;
    bool m_wmv;
};
