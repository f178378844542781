#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What the wizards need from the main window: message texts, dialogs, the
// media folders, and a word that a library changed.
class TransferHost {
public:
    virtual ~TransferHost() = default;

    virtual QString message(const QString &key) const = 0;
    virtual void showError(QWidget *parent, const QString &text) = 0;
    virtual void showWarning(QWidget *parent, const QString &text) = 0;

    // Each ends in '/'.
    virtual QString videoFolder() const = 0;
    virtual QString imageFolder() const = 0;

    // Empty when the user cancelled.
    virtual QStringList chooseFiles(QWidget *parent, const QString &title, const QString &filters)
        = 0;
    virtual QString chooseFolder(QWidget *parent, const QString &title) = 0;

    // Records were added (video true) or a library page should re-read.
    virtual void libraryChanged(bool video) = 0;
};
