#pragma once

#include <QObject>
#include <QString>

#include <functional>

class TFormMain;
class WebcastForm;

// Puts the webcast into the main window: the broadcast buttons of the
// recorder and the player, the "WEBCAST" settings group and the profile
// import. Found later with main.findChild<WebcastInstall *>().
class WebcastInstall : public QObject {
    Q_OBJECT
public:
    // Null when the main window runs without capture engines.
    static WebcastInstall *install(TFormMain &main);

    WebcastForm &form() const { return *m_form; }

    // Asks for a file (title, filter, save); "" when cancelled. Defaults to
    // the file dialogs.
    using FileChooser = std::function<QString(const QString &, const QString &, bool)>;
    void setFileChooser(FileChooser chooser);

private:
    explicit WebcastInstall(TFormMain &main);

    class Host;
    Host *m_host = nullptr;
    WebcastForm *m_form = nullptr;
};
