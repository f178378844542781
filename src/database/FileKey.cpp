/*
 * Derives a catalogue file's key with PBKDF2-HMAC-SHA1 and formats it as the engine's raw key
 * text. HmacSha1 hashes the key's inner and outer pad blocks once; pbkdf2Sha1 takes each output
 * block's first HMAC over salt plus block index through the general mac(), then runs every further
 * iteration on a padded digest-sized block with one compression per hash. rawKeyFor reads the salt
 * with saltOf and passes it to rawKey, which derives kKeyBytes bytes over kIterations rounds and
 * writes them as hex.
 */
#include "database/FileKey.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>

// The block function and context layout of SHA-1 are what make the fast loop
// possible; they are marked deprecated in favour of the one-shot interfaces.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace {

constexpr int kBlockBytes = SHA_CBLOCK;
constexpr int kDigestBytes = SHA_DIGEST_LENGTH;

// HMAC-SHA1 with the key's inner and outer pad blocks hashed once.
class HmacSha1 {
public:
    explicit HmacSha1(const QByteArray &key)
    {
        std::array<unsigned char, kBlockBytes> block {};
        // HMAC hashes a key longer than one 64-byte block down to 20 bytes; a shorter key is
        // zero-padded by the zero-initialised block.
        if (key.size() > kBlockBytes)
            SHA1(reinterpret_cast<const unsigned char *>(key.constData()), size_t(key.size()),
                block.data());
        else
            std::memcpy(block.data(), key.constData(), size_t(key.size()));
        std::array<unsigned char, kBlockBytes> pad {};
        for (int i = 0; i < kBlockBytes; ++i)
            pad[i] = block[i] ^ 0x36;
        // Each state absorbs exactly one block here, so copying m_inner or m_outer later saves
        // that compression on every MAC.
        SHA1_Init(&m_inner);
        SHA1_Update(&m_inner, pad.data(), pad.size());
        for (int i = 0; i < kBlockBytes; ++i)
            pad[i] = block[i] ^ 0x5c;
        SHA1_Init(&m_outer);
        SHA1_Update(&m_outer, pad.data(), pad.size());
        OPENSSL_cleanse(block.data(), block.size());
        OPENSSL_cleanse(pad.data(), pad.size());
    }
    ~HmacSha1()
    {
        OPENSSL_cleanse(&m_inner, sizeof m_inner);
        OPENSSL_cleanse(&m_outer, sizeof m_outer);
    }
    HmacSha1(const HmacSha1 &) = delete;
    HmacSha1 &operator=(const HmacSha1 &) = delete;

    // HMAC of any message.
    void mac(const unsigned char *data, size_t size, unsigned char *out) const
    {
        // Works on a copy, so the object stays unchanged and can serve any number of MACs.
        SHA_CTX ctx = m_inner;
        SHA1_Update(&ctx, data, size);
        SHA1_Final(out, &ctx);
        ctx = m_outer;
        // The outer hash covers the 20-byte inner digest, which is then overwritten in out by the
        // final HMAC.
        SHA1_Update(&ctx, out, kDigestBytes);
        SHA1_Final(out, &ctx);
        OPENSSL_cleanse(&ctx, sizeof ctx);
    }

    // HMAC of a digest-sized message, in place. block holds the message in its
    // first 20 bytes and the fixed SHA-1 padding of a 64 + 20 byte message, so
    // each hash is one run of the block function.
    void macDigestBlock(unsigned char *block) const
    {
        SHA_CTX ctx = m_inner;
        // SHA1_Transform compresses one block without adding padding; because the block already
        // carries the padding for an 84-byte message, the state after it is the finished digest.
        SHA1_Transform(&ctx, block);
        // Writes the digest over the first 20 bytes only, so bytes 20 to 63 keep their padding for
        // the outer hash and the next iteration.
        storeState(ctx, block);
        ctx = m_outer;
        SHA1_Transform(&ctx, block);
        storeState(ctx, block);
    }

