/*
 * Opens the two catalogue sources for the main window and turns a failure key into a warning from
 * the host. Failures of openSystemFile or OpenDatabases warn and then end the program through
 * terminate(). The exception is the missing-files result from the catalogue: it instead hides
 * every right-hand tab but the preferences one, disables the video, image and schedule buttons,
 * and leaves the program running.
 */
#include "database/ui/DatabaseForm.h"

#include "database/OpenResult.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>

DatabaseForm::DatabaseForm(QWidget *mainWindow, Host host, QObject *parent)
    : QObject(parent)
    , m_main(mainWindow)
    , m_host(std::move(host))
{
}

bool DatabaseForm::openSystemFile(const QString &programFolder, const QString &password)
{
    const QString key = m_systemFile.open(programFolder, password);
    if (key.isEmpty())
        return true;
    m_host.warn(key);
    m_host.terminate();
    return false;
}

bool DatabaseForm::OpenDatabases(const QString &password)
{
    auto *dbEdit = m_main->findChild<QLineEdit *>(QStringLiteral("LMEdit_Db"));
    // Without LMEdit_Db an empty folder is passed to Catalogue::open.
    const QString folder = dbEdit ? dbEdit->text() : QString();
    const QString key = m_catalogue.open(folder, password);
    if (key.isEmpty())
        return true;
    if (key == OpenResult::filesMissing()) {
        showPreferencesOnly();
        // The splash is removed, if the host supplied that callback, before the warning is shown.
        if (m_host.destroySplash)
            m_host.destroySplash();
        m_host.warn(key);
        return false;
    }
    m_host.warn(key);
    m_host.terminate();
    return false;
}

void DatabaseForm::showPreferencesOnly()
{
    if (auto *right = m_main->findChild<QTabWidget *>(QStringLiteral("PageControl_Right"))) {
        // Each tab is hidden except Tab_Pref. indexOf gives -1 for a widget that is not found or
        // not in this tab widget, and such names are skipped.
        for (const char *name : { "Tab_Libraries", "Tab_Schedule", "Tab_Pref" }) {
            const int index = right->indexOf(m_main->findChild<QWidget *>(QLatin1String(name)));
            if (index >= 0)
                right->setTabVisible(index, qstrcmp(name, "Tab_Pref") == 0);
        }
        if (QWidget *pref = m_main->findChild<QWidget *>(QStringLiteral("Tab_Pref")))
            right->setCurrentWidget(pref);
    }
    for (const char *name : { "SB_Video", "SB_Image", "SB_Schedule" })
        if (QWidget *button = m_main->findChild<QWidget *>(QLatin1String(name)))
            button->setEnabled(false);
}
