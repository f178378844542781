/*
 * Splits typed recipient text into addresses and checks each one against a strict local@domain
 * form.
 */
#include "online/MailAddresses.h"

#include <QRegularExpression>

QStringList MailAddresses::parse(const QString &text, QStringList *invalid)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    QStringList good;
    for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
        if (isValid(part))
            good << part;
        else if (invalid)
            *invalid << part;
    }
    return good;
}

bool MailAddresses::isValid(const QString &address)
{
    // Printable ASCII local part without the characters that mean something
    // to SMTP or to a header; a domain of dot-separated labels.
    static const QRegularExpression form(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~.-]{1,64}@"
                       "(?=.{1,253}$)[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    // The pattern limits the local part to 64 characters, the domain to 253 and each label to 63
    // with no hyphen at either end.
    if (address.size() > 254 || !form.match(address).hasMatch())
        return false;
    const QString local = address.section(QLatin1Char('@'), 0, 0);
    return !local.startsWith(QLatin1Char('.')) && !local.endsWith(QLatin1Char('.'))
        && !local.contains(QStringLiteral(".."));
}
