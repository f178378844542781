#pragma once

#include "database/Database.h"

#include <QString>

// System.dat in the program folder: table "1" with "Key" and "Value". The
// main window opens it at construction and keeps it open for the run.
//
//   SystemInfoFile systemFile;
//   const QString key = systemFile.open(programFolder, password);
//   if (!key.isEmpty()) { show message key (always "MSG0001"); quit; }
class SystemInfoFile {
public:
    // "" on success; "MSG0001" when the file is missing, damaged, not a
    // catalogue file, has no table "1", or the password is wrong.
    QString open(const QString &programFolder, const QString &password, FileKeys *keys = nullptr);
    void close() { m_db.close(); }
    bool isOpen() const { return m_db.isOpen(); }
    // Technical detail of the last failure (not shown to users).
    QString errorText() const { return m_error; }
    QString value(const QString &key);

private:
    Database m_db;
    QString m_error;
};
