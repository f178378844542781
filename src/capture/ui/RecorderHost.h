#pragma once

#include <QString>

class Cursor;

// What the recorder needs from the main window: messages and dialogs, the
// status line, the media folders, the catalogue's video and picture cursors,
// and the page and preview commands of the shell.
class RecorderHost {
public:
    enum class Kind { Warning, Error, Information };

    virtual ~RecorderHost() = default;

    virtual QString message(const QString &key) const = 0;
    virtual void showMessage(const QString &key, Kind kind) = 0;
    virtual void showText(const QString &text, Kind kind) = 0;
    virtual void showStatus(const QString &key) = 0;
    virtual void beep() = 0;

    // Both end in '/'.
    virtual QString videoFolder() const = 0;
    virtual QString pictureFolder() const = 0;

    // Null while the catalogue is closed.
    virtual Cursor *videoLibrary() = 0; // KT_VLIB
    virtual Cursor *pictureLibrary() = 0; // KT_ILIB
    virtual Cursor *scratch() = 0; // KT

    // Shell commands.
    virtual bool applyCaptureSettings() = 0;
    virtual void updateScreenDimension() = 0;
    virtual void showVideoLibrary() = 0;
    virtual void showImageLibrary() = 0;
    virtual void showAvSettings() = 0;
    virtual void bringRecorderToFront() = 0;
    virtual void saveScreenSize(const QString &width, const QString &height) = 0;
    // The file most recently opened in the player ("" when none).
    virtual QString lastPlayerFile() const { return {}; }
    // Ends the program the way the Exit button does.
    virtual void quit() = 0;
};
