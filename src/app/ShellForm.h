#pragma once

#include <QObject>

class GlobalHotKey;
class QAction;
class QMenu;
class TFormMain;

// Start-up, menus, help, About, resize rule and the close path of the main
// window.
class ShellForm : public QObject {
    Q_OBJECT
public:
    explicit ShellForm(TFormMain &main);

    void buildMenus();
    // The About text: version, release and where to find updates.
    QString aboutText() const;
    // The menu action with this caption (for the forms that fill them in).
    QAction *menuAction(const QString &caption) const;

public slots:
    // The loading sequence, run once after the first show.
    void LoadingSequence();
    void FirstRun();
    // Opens the catalogue in the database folder of the preferences page.
    // True when it is open; "MSG0002" leaves only the preferences page,
    // "MSG0001" ends the program.
    bool OpenDatabases();
    void FormResize();
    void FormCloseQuery(bool &canClose);
    void FormClose();
    void SB_ExitClick();
    void HelpContentClick();
    void ShowHelpPage();
    void AboutClick();
    void OnlineSupportClick();
    void VersionHistoryClick();
    // Brings the window forward (a second start asked for it).
    void RaiseMainWindow();

private:
    void progress(const QString &key);
    void arrangePanels();

public:
    // Points the library cursors at the current filter texts.
    void applyLibraryFilters();

private:
    void fillEngineLists();
    void startRecordingSwitch();
    QMenu *addMenu(QMenu *parent, const QString &caption);
    QAction *addItem(QMenu *menu, const QString &caption, bool built);

    TFormMain &m_main;
    GlobalHotKey *m_hotKey = nullptr;
};
