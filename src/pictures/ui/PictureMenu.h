#pragma once

#include "pictures/ShellActions.h"
#include "pictures/ui/PictureToolsHost.h"

#include <QFutureWatcher>
#include <QObject>

#include <functional>

class IView;
class QAction;
class QMenu;
class QWidget;

// The context menu of the library items (piMenu): the item's file through
// the desktop (open, edit, show in its folder, properties), Copy To, and
// printing the picture shown in the picture view. Also SB_iPrint.
class PictureMenu : public QObject {
    Q_OBJECT
public:
    PictureMenu(PictureToolsHost &host, IView &view, QWidget *parent);

    QMenu *menu() const { return m_menu; }
    QString saveFilter() const { return m_filter; }
    QString targetFile() const { return m_file; }
    // Runs a desktop command; the program uses QProcess::startDetached.
    std::function<bool(const ShellCommand &)> runCommand;
    // Opens the print preview; the program uses PrintJob::preview.
    std::function<void(QWidget *, const QImage &, const QString &)> printPreview;

    // Opens the menu at a global position for the current item of the
    // page in front.
    void popup(const QPoint &globalPos);

    // Handlers.
    void piMenuBeforePopUp();
    void piMenu_OpenClick();
    void pMenu_EditClick();
    void piMenu_ExploreClick();
    void piMenu_PropertiesClick();
    void piMenu_CopyClick();
    void piMenu_PrintClick();
    void SB_iPrintClick();
    void ReportMissingSource();

signals:
    // A copy ended (ok false: it failed and MSG0048 was shown).
    void copyFinished(bool ok);

private:
    QAction *item(const char *name, const QString &caption, void (PictureMenu::*handler)());
    void setTarget(const QVariantMap &record);
    bool targetExists();
    void run(const ShellCommand &command);
    ShellCommand editCommand(const QString &file, const QString &desktopEntry);

    PictureToolsHost &m_host;
    IView &m_view;
    QWidget *m_parent;
    QMenu *m_menu;
    QString m_file;
    QString m_drive;
    QString m_volume;
    int m_driveType = 0;
    QString m_length;
    QString m_filter;
    QFutureWatcher<bool> m_copy;
};
