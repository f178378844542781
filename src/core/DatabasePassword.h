#pragma once

#include <QString>

class IniFile;

// The one password that opens System.dat and the catalogue files. It is a
// setting ("Database Password" in section "DATA FOLDERS") so that it can be
// changed; without it the built-in value applies, which is also the value the
// shipped files are made with.
class DatabasePassword {
public:
    static QString builtIn();
    static QString fromSettings(const IniFile &ini);
};
