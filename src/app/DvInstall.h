#pragma once

#include "capture/dv/ui/DvHost.h"

#include <QObject>

class DvForm;
class TFormMain;

// Puts the camcorder controls (the "DVC control" group and the time code of
// the recorder display) into the main window on the recorder engine, and
// lets the recorder's connect command and the player's tape items reach
// them. Found later with main.findChild<DvInstall *>().
class DvInstall : public QObject, public DvHost {
    Q_OBJECT
public:
    // Null when the window has no recorder.
    static DvInstall *install(TFormMain &main);

    DvForm &form() const { return *m_form; }

    QString message(const QString &key) const override;
    void showText(const QString &text, Kind kind) override;
    bool askText(const QString &caption, const QString &prompt, QString *text) override;
    Cursor *videoLibrary() override;
    void showVideoLibrary() override;

private:
    explicit DvInstall(TFormMain &main);

    TFormMain &m_main;
    DvForm *m_form = nullptr;
};
