#pragma once

#include <QString>

// The password every catalogue file is created and opened with. The program
// takes it from a setting; this is only that setting's default and the value
// the build tool protects the shipped files with.
class DatabasePassword {
public:
    static QString builtInDefault();
};
