#pragma once

#include "capture/ui/TvPanelHost.h"

#include <QObject>

class TFormMain;
class TvPanelForm;

// Puts the TV panel onto the recorder panel, on the recorder's engine, and
// gives it the main window's messages, status line, settings and database
// folder. Found later with main.findChild<TunerInstall *>().
class TunerInstall : public QObject, public TvPanelHost {
    Q_OBJECT
public:
    // Null when there is no real recorder engine or no recorder panel.
    static TunerInstall *install(TFormMain &main);

    TvPanelForm &form() const { return *m_form; }

    QString message(const QString &key) const override;
    void showStatus(const QString &text, Colour colour) override;
    bool askYesNo(const QString &key) override;
    QString databaseFolder() const override;
    int readSetting(const QString &key, int fallback) const override;
    bool writeSetting(const QString &key, int value) override;

private:
    explicit TunerInstall(TFormMain &main);

    TFormMain &m_main;
    TvPanelForm *m_form = nullptr;
};
