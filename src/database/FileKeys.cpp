/*
 * Caches the raw key text for each salt, derived with one password. rawKeyFor reads the file's
 * salt and looks it up under the mutex; the first caller for a salt stores a shared_future in the
 * map and derives after releasing the lock, so other threads needing that salt wait on the future
 * rather than deriving again.
 */
#include "database/FileKeys.h"

#include "database/FileKey.h"

#include <openssl/crypto.h>

FileKeys::FileKeys(const QString &password)
    : m_password(password.toUtf8())
{
}

FileKeys::~FileKeys()
{
    // The cached texts are wiped in place. Copies handed out share them until
    // their holders wipe their own, which gives those their own buffers.
    for (auto &entry : m_bySalt) {
        // Only futures already ready are read, since get() on one still being derived would block
        // the destructor.
        if (entry.second.valid()
            && entry.second.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            const QByteArray &key = entry.second.get();
            OPENSSL_cleanse(const_cast<char *>(key.constData()), size_t(key.size()));
        }
    }
    OPENSSL_cleanse(m_password.data(), size_t(m_password.size()));
}

bool FileKeys::isFor(const QString &password) const
{
    // Compares UTF-8 bytes, the encoding m_password was stored in.
    return m_password == password.toUtf8();
}

QByteArray FileKeys::rawKeyFor(const QString &fileName)
{
    const QByteArray salt = FileKey::saltOf(fileName);
    if (salt.isEmpty())
        return QByteArray();
    std::promise<QByteArray> promise;
    std::shared_future<QByteArray> key;
    bool derive = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_bySalt.find(salt);
        if (found != m_bySalt.end()) {
            key = found->second;
        } else {
            // The future is in the map before the derivation starts, so a concurrent caller for
            // this salt finds it and waits.
            key = promise.get_future().share();
            m_bySalt.emplace(salt, key);
            derive = true;
        }
    }
    if (derive) {
        ++m_derivations;
        // Runs outside the lock, so lookups of other salts are not held up by this derivation.
        promise.set_value(FileKey::rawKey(m_password, salt, false));
    }
    return key.get();
}
