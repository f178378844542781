#pragma once

#include <QString>

class QWidget;

// The four kinds of message dialog and their button sets.
enum class DialogKind { Warning, Error, Information, Confirmation };
enum class DialogButtons { Ok, OkCancel, YesNo };
enum class DialogAnswer { Ok, Cancel, Yes, No, Closed };

// Shows modal dialogs. The program uses QtDialogPresenter; tests install one
// that records the dialogs and answers them, so nothing blocks.
class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    virtual DialogAnswer show(
        QWidget *parent, DialogKind kind, const QString &text, DialogButtons buttons)
        = 0;
    virtual void showAbout(QWidget *parent, const QString &title, const QString &text) = 0;
};
