#pragma once

#include <QString>
#include <QStringList>

// The texts of the TV set-up lists and how their entries are read back.
//
// A format entry is the standard's name, blanks, a comma and its value as
// "0x" and eight hex digits. A country entry is the country's name, blanks, a
// comma, its code, blanks, "#" and the name of its standard. The blanks only
// align the columns.
class TvTables {
public:
    static QStringList formatEntries();
    static QStringList countryEntries();

    // The text before the comma, trimmed.
    static QString entryName(const QString &entry);
    // A format entry's value ("0x" marks hexadecimal); false when unreadable.
    static bool formatValue(const QString &entry, int *value);
    // A country entry's code (between the comma and "#") and standard name
    // (after "#"); false when the code is unreadable.
    static bool countryCode(const QString &entry, int *code);
    static QString countryStandard(const QString &entry);
};
