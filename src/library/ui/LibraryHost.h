#pragma once

#include <QString>

class QWidget;

// What a library page needs from the main window: message texts, dialogs,
// the status line, and the players and viewers that open items.
class LibraryHost {
public:
    enum class Answer { Yes, No, Closed };
    enum class StatusColour { Hint, Normal, Error };

    virtual ~LibraryHost() = default;

    virtual QString message(const QString &key) const = 0;
    // An error dialog with an OK button.
    virtual void showError(QWidget *parent, const QString &key) = 0;
    // A Yes/No question, as a warning or as a confirmation.
    virtual Answer askYesNo(QWidget *parent, const QString &key, bool warning) = 0;
    virtual void showStatus(const QString &text, StatusColour colour) = 0;

    virtual QString databaseFolder() const = 0;
    virtual QString programFolder() const = 0;

    // Opening items belongs to the player and the picture viewer; a host
    // without them leaves these alone.
    virtual void playVideo(qint64 key) { Q_UNUSED(key); }
    virtual void showPicture(qint64 key) { Q_UNUSED(key); }
};
