/*
 * Works out the password for the database files from the settings file, the secret store or a
 * built-in fallback. resolve also moves a custom password from the settings into the store.
 */
#include "core/DatabasePassword.h"

#include "core/IniFile.h"
#include "core/Preferences.h"
#include "core/SecretStore.h"

// Gives the same value on every call, built by joining fixed pieces.
QString DatabasePassword::builtIn()
{
    // Six pieces joined in a fixed order.
    static const char *const pieces[] = { "fw", "-", "4.4", "-", "080605", "-key" };
    QString out;
    for (const char *p : pieces)
        out += QLatin1String(p);
    return out;
}

QString DatabasePassword::fromSettings(const IniFile &ini)
{
    const QString value
        = ini.readString(IniSection::DataFolders, IniKey::DatabasePassword, QString());
    // An empty or missing setting falls back to the built-in value.
    return value.isEmpty() ? builtIn() : value;
}

QString DatabasePassword::secretName()
{
    return IniKey::DatabasePassword;
}

QString DatabasePassword::resolve(IniFile &ini, SecretStore &secrets, bool *leftInFile)
{
    if (leftInFile)
        *leftInFile = false;
    const QString inFile
        = ini.readString(IniSection::DataFolders, IniKey::DatabasePassword, QString());
    if (!inFile.isEmpty()) {
        // The key leaves the file, and the file is saved, only when the store write succeeds.
        if (secrets.write(secretName(), inFile)) {
            ini.removeKey(IniSection::DataFolders, IniKey::DatabasePassword);
            ini.save();
        } else if (leftInFile) {
            *leftInFile = true;
        }
        // A password found in the file wins over any copy in the store.
        return inFile;
    }
    const QString kept = secrets.read(secretName());
    return kept.isEmpty() ? builtIn() : kept;
}
