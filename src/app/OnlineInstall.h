#pragma once

#include <QObject>

class OnlineForm;
class TFormMain;

// Wires sending by e-mail and the online update into the main window: the
// Send buttons of the library pages, the two Send menu items and the Tools
// menu's update item (shown only when the updater is there).
class OnlineInstall : public QObject {
    Q_OBJECT
public:
    static OnlineInstall *install(TFormMain &main);
    OnlineForm &form() const { return *m_form; }

private:
    explicit OnlineInstall(TFormMain &main);
    void addButtons();
    void connectMenus();

    class Host;
    TFormMain &m_main;
    Host *m_host = nullptr;
    OnlineForm *m_form = nullptr;
};
