#pragma once

#include <QHash>
#include <QString>

// Where secrets (the mail password) are kept. The keyring store uses the
// desktop's Secret Service; without one, secrets live for this run only.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual QString read(const QString &key) = 0;
    // Keeps the secret for this run at least; true only when it is kept
    // beyond the running program (so a copy elsewhere may be removed).
    virtual bool write(const QString &key, const QString &value) = 0;
    // True when written secrets outlive the running program.
    virtual bool isPersistent() const = 0;
};

// Secrets held in memory for the running program only.
class SessionSecretStore : public SecretStore {
public:
    QString read(const QString &key) override { return m_values.value(key); }
    bool write(const QString &key, const QString &value) override;
    bool isPersistent() const override { return false; }

private:
    QHash<QString, QString> m_values;
};
