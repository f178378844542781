#pragma once

#include "database/CatalogueFiles.h"
#include "database/Cursor.h"
#include "database/Database.h"

#include <QObject>
#include <QString>

// The catalogue of the database folder: DATA.DAT (EDB: V_Lib, I_Lib,
// V_Favorites, Schedule), IO.DAT (EDB_IO: the wizards' work lists) and
// SYSSNT.DAT (EDB_SNT: the send list, opened only while it is written),
// with the main window's table cursors on them.
//
//   Catalogue &catalogue = ...;               // owned by the main window
//   const QString key = catalogue.open(databaseFolder, password);
//   if (key == "MSG0002") { preferences page only; warn }   // a file is missing
//   else if (key == "MSG0001") { warn; quit }                // damaged/wrong password
//   // "" : open and upgraded; opened() was emitted
//
// open() never creates a file. It adds the fields newer versions need to
// older files, keeping every record, and does nothing more on a second run.
class Catalogue : public QObject {
    Q_OBJECT
public:
    explicit Catalogue(QObject *parent = nullptr);
    ~Catalogue() override;

    // ahead: the files opened ahead of time; they are taken over when they
    // belong to this folder and password.
    QString open(
        const QString &databaseFolder, const QString &password, CatalogueFiles *ahead = nullptr);
    // Closes every cursor and both files (compaction, moving the folder).
    void close();
    bool isOpen() const { return m_data.isOpen(); }

    // The database folder of the last open(), ending in '/'.
    QString folder() const { return m_folder; }
    QString password() const { return m_password; }
    // Technical detail of the last failure (not shown to users).
    QString errorText() const { return m_error; }

    Database &EDB() { return m_data; }
    Database &EDB_IO() { return m_io; }
    Database &EDB_SNT() { return m_sendList; }
    bool openSendList();
    void closeSendList() { m_sendList.close(); }

    Cursor &KT_VLIB() { return *m_vlib; }
    Cursor &KT_ILIB() { return *m_ilib; }
    Cursor &KT_FAV() { return *m_fav; }
    Cursor &KT_SCH() { return *m_sch; }
    Cursor &KT_SCH1() { return *m_sch1; }
    Cursor &KT() { return *m_kt; }
    Cursor &KTi() { return *m_kti; }
    Cursor &KTv() { return *m_ktv; }

    // Reopens the page cursors with their filters (after compaction).
    bool reopenPageCursors();

    // The three catalogue files, and the five files a folder move carries.
    static QStringList databaseFileNames();
    static QStringList folderFileNames();

signals:
    // The files are open and upgraded: views may show data.
    void opened();
    // Closed: views must not read.
    void closed();

private:
    bool openFiles(CatalogueFiles *ahead);
    bool checkAndUpgrade();
    void addViewIndexes();
    void movePictures();
    QString failed(const QString &detail);

    QString m_folder;
    QString m_password;
    QString m_error;
    Database m_data;
    Database m_io;
    Database m_sendList;
    Cursor *m_vlib;
    Cursor *m_ilib;
    Cursor *m_fav;
    Cursor *m_sch;
    Cursor *m_sch1;
    Cursor *m_kt;
    Cursor *m_kti;
    Cursor *m_ktv;
};
