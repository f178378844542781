#pragma once

#include <QByteArray>
#include <QString>

// The encryption key of a protected catalogue file, derived from its password.
//
// The storage engine turns a password into the file key with PBKDF2-HMAC-SHA1
// over the salt kept in the file's first 16 bytes. Opening a file spends most
// of its time there, and start-up opens three. rawKeyFor() does the same
// derivation with the hash's block function directly, in well under half the
// time, and hands the engine the finished key: the result is the same key, and
// files stay readable with their password by any other tool.
class FileKey {
public:
    // The engine's derivation settings for files it creates by default.
    static constexpr int kIterations = 64000;
    static constexpr int kKeyBytes = 32;
    static constexpr int kSaltBytes = 16;

    // The key for an existing file as the engine's raw key text ("x'<hex>'"),
    // or empty when the file cannot be read or is too short to hold a salt.
    static QByteArray rawKeyFor(const QString &fileName, const QByteArray &password);
    // The salt in a file's first bytes, or empty.
    static QByteArray saltOf(const QString &fileName);
    // The raw key text for a salt; withSalt appends the salt, which is how a
    // new file is given a chosen salt ("x'<key hex><salt hex>'").
    static QByteArray rawKey(const QByteArray &password, const QByteArray &salt, bool withSalt);

    // PBKDF2 with HMAC-SHA1 (RFC 8018), length bytes of derived key.
    static QByteArray pbkdf2Sha1(
        const QByteArray &password, const QByteArray &salt, int iterations, int length);
};
