/*
 * Handles the Change buttons for the database, video and picture folders. The file work goes to
 * MediaFolderMove and DatabaseFolderMove, and the main window is reached only through the
 * DataFoldersHost callbacks. A media move checks the destination and starts on the catalogue's KT
 * cursor. If the move runs, a modal progress dialog stays up until its finished signal, and
 * finishMediaMove then stores the folder and refreshes the library cursor. A database move checks,
 * confirms and clears the destination, and closes the catalogue before starting. Whatever the
 * outcome, onDatabaseMoved reopens the databases through the host. isMoving() refuses a second
 * move while either one runs.
 */
#include "database/ui/DataFoldersForm.h"

#include "core/MessageTable.h"
#include "database/Catalogue.h"

#include <QLineEdit>
#include <QProgressDialog>
#include <QWidget>

DataFoldersForm::DataFoldersForm(QWidget *page, Catalogue &catalogue, const MessageTable &messages,
    DataFoldersHost host, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_catalogue(catalogue)
    , m_messages(messages)
    , m_host(std::move(host))
{
    // Media progress comes as item counts used directly as maximum and value. m_progress is a
    // QPointer and is null once the dialog has been deleted.
    connect(&m_mediaMove, &MediaFolderMove::progress, this, [this](int done, int total) {
        if (m_progress) {
            m_progress->setMaximum(total);
            m_progress->setValue(done);
        }
    });
    // Byte counts are scaled to 0..1000 so they fit an int: 3 GB done of 6 GB gives 500. A total
    // of 0 is skipped to avoid dividing by zero.
    connect(&m_dbMove, &DatabaseFolderMove::progress, this, [this](qint64 done, qint64 total) {
        if (m_progress && total > 0) {
            m_progress->setMaximum(1000);
            m_progress->setValue(int(done * 1000 / total));
        }
    });
    connect(&m_dbMove, &DatabaseFolderMove::finished, this, &DataFoldersForm::onDatabaseMoved);
}

bool DataFoldersForm::isMoving() const
{
    return m_mediaMove.isRunning() || m_dbMove.isRunning();
}

QLineEdit *DataFoldersForm::edit(const QString &name) const
{
    return m_page->findChild<QLineEdit *>(name);
}

void DataFoldersForm::showProgress(const QString &label)
{
    // A range of 0..0 shows a busy indicator until the first progress arrives. A null cancel text
    // means no cancel button, and parenting to the page's window makes the window modality block
    // that window.
    m_progress = new QProgressDialog(label, QString(), 0, 0, m_page->window());
    m_progress->setObjectName(QStringLiteral("FolderMoveProgress"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(0);
    // With auto-close and auto-reset off, the dialog stays up at its maximum until hideProgress
    // removes it.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->show();
}

void DataFoldersForm::hideProgress()
{
    // After the deferred delete the QPointer clears itself, so late progress signals see null and
    // are ignored.
    if (m_progress)
        m_progress->deleteLater();
}

void DataFoldersForm::SB_Config_BrowseVideoClick()
{
    moveMediaFolder({ QStringLiteral("V_Lib"), QStringLiteral("LMEdit_Video"),
        QStringLiteral("MSG0009"), QStringLiteral("MSG0010"), QStringLiteral("MSG0093"),
        QStringLiteral("MSG0012"), DataFoldersHost::Folder::Video });
}

void DataFoldersForm::SB_Config_BrowseImageClick()
{
    moveMediaFolder({ QStringLiteral("I_Lib"), QStringLiteral("LMEdit_Image"),
        QStringLiteral("MSG0013"), QStringLiteral("MSG0014"), QStringLiteral("MSG0094"),
        QStringLiteral("MSG0015"), DataFoldersHost::Folder::Picture });
}

void DataFoldersForm::moveMediaFolder(const Side &side)
{
    // Clicks during any running move are ignored.
    if (isMoving())
        return;
    if (!m_catalogue.isOpen()) {
        m_host.showMessage(QStringLiteral("MSG0011"), DataFoldersHost::Kind::Error);
        return;
    }
    const QString chosen
        = m_host.chooseFolder(m_messages.text(side.title), m_messages.text(side.caption));
    if (chosen.isEmpty())
        return;
    QLineEdit *folderEdit = edit(side.edit);
    const QString old = folderEdit ? folderEdit->text() : QString();
    // checkDestination returns a message key, or an empty string when the destination is
    // acceptable.
    if (const QString key = MediaFolderMove::checkDestination(old, chosen); !key.isEmpty()) {
        m_host.showMessage(key, DataFoldersHost::Kind::Error);
        return;
    }
    Cursor &scratch = m_catalogue.KT();
    // Even when the move could not start, finishMediaMove still records the chosen folder and
    // refreshes the page, with ok false only if an error text was set.
    if (!m_mediaMove.start(scratch, side.table, old, chosen)) {
        // Nothing to move, or the records could not be read.
        finishMediaMove(side, chosen, m_mediaMove.errorText().isEmpty());
        return;
    }
    if (folderEdit)
        folderEdit->setText(m_messages.text(side.progress));
    showProgress(m_messages.text(side.progress));
    // The connection lives on this throwaway context object, which is deleted after the first
    // finished signal. Without it, each move would add another connection, and later moves would
    // run finishMediaMove several times.
    auto *once = new QObject(this);
    connect(&m_mediaMove, &MediaFolderMove::finished, once, [this, side, chosen, once](bool ok) {
        once->deleteLater();
        hideProgress();
        finishMediaMove(side, chosen, ok);
    });
}

void DataFoldersForm::finishMediaMove(const Side &side, const QString &chosen, bool ok)
{
    if (!ok)
        m_host.showMessage(side.error, DataFoldersHost::Kind::Error);
    if (QLineEdit *folderEdit = edit(side.edit))
        folderEdit->setText(chosen);
    m_host.setFolder(side.folder, chosen);
    // Whichever library cursor belongs to this side is refreshed so it reloads after the move.
    Cursor &page = side.folder == DataFoldersHost::Folder::Video ? m_catalogue.KT_VLIB()
                                                                 : m_catalogue.KT_ILIB();
    page.refresh();
    emit moveFinished(ok);
}

void DataFoldersForm::SB_Config_BrowseDbClick()
{
    if (isMoving())
        return;
    // Both checks are optional callbacks and are tested before use: a capture in progress gives
    // MSG0004, and visible wizards give MSG0005.
    if (m_host.isCapturing && m_host.isCapturing()) {
        m_host.showMessage(QStringLiteral("MSG0004"), DataFoldersHost::Kind::Information);
        return;
    }
    if (m_host.wizardsVisible && m_host.wizardsVisible()) {
        m_host.showMessage(QStringLiteral("MSG0005"), DataFoldersHost::Kind::Information);
        return;
    }
    const QString chosen = m_host.chooseFolder(
        m_messages.text(QStringLiteral("MSG0091")), m_messages.text(QStringLiteral("MSG0092")));
    if (chosen.isEmpty())
        return;
    QLineEdit *dbEdit = edit(QStringLiteral("LMEdit_Db"));
    // When the edit is absent, the catalogue's own folder is taken as the source.
    const QString old = dbEdit ? dbEdit->text() : m_catalogue.folder();
    // The open catalogue must never be deleted as "a file in the destination".
    if (const QString key = DatabaseFolderMove::checkDestination(old, chosen); !key.isEmpty()) {
        m_host.showMessage(key, DataFoldersHost::Kind::Error);
        return;
    }
    if (!m_host.confirm(QStringLiteral("MSG0006")))
        return;
    // The destination is cleared only after the user has confirmed, and a returned key aborts
    // before anything else changes.
    if (const QString key = DatabaseFolderMove::clearDestination(chosen); !key.isEmpty()) {
        m_host.showMessage(key, DataFoldersHost::Kind::Error);
        return;
    }
    if (dbEdit)
        dbEdit->setText(m_messages.text(QStringLiteral("MSG0008")));
    // Both folders are kept for onDatabaseMoved, and the catalogue is closed so its files are not
    // held open while they are moved.
    m_oldDbFolder = old;
    m_newDbFolder = chosen;
    m_catalogue.close();
    showProgress(m_messages.text(QStringLiteral("MSG0008")));
    // The outcome arrives through the finished signal connected in the constructor.
    m_dbMove.start(old, chosen);
}

void DataFoldersForm::onDatabaseMoved(bool ok, const QString &errorKey)
{
    hideProgress();
    QLineEdit *dbEdit = edit(QStringLiteral("LMEdit_Db"));
    if (!ok) {
        // Nothing was removed from the old folder: keep using it.
        if (dbEdit)
            dbEdit->setText(m_oldDbFolder);
        m_host.showMessage(errorKey, DataFoldersHost::Kind::Error);
    } else {
        if (dbEdit)
            dbEdit->setText(m_newDbFolder);
        m_host.setFolder(DataFoldersHost::Folder::Database, m_newDbFolder);
        if (m_host.saveWindowStatus)
            m_host.saveWindowStatus();
    }
    // This runs in both cases. The host reopens from the settings' folder, which setFolder changed
    // only on success, so a failed move reopens the old folder.
    m_host.openDatabases();
    emit moveFinished(ok);
}
