#include "core/SecretStore.h"

bool SessionSecretStore::write(const QString &key, const QString &value)
{
    m_values.insert(key, value);
    return false; // gone when the program ends
}
