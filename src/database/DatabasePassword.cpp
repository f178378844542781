#include "database/DatabasePassword.h"

QString DatabasePassword::builtInDefault()
{
    // Kept in pieces so the text does not stand in the binary in one run.
    static const char *const pieces[] = { "Fw7", "q-Arc", "hive", "#2", "Lib", "9k" };
    QString password;
    for (const char *piece : pieces)
        password += QLatin1String(piece);
    return password;
}
