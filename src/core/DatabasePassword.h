#pragma once

#include <QString>

class IniFile;
class SecretStore;

// The one password that opens System.dat and the catalogue files. It is a
// setting ("Database Password" in section "DATA FOLDERS") so that it can be
// changed; without it the built-in value applies, which is also the value the
// shipped files are made with.
class DatabasePassword {
public:
    static QString builtIn();
    static QString fromSettings(const IniFile &ini);

    // The password in use. A custom password found in the settings moves to
    // the secret store, and out of the file only once the store keeps it
    // beyond this run (*leftInFile tells when it could not); without one in
    // the file, the store's copy, else the built-in value.
    static QString resolve(IniFile &ini, SecretStore &secrets, bool *leftInFile = nullptr);
    static QString secretName();
};
