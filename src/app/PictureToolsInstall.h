#pragma once

#include <QObject>

#include <functional>

class PictureMenu;
class ScanForm;
class SlideShowForm;
class TFormMain;

// Puts the slide show, scanning, printing and the items' context menu into
// the main window: the show's controls under the picture tools, SB_iScan
// and SB_iPrint on the picture library's tool bar, the scanner list on the
// preferences page, the menu items and piMenu on both library grids. Found
// later with main.findChild<PictureToolsInstall *>().
class PictureToolsInstall : public QObject {
    Q_OBJECT
public:
    // Null when the picture viewer is not in the window.
    static PictureToolsInstall *install(TFormMain &main);

    SlideShowForm &slideShow() const { return *m_slides; }
    ScanForm &scanner() const { return *m_scan; }
    PictureMenu &menu() const { return *m_menu; }

    // The save dialog of "Copy To ..." and the program chooser of "Shell
    // Edit"; unset, the file dialogs ask.
    std::function<QString(QWidget *, const QString &suggested, const QString &filter)>
        chooseSaveFile;
    std::function<QString(QWidget *)> chooseProgram;

private:
    explicit PictureToolsInstall(TFormMain &main);
    void addButtons();
    void connectMenus();
    void attachContextMenu();

    class Host;
    TFormMain &m_main;
    Host *m_host = nullptr;
    SlideShowForm *m_slides = nullptr;
    ScanForm *m_scan = nullptr;
    PictureMenu *m_menu = nullptr;
};
