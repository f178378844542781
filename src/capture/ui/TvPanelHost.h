#pragma once

#include <QString>

// What the TV panel needs from the main window: messages, the status line, a
// yes/no question, the database folder and the device settings.
class TvPanelHost {
public:
    enum class Colour { Normal, Hint, Error };

    virtual ~TvPanelHost() = default;

    virtual QString message(const QString &key) const = 0;
    virtual void showStatus(const QString &text, Colour colour) = 0;
    // True for Yes.
    virtual bool askYesNo(const QString &key) = 0;
    // Ends in '/'; empty while the catalogue is closed.
    virtual QString databaseFolder() const = 0;
    // Section "DEVICE SETTING".
    virtual int readSetting(const QString &key, int fallback) const = 0;
    virtual bool writeSetting(const QString &key, int value) = 0;
};
