#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class SecretStore;

// What the companion programs read from the program folder's config.ini
// (they never write it): the database folder and password, the mail server,
// the update address and key. Secrets come from the keyring only.
struct CompanionSettings {
    QString programFolder; // ends in '/'
    QString databaseFolder; // ends in '/'
    QString databasePassword;
    QString smtpAddress;
    QString smtpUser;
    qint64 mailSizeLimitBytes = 20 * 1000 * 1000;
    QUrl updateAddress;
    QByteArray updateKey; // raw Ed25519 public key
    int updateStartWaitMs = 20000;

    static CompanionSettings read(const QString &programFolder, SecretStore &secrets);
    // The keyring entry of the mail password (shared with the preferences page).
    static QString smtpSecretName() { return QStringLiteral("SMTP Pass"); }
    static QString builtInUpdateAddress();
    static QByteArray builtInUpdateKey();
};
