#pragma once

#include <QString>

#include <functional>

class QWidget;

// What the webcast needs from the main window: messages and dialogs, the
// folders, file choosers, the keyring, settings, and the commands of other
// subsystems (bring the recorder to the front, play the selected video,
// file a video through the import wizard).
class WebcastHost {
public:
    enum class Kind { Warning, Error, Information };

    virtual ~WebcastHost() = default;

    virtual QString message(const QString &key) const = 0;
    virtual void showText(const QString &text, Kind kind) = 0;
    // Yes/No (or OK/Cancel when okCancel); true for Yes or OK.
    virtual bool confirm(const QString &key, bool okCancel) = 0;

    // Both end in '/'.
    virtual QString videoFolder() const = 0;
    virtual QString databaseFolder() const = 0;

    // "" when cancelled.
    virtual QString chooseOpenFile(const QString &title, const QString &filter) = 0;
    virtual QString chooseSaveFile(const QString &title, const QString &filter) = 0;

    virtual QString secret(const QString &key) = 0;
    virtual void setSecret(const QString &key, const QString &value) = 0;
    virtual bool readFlag(const QString &key, bool fallback) = 0;
    virtual void writeFlag(const QString &key, bool value) = 0;

    virtual void bringRecorderToFront() = 0;
    // Runs the player's Play command.
    virtual void playSelectedVideo() = 0;
    // Files the video into the library through the import wizard, which
    // copies it into the video folder and closes when done; done(filed) then
    // tells whether a library item was made. false when there is no wizard.
    virtual bool importVideo(const QString &path, std::function<void(bool filed)> done) = 0;
};
