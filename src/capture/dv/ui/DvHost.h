#pragma once

#include <QDateTime>
#include <QString>

class Cursor;

// What the camcorder controls need from the main window: messages and
// dialogs, the tape-title prompt, the video library and its page.
class DvHost {
public:
    enum class Kind { Warning, Error, Information };

    virtual ~DvHost() = default;
    virtual QString message(const QString &key) const = 0;
    virtual void showText(const QString &text, Kind kind) = 0;
    // A one-line text prompt; false when cancelled.
    virtual bool askText(const QString &caption, const QString &prompt, QString *text) = 0;
    // Null while the catalogue is closed.
    virtual Cursor *videoLibrary() = 0; // KT_VLIB
    virtual void showVideoLibrary() = 0;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};
