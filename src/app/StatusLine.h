#pragma once

#include <QString>

class QLabel;
class MessageTable;

// The status line L_Status: texts from the message table, optionally joined
// with data, in the colour of their kind. Without a colour the current one stays.
class StatusLine {
public:
    enum class Colour { Keep, Hint, Error, Normal };

    StatusLine(QLabel &label, const MessageTable &messages);

    void show(const QString &key, Colour colour = Colour::Keep);
    void showText(const QString &text, Colour colour = Colour::Keep);
    void setColour(Colour colour);
    QString text() const;

private:
    QLabel &m_label;
    const MessageTable &m_messages;
};
