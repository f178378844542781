#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class Catalogue;
class Database;
class Cursor;
class QThread;

// The work behind the maintenance window: its own cursors on V_Lib, I_Lib
// and V_Favorites (ETv, ETi, ETf), the integrity check that drops records
// whose file vanished from a fixed or unknown disk, and compaction.
class DatabaseMaintenance : public QObject {
    Q_OBJECT
public:
    struct Removed {
        int videos = 0;
        int pictures = 0;
        int favorites = 0;
        // What the catalogue's own check found wrong (empty when sound).
        QStringList damage;
    };
    struct CompactResult {
        bool ok = false;
        // "MSG0078" on success, "MSG0079" when the catalogue could not be
        // reopened; empty when the engine refused (text holds its reasons).
        QString messageKey;
        QString text;
    };

    explicit DatabaseMaintenance(Catalogue &catalogue, QObject *parent = nullptr);
    ~DatabaseMaintenance() override;

    Cursor &ETv() { return *m_v; }
    Cursor &ETi() { return *m_i; }
    Cursor &ETf() { return *m_f; }
    bool openCursors();
    void closeCursors();

    qint64 dataFileSize() const;
    // Removes, in one transaction per table, the records whose file does
    // not exist and whose drive may be checked (fixed or unknown; never a
    // tape item). Refreshes the three cursors.
    Removed checkIntegrity();
    // Closes the catalogue, compacts DATA.DAT and then IO.DAT on a worker
    // thread, reopens everything (the page cursors keep their filters) and
    // emits compacted(). compact() does the same and waits for it.
    void startCompaction();
    CompactResult compact();
    bool isCompacting() const { return m_worker != nullptr; }

    // Compacts the two files of a closed catalogue; texts gets the engine's
    // reason per file ("" where it worked or was not tried).
    static bool compactFiles(const QString &folder, const QString &password, QStringList *texts);

    QString errorText() const { return m_error; }

signals:
    void compacted(const DatabaseMaintenance::CompactResult &result);

private slots:
    void onFilesCompacted(bool ok, const QStringList &texts);

private:
    int removeMissing(Cursor &cursor, bool isVideo);
    static QStringList checkPages(Database &db);

    Catalogue &m_catalogue;
    Cursor *m_v;
    Cursor *m_i;
    Cursor *m_f;
    QThread *m_worker = nullptr;
    QString m_error;
};
