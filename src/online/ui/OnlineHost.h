#pragma once

#include <QString>

class QWidget;

// What the send and update commands ask of the main window.
class OnlineHost {
public:
    enum class Box { Error, Warning, Information };

    virtual ~OnlineHost() = default;
    virtual QString message(const QString &key) const = 0;
    virtual void show(QWidget *parent, Box box, const QString &text) = 0;
    // OK / Cancel; true for OK.
    virtual bool confirm(QWidget *parent, const QString &text) = 0;
    virtual QString programFolder() const = 0;
    virtual bool recording() const = 0;
    // The program's exit command (its close path may refuse).
    virtual void exitProgram() = 0;
    virtual void showLibraryPage(bool video) = 0;
    // Starts a companion program without waiting for it; false when it
    // could not be started.
    virtual bool startCompanion(const QString &path, const QString &workingFolder) = 0;
};
