/*
 * Messenger looks up each message text by key in the MessageTable and passes it on to a dialog
 * presenter. show looks up the text and passes it to showText. confirm reduces the answer to a
 * bool. showText goes through m_presenter.get(), so a presenter swapped in with setPresenter is
 * used for every later dialog.
 */
#include "app/Messenger.h"

#include "core/MessageTable.h"

Messenger::Messenger(const MessageTable &messages, DialogPresenter &presenter)
    : m_messages(messages)
    , m_presenter(presenter)
{
}

QString Messenger::text(const QString &key) const
{
    return m_messages.text(key);
}

DialogAnswer Messenger::show(
    QWidget *parent, const QString &key, DialogKind kind, DialogButtons buttons) const
{
    return showText(parent, m_messages.text(key), kind, buttons);
}

DialogAnswer Messenger::showText(
    QWidget *parent, const QString &text, DialogKind kind, DialogButtons buttons) const
{
    return m_presenter.get().show(parent, kind, text, buttons);
}

bool Messenger::confirm(
    QWidget *parent, const QString &key, DialogKind kind, DialogButtons buttons) const
{
    const DialogAnswer a = show(parent, key, kind, buttons);
    // Cancel, No and a dialog closed with no answer all count as false.
    return a == DialogAnswer::Ok || a == DialogAnswer::Yes;
}