    static void padDigestBlock(unsigned char *block)
    {
        // The message is one 64-byte pad block plus 20 bytes, 84 bytes or 672 bits (0x02A0): byte
        // 20 gets the 0x80 end marker, byte 62 gets 0x02 and byte 63 gets 0xA0, and the bytes
        // between stay zero.
        std::memset(block + kDigestBytes, 0, kBlockBytes - kDigestBytes);
        block[kDigestBytes] = 0x80;
        constexpr unsigned bits = (kBlockBytes + kDigestBytes) * 8;
        block[kBlockBytes - 2] = (bits >> 8) & 0xff;
        block[kBlockBytes - 1] = bits & 0xff;
    }

private:
    static void storeState(const SHA_CTX &ctx, unsigned char *out)
    {
        // Reading h0 to h4 directly relies on the context layout; each word is written big-endian,
        // as SHA-1 outputs its digest.
        const SHA_LONG words[] = { ctx.h0, ctx.h1, ctx.h2, ctx.h3, ctx.h4 };
        for (int i = 0; i < 5; ++i) {
            out[4 * i] = (words[i] >> 24) & 0xff;
            out[4 * i + 1] = (words[i] >> 16) & 0xff;
            out[4 * i + 2] = (words[i] >> 8) & 0xff;
            out[4 * i + 3] = words[i] & 0xff;
        }
    }

    SHA_CTX m_inner {};
    SHA_CTX m_outer {};
};

} // namespace

QByteArray FileKey::pbkdf2Sha1(
    const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    // A nonpositive iteration count or length gives an empty key instead of a derivation.
    if (iterations < 1 || length < 1)
        return QByteArray();
    const HmacSha1 hmac(password);
    QByteArray derived(length, Qt::Uninitialized);
    // Salt followed by a 4-byte big-endian block index, which the loop rewrites for each block.
    QByteArray first = salt + QByteArray(4, '\0');
    std::array<unsigned char, kBlockBytes> u {};
    std::array<unsigned char, kDigestBytes> t {};
    // Each pass makes one 20-byte block; with kKeyBytes 32 there are two, and the second gives
    // only its first 12 bytes.
    for (int index = 1, done = 0; done < length; ++index) {
        const qsizetype at = salt.size();
        first[at] = char((index >> 24) & 0xff);
        first[at + 1] = char((index >> 16) & 0xff);
        first[at + 2] = char((index >> 8) & 0xff);
        first[at + 3] = char(index & 0xff);
        hmac.mac(reinterpret_cast<const unsigned char *>(first.constData()), size_t(first.size()),
            u.data());
        // t starts as the first U, copied before padDigestBlock overwrites bytes 20 to 63 of u.
        std::memcpy(t.data(), u.data(), t.size());
        HmacSha1::padDigestBlock(u.data());
        // Each further iteration MACs the previous U in place and XORs it into t; with one
        // iteration t stays the first U.
        for (int i = 1; i < iterations; ++i) {
            hmac.macDigestBlock(u.data());
            for (int j = 0; j < kDigestBytes; ++j)
                t[j] ^= u[j];
        }
        const int take = std::min(kDigestBytes, length - done);
        std::memcpy(derived.data() + done, t.data(), size_t(take));
        done += take;
    }
    OPENSSL_cleanse(u.data(), u.size());
    OPENSSL_cleanse(t.data(), t.size());
    return derived;
}

QByteArray FileKey::saltOf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray salt = file.read(kSaltBytes);
    // A file shorter than kSaltBytes yields an empty salt, which callers treat as unreadable.
    return salt.size() == kSaltBytes ? salt : QByteArray();
}

QByteArray FileKey::rawKeyFor(const QString &fileName, const QByteArray &password)
{
    const QByteArray salt = saltOf(fileName);
    return salt.isEmpty() ? QByteArray() : rawKey(password, salt, false);
}

QByteArray FileKey::rawKey(const QByteArray &password, const QByteArray &salt, bool withSalt)
{
    QByteArray key = pbkdf2Sha1(password, salt, kIterations, kKeyBytes);
    if (withSalt)
        key += salt;
    static constexpr char digits[] = "0123456789abcdef";
    // "x'" plus two hex digits per byte plus "'": a 32-byte key gives 67 characters, and with a
    // 16-byte salt appended 99.
    QByteArray text(3 + 2 * key.size(), Qt::Uninitialized);
    text[0] = 'x';
    text[1] = '\'';
    for (qsizetype i = 0; i < key.size(); ++i) {
        const auto byte = static_cast<unsigned char>(key.at(i));
        text[2 + 2 * i] = digits[byte >> 4];
        text[3 + 2 * i] = digits[byte & 0x0f];
    }
    text[text.size() - 1] = '\'';
    // The binary key is wiped; the returned hex text still holds it.
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    return text;
}
