#include "core/DatabasePassword.h"

#include "core/IniFile.h"
#include "core/Preferences.h"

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
    return value.isEmpty() ? builtIn() : value;
}
