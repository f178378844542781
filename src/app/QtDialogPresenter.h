/*
 * Implements DialogPresenter with modal QMessageBox boxes, so each call returns only after the box
 * closes.
 */
#pragma once

#include "app/DialogPresenter.h"

// Modal QMessageBox dialogs.
class QtDialogPresenter : public DialogPresenter {
public:
    DialogAnswer show(
        QWidget *parent, DialogKind kind, const QString &text, DialogButtons buttons) override;
    void showAbout(QWidget *parent, const QString &title, const QString &text) override;
};
