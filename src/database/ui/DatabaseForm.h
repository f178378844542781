#pragma once

#include "database/Catalogue.h"
#include "database/SystemInfoFile.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// Opening the catalogue files for the main window: System.dat at
// construction and the database folder in the loading sequence, with the
// page changes a missing file calls for. Messages go out by key.
class DatabaseForm : public QObject {
    Q_OBJECT
public:
    struct Host {
        std::function<void(const QString &key)> warn;
        std::function<void()> destroySplash;
        // Ends the program (after a failed open).
        std::function<void()> terminate;
    };

    DatabaseForm(QWidget *mainWindow, Host host, QObject *parent = nullptr);

    Catalogue &catalogue() { return m_catalogue; }
    SystemInfoFile &systemFile() { return m_systemFile; }

    // System.dat in the program folder; on failure warns "MSG0001" and ends
    // the program. True when open.
    bool openSystemFile(const QString &programFolder, const QString &password);
    // Opens DATA.DAT and IO.DAT in the folder shown in LMEdit_Db. A missing
    // file leaves only the preferences page ("MSG0002"); a damaged file or a
    // wrong password warns "MSG0001" and ends the program. True when open.
    bool OpenDatabases(const QString &password);

private:
    void showPreferencesOnly();

    QWidget *m_main;
    Host m_host;
    Catalogue m_catalogue;
    SystemInfoFile m_systemFile;
};
