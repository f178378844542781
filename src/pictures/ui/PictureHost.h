#pragma once

#include <QSize>
#include <QString>

class QWidget;

// What the picture viewer needs from the main window: message texts and
// dialogs, the status line, the picture list it walks through, and the
// detached picture window.
class PictureHost {
public:
    enum class Answer { Yes, No, Ok, Closed };
    enum class Kind { Warning, Error, Information, Confirmation };
    enum class Move { Next, Prior, First, Last };

    virtual ~PictureHost() = default;

    virtual QString message(const QString &key) const = 0;
    virtual Answer show(QWidget *parent, Kind kind, const QString &text, bool yesNo) = 0;
    virtual void showStatus(const QString &key, bool hint) = 0;

    // The picture list: the key of the item that became current (-1 when
    // the list is empty), a re-read after a change, the keyboard focus.
    virtual qint64 moveInList(Move move) = 0;
    virtual void refreshList() = 0;
    virtual void focusList() = 0;
    virtual QSize thumbnailSize() const = 0;

    // Where the picture panel sits: the display area or the detached window.
    virtual bool isDetached() const = 0;
    virtual void bringViewToFront() = 0;
    virtual void toggleDetached() = 0;
    virtual bool detachedSizeable() const = 0;
    // Full screen (borderless, maximised) or a normal sizeable window.
    virtual void setDetachedFullScreen(bool fullScreen) = 0;
};
