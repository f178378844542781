#pragma once

#include <QString>
#include <QStringList>

// Recipient lists as a user types them: addresses separated by commas,
// semicolons or blanks, each a plain "local@domain" (no display names, no
// line breaks, so nothing typed can add a header or a command).
class MailAddresses {
public:
    // The addresses of text; those that are not valid go to *invalid.
    static QStringList parse(const QString &text, QStringList *invalid);
    static bool isValid(const QString &address);
};
