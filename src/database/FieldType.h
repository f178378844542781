#pragma once

#include <QString>
#include <QVariant>

// How a catalogue field is stored and read back.
//   Text     TEXT / VARCHAR(n)   QString, NULL reads as ""
//   Boolean  BOOLEAN             stored 0/1, reads as bool (NULL = false)
//   Integer  INTEGER             qlonglong, NULL reads as 0
//   Date     DATE                stored "YYYY-MM-DD", reads as QDate
//   Time     TIME                stored "HH:MM:SS", reads as QTime
//   Picture  BLOB                encoded picture bytes (PNG/JPEG)
enum class FieldType { Text, Boolean, Integer, Date, Time, Picture };

namespace FieldTypes {
FieldType fromDeclared(const QString &declaredType);
// Stored value -> the value callers see.
QVariant fromStorage(FieldType type, const QVariant &stored);
// A value a caller assigns -> what is stored. Booleans accept bool or the
// texts "true"/"false"; dates accept QDate or "MM/DD/YYYY" text; times QTime
// or "HH:MM:SS" text.
QVariant toStorage(FieldType type, const QVariant &value);
} // namespace FieldTypes
