#pragma once

#include "core/SecretStore.h"

// Secrets in the desktop keyring (Secret Service over D-Bus, through
// QtKeychain). Every keyring call is bounded in time; when no keyring answers,
// the store keeps secrets for the session only and says so.
class KeyringSecretStore : public SecretStore {
public:
    explicit KeyringSecretStore(const QString &service, int timeoutMs = 3000);

    QString read(const QString &key) override;
    bool write(const QString &key, const QString &value) override;
    bool isPersistent() const override { return m_available; }

private:
    bool runRead(const QString &key, QString *value);
    bool runWrite(const QString &key, const QString &value);

    QString m_service;
    int m_timeoutMs;
    bool m_available = false;
    SessionSecretStore m_session;
};
