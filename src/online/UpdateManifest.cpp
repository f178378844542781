/*
 * Checks and reads the update manifest. verify runs OpenSSL's one-shot Ed25519 check over the
 * exact manifest bytes. parse then reads the version and the file list, filling m_files in
 * manifest order and rejecting the whole list at the first bad entry. totalBytes sums the sizes
 * for progress reports. The limits kMaxBytes, kMaxFiles and kMaxFileBytes bound the manifest's
 * size and contents.
 */
#include "online/UpdateManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <openssl/evp.h>

#include <memory>

namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct ContextDeleter {
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool UpdateManifest::verify(const QByteArray &text, const QByteArray &signature,
    const QByteArray &publicKey, QString *error)
{
    // Exactly 64 bytes are taken as a raw signature. Anything else is decoded as base64, where 64
    // bytes are 88 characters, and bad base64 leaves a size that fails the check below.
    QByteArray sig = signature;
    if (sig.size() != 64)
        sig = QByteArray::fromBase64(signature.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (publicKey.size() != 32)
        return fail(error, QStringLiteral("The updater's public key is not an Ed25519 key."));
    if (sig.size() != 64)
        return fail(error, QStringLiteral("The update's signature is damaged."));
    // The 32 bytes are imported as a raw Ed25519 public key, with no key-file format around them.
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
        reinterpret_cast<const unsigned char *>(publicKey.constData()), 32));
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> ctx(EVP_MD_CTX_new());
    // Ed25519 needs a null digest here, because it hashes internally and is only checked in one
    // call.
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return fail(error, QStringLiteral("The signature check could not start."));
    const int rc = EVP_DigestVerify(ctx.get(),
        reinterpret_cast<const unsigned char *>(sig.constData()), size_t(sig.size()),
        reinterpret_cast<const unsigned char *>(text.constData()), size_t(text.size()));
    // Only 1 means a valid signature; a mismatch and an internal error both end up here.
    if (rc != 1)
        return fail(error, QStringLiteral("The update is not signed by the program's maker."));
    return true;
}

bool UpdateManifest::isSafePath(const QString &path)
{
    // Each part must start with a letter, digit or underscore and be at most 128 characters.
    // "lib/a.so.1" passes, while "/a", "a//b", ".hidden" and ".." fail on an empty part or a
    // leading dot.
    static const QRegularExpression part(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._+-]{0,127}$"));
    if (path.isEmpty() || path.size() > 512)
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &p : parts)
        if (!part.match(p).hasMatch() || p == QStringLiteral("..") || p == QStringLiteral("."))
            return false;
    return true;
}

bool UpdateManifest::parse(const QByteArray &text, QString *error)
{
    // m_files is emptied first, so a failed parse leaves no files behind.
    m_files.clear();
    const QString bad = QStringLiteral("The update's file list is damaged: %1");
    if (text.size() > kMaxBytes)
        return fail(error, bad.arg(QStringLiteral("too large")));
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return fail(error, bad.arg(pe.errorString()));
    const QJsonObject root = doc.object();
    // A missing or non-numeric version gives a null QVersionNumber and is rejected.
    m_version = QVersionNumber::fromString(root.value(QStringLiteral("version")).toString());
    if (m_version.isNull())
        return fail(error, bad.arg(QStringLiteral("no version")));
    const QJsonArray files = root.value(QStringLiteral("files")).toArray();
    // A missing "files" key reads as an empty array and is rejected like an empty list.
    if (files.isEmpty() || files.size() > kMaxFiles)
        return fail(error, bad.arg(QStringLiteral("no files or too many")));
    QSet<QString> seen;
    for (const QJsonValue &v : files) {
        const QJsonObject o = v.toObject();
        UpdateFile f;
        f.path = o.value(QStringLiteral("path")).toString();
        // The default of -1 turns a missing or non-number size into a rejected negative value. The
        // comparison with double(f.size) rejects fractions such as 12.5. kMaxFileBytes is 2 << 30
        // = 2147483648 bytes.
        const double size = o.value(QStringLiteral("size")).toDouble(-1);
        f.size = qint64(size);
        f.sha256 = QByteArray::fromHex(o.value(QStringLiteral("sha256")).toString().toLatin1());
        f.executable = o.value(QStringLiteral("executable")).toBool(false);
        // seen rejects a path listed twice.
        if (!isSafePath(f.path) || seen.contains(f.path))
            return fail(error, bad.arg(QStringLiteral("unsafe file name \"%1\"").arg(f.path)));
        if (size < 0 || double(f.size) != size || f.size > kMaxFileBytes)
            return fail(error, bad.arg(QStringLiteral("bad size of %1").arg(f.path)));
        // A SHA-256 of 32 bytes comes from 64 hex digits; any other length is rejected.
        if (f.sha256.size() != 32)
            return fail(error, bad.arg(QStringLiteral("bad hash of %1").arg(f.path)));
        seen.insert(f.path);
        m_files.append(f);
    }
    return true;
}

qint64 UpdateManifest::totalBytes() const
{
    qint64 total = 0;
    // At most 200 files of at most 2 GiB each sum to about 430 GB, well within qint64.
    for (const UpdateFile &f : m_files)
        total += f.size;
    return total;
}
