#pragma once

#include "database/DatabaseFolderMove.h"
#include "database/MediaFolderMove.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class Catalogue;
class MessageTable;
class QLineEdit;
class QProgressDialog;
class QWidget;

// What the folder moves need from the main window. Message keys go to
// showMessage, which looks them up and shows the dialog of the given kind.
struct DataFoldersHost {
    enum class Kind { Information, Error, Warning };
    enum class Folder { Database, Video, Picture };

    std::function<bool()> isCapturing;
    std::function<bool()> wizardsVisible;
    // Folder picker: the chosen folder without trailing separator, "" when
    // cancelled.
    std::function<QString(const QString &title, const QString &caption)> chooseFolder;
    std::function<void(const QString &key, Kind kind)> showMessage;
    // OK/Cancel question; true on OK.
    std::function<bool(const QString &key)> confirm;
    // The folder state changed: write the setting and keep it (with '/').
    std::function<void(Folder which, const QString &folder)> setFolder;
    std::function<void()> saveWindowStatus;
    // Opens the catalogue in the database folder of the settings.
    std::function<void()> openDatabases;
};

// The "Change" buttons of the data folders group: moving the database,
// video and picture folders with their files and records.
class DataFoldersForm : public QObject {
    Q_OBJECT
public:
    // page: the widget holding LMEdit_Db, LMEdit_Video and LMEdit_Image.
    DataFoldersForm(QWidget *page, Catalogue &catalogue, const MessageTable &messages,
        DataFoldersHost host, QObject *parent = nullptr);

    bool isMoving() const;

public slots:
    void SB_Config_BrowseDbClick();
    void SB_Config_BrowseVideoClick();
    void SB_Config_BrowseImageClick();

signals:
    // A move ended (the catalogue is open again where it should be).
    void moveFinished(bool ok);

private:
    struct Side {
        QString table;
        QString edit;
        QString title, caption, progress, error;
        DataFoldersHost::Folder folder;
    };
    void moveMediaFolder(const Side &side);
    void finishMediaMove(const Side &side, const QString &chosen, bool ok);
    void onDatabaseMoved(bool ok, const QString &errorKey);
    QLineEdit *edit(const QString &name) const;
    void showProgress(const QString &label);
    void hideProgress();

    QWidget *m_page;
    Catalogue &m_catalogue;
    const MessageTable &m_messages;
    DataFoldersHost m_host;
    MediaFolderMove m_mediaMove;
    DatabaseFolderMove m_dbMove;
    QPointer<QProgressDialog> m_progress;
    QString m_oldDbFolder;
    QString m_newDbFolder;
};
