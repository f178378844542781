#pragma once

#include <QString>

class QWidget;

// What the player and the favourites page need from the main window: message
// texts, modal dialogs and the picture folder captured frames go to.
class PlaybackHost {
public:
    enum class Kind { Warning, Error, Information, Confirmation };
    enum class Answer { Ok, Yes, No, Closed };

    virtual ~PlaybackHost() = default;
    virtual QString message(const QString &key) const = 0;
    // yesNo: Yes and No buttons, otherwise OK.
    virtual Answer show(QWidget *parent, Kind kind, const QString &text, bool yesNo) = 0;
    // The picture folder, ending in a path separator.
    virtual QString pictureFolder() const = 0;
};
