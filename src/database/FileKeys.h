#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <future>
#include <map>
#include <mutex>

// The keys of catalogue files opened with one password, derived once per
// salt. Files that share their salt (the shipped ones do: they are written
// together, for one password) cost one derivation however many of them are
// opened, and from however many threads; a thread that needs a key another
// thread is deriving waits for it. Keys are wiped when the object goes.
class FileKeys {
public:
    explicit FileKeys(const QString &password);
    ~FileKeys();
    FileKeys(const FileKeys &) = delete;
    FileKeys &operator=(const FileKeys &) = delete;

    // As FileKey::rawKeyFor().
    QByteArray rawKeyFor(const QString &fileName);
    bool isFor(const QString &password) const;
    // How many keys were derived (not taken from the cache).
    int derivations() const { return m_derivations; }

private:
    QByteArray m_password;
    std::mutex m_mutex;
    std::map<QByteArray, std::shared_future<QByteArray>> m_bySalt;
    std::atomic<int> m_derivations { 0 };
};
