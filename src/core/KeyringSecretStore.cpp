#include "core/KeyringSecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <functional>

namespace {

// Runs a keychain job and waits for it at most timeoutMs. The job deletes
// itself when it finishes, even after we stopped waiting.
bool runJob(
    QKeychain::Job *job, int timeoutMs, const std::function<void(QKeychain::Job *)> &onDone = {})
{
    QEventLoop loop;
    bool finished = false;
    bool ok = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *j) {
        finished = true;
        ok = j->error() == QKeychain::NoError;
        if (ok && onDone)
            onDone(j);
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished && ok;
}

bool sessionBusPresent()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace

KeyringSecretStore::KeyringSecretStore(const QString &service, int timeoutMs)
    : m_service(service)
    , m_timeoutMs(timeoutMs)
{
    // A keyring that cannot be reached at all is not waited for.
    if (!sessionBusPresent())
        return;
    QString probe;
    m_available = runRead(QStringLiteral("probe"), &probe) || runWrite(QStringLiteral("probe"), {});
}

bool KeyringSecretStore::runRead(const QString &key, QString *value)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(key);
    return runJob(job, m_timeoutMs, [value](QKeychain::Job *j) {
        *value = static_cast<QKeychain::ReadPasswordJob *>(j)->textData();
    });
}

bool KeyringSecretStore::runWrite(const QString &key, const QString &value)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(value);
    return runJob(job, m_timeoutMs);
}

QString KeyringSecretStore::read(const QString &key)
{
    QString value;
    if (m_available && runRead(key, &value))
        return value;
    return m_session.read(key);
}

bool KeyringSecretStore::write(const QString &key, const QString &value)
{
    m_session.write(key, value);
    if (m_available && !runWrite(key, value))
        m_available = false; // the keyring went away: keep it for the session
    return m_available;
}
