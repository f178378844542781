#pragma once

#include "app/DialogPresenter.h"

#include <QString>

#include <functional>

class MessageTable;

// Shows looked-up messages as dialogs. Composite messages are built by the
// caller from text() pieces and shown with showText().
class Messenger {
public:
    Messenger(const MessageTable &messages, DialogPresenter &presenter);

    QString text(const QString &key) const;

    DialogAnswer show(QWidget *parent, const QString &key, DialogKind kind,
        DialogButtons buttons = DialogButtons::Ok) const;
    DialogAnswer showText(QWidget *parent, const QString &text, DialogKind kind,
        DialogButtons buttons = DialogButtons::Ok) const;
    // Asks a question; true only on OK or Yes.
    bool confirm(QWidget *parent, const QString &key, DialogKind kind, DialogButtons buttons) const;

    DialogPresenter &presenter() const { return m_presenter; }
    void setPresenter(DialogPresenter &presenter) { m_presenter = presenter; }

private:
    const MessageTable &m_messages;
    std::reference_wrapper<DialogPresenter> m_presenter;
};
