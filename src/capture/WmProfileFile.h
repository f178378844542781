#pragma once

#include <QString>

// Reading and keeping Windows Media profile files (.prx).
namespace WmProfileFile {

// The custom profile's copy in the database folder.
QString customPath(const QString &databaseFolder);

// The profile text of a file: its bytes in order, each non-zero byte as one
// character, zero bytes dropped (a UTF-16 profile of plain characters thus
// reads as text); anything before the first '<' (a byte-order mark) goes.
// false when the file cannot be read or is larger than a profile can be.
bool read(const QString &fileName, QString *text);

// Copies the chosen file over the custom profile's copy, so that a failure
// leaves the previous copy whole.
bool keep(const QString &fileName, const QString &databaseFolder);

} // namespace WmProfileFile
