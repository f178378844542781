/*
 * Turns the app's dialog kinds and button sets into QMessageBox icons and buttons, runs the box
 * modally, and turns the button that was pressed back into a DialogAnswer. Every text is shown as
 * plain text.
 */
#include "app/QtDialogPresenter.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// A value outside the four listed kinds gets no icon.
QMessageBox::Icon iconFor(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning:
        return QMessageBox::Warning;
    case DialogKind::Error:
        return QMessageBox::Critical;
    case DialogKind::Information:
        return QMessageBox::Information;
    case DialogKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// A value outside the listed sets falls back to a single Ok button.
QMessageBox::StandardButtons buttonsFor(DialogButtons buttons)
{
    switch (buttons) {
    case DialogButtons::Ok:
        return QMessageBox::Ok;
    case DialogButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case DialogButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    }
    return QMessageBox::Ok;
}

} // namespace

DialogAnswer QtDialogPresenter::show(
    QWidget *parent, DialogKind kind, const QString &text, DialogButtons buttons)
{
    // The window title is the application name with surrounding spaces removed.
    QMessageBox box(iconFor(kind), QApplication::applicationName().trimmed(), text,
        buttonsFor(buttons), parent);
    // Plain text means any markup-like characters in a message appear literally instead of being
    // read as rich text.
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return DialogAnswer::Ok;
    case QMessageBox::Cancel:
        return DialogAnswer::Cancel;
    case QMessageBox::Yes:
        return DialogAnswer::Yes;
    case QMessageBox::No:
        return DialogAnswer::No;
    // Any result that is not one of the four mapped buttons is reported as Closed.
    default:
        return DialogAnswer::Closed;
    }
}

void QtDialogPresenter::showAbout(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // Application modality blocks input to every window of the application until the box is
    // closed.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
