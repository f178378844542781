#pragma once

#include <QObject>

class PictureForm;
class TFormMain;

// Puts the picture viewer and editor into the main window: the picture
// view in Panel_iView, the tools and information pages in Panel_iControl,
// and the picture library page's clicks on it. Found later with
// main.findChild<PicturesInstall *>().
class PicturesInstall : public QObject {
    Q_OBJECT
public:
    // Null when the window lacks the picture panels.
    static PicturesInstall *install(TFormMain &main);

    PictureForm &form() const { return *m_form; }

private:
    explicit PicturesInstall(TFormMain &main);

    class Host;
    Host *m_host = nullptr;
    PictureForm *m_form = nullptr;
};
