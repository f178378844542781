/*
 * Converts values between what a catalogue column stores and what callers see, keyed by the
 * FieldType that fromDeclared picks from a column's declared SQL type. fromStorage turns NULL into
 * each type's empty value (empty text, false, 0, invalid date or time, empty bytes). toStorage
 * turns an invalid value into NULL and normalises the rest: booleans to 0/1, dates to ISO text,
 * times to HH:mm:ss. Both directions share the text parsers below, which try the standard form
 * first and then a fixed-position fallback.
 */
#include "database/FieldType.h"

#include <QDate>
#include <QTime>

namespace {

QDate dateFromText(const QString &text)
{
    QDate d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid())
        return d;
    // "MM/DD/YYYY" with any one-character separator.
    const QString t = text.trimmed();
    // The fallback reads fixed positions, so "03/15/2024" gives year 2024, month 3, day 15; any
    // other length, or a piece that is not a number (toInt gives 0), leaves the date invalid.
    if (t.size() == 10)
        d = QDate(t.mid(6, 4).toInt(), t.left(2).toInt(), t.mid(3, 2).toInt());
    return d;
}

QTime timeFromText(const QString &text)
{
    const QString t = text.trimmed();
    QTime time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
    // Only an 8-character text gets the positional reading, so "07.05.09" becomes 7:05:09 while
    // "7:05:09" stays invalid.
    if (!time.isValid() && t.size() == 8)
        time = QTime(t.left(2).toInt(), t.mid(3, 2).toInt(), t.mid(6, 2).toInt());
    return time;
}

bool boolFromValue(const QVariant &value)
{
    // Strings are compared as text, so only "true" in any case or "1" count as true ("yes" and "2"
    // are false); any other type is true when its integer value is not 0.
    if (value.typeId() == QMetaType::QString)
        return value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || value.toString() == QLatin1String("1");
    return value.toLongLong() != 0;
}

} // namespace

FieldType FieldTypes::fromDeclared(const QString &declaredType)
{
    // The tests run in order on the upper-cased type: "BIGINT" is Integer, "DATETIME" is Date,
    // "TIMESTAMP" is Time, and "VARCHAR(40)" falls through to Text.
    const QString t = declaredType.toUpper();
    if (t.contains(QLatin1String("BOOL")))
        return FieldType::Boolean;
    if (t.contains(QLatin1String("INT")))
        return FieldType::Integer;
    if (t.startsWith(QLatin1String("DATE")))
        return FieldType::Date;
    if (t.startsWith(QLatin1String("TIME")))
        return FieldType::Time;
    if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("PICT")))
        return FieldType::Picture;
    return FieldType::Text;
}

QVariant FieldTypes::fromStorage(FieldType type, const QVariant &stored)
{
    switch (type) {
    case FieldType::Text:
        return stored.isNull() ? QString() : stored.toString();
    case FieldType::Boolean:
        return stored.isNull() ? false : boolFromValue(stored);
    case FieldType::Integer:
        return stored.isNull() ? qlonglong(0) : stored.toLongLong();
    case FieldType::Date:
        return stored.isNull() ? QDate() : dateFromText(stored.toString());
    case FieldType::Time:
        return stored.isNull() ? QTime() : timeFromText(stored.toString());
    case FieldType::Picture:
        return stored.isNull() ? QByteArray() : stored.toByteArray();
    }
    // Reached only for a value outside the enum, which is passed through unchanged.
    return stored;
}

QVariant FieldTypes::toStorage(FieldType type, const QVariant &value)
{
    // An invalid QVariant stores NULL for every type, before any conversion runs.
    if (!value.isValid())
        return QVariant();
    switch (type) {
    case FieldType::Text:
        return value.toString();
    case FieldType::Boolean:
        return boolFromValue(value) ? 1 : 0;
    case FieldType::Integer:
        return value.toLongLong();
    case FieldType::Date: {
        const QDate d
            = value.typeId() == QMetaType::QDate ? value.toDate() : dateFromText(value.toString());
        // Date text that does not parse is stored as NULL rather than as its text, so it reads
        // back as an invalid QDate.
        return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
    }
    case FieldType::Time: {
        const QTime t
            = value.typeId() == QMetaType::QTime ? value.toTime() : timeFromText(value.toString());
        return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant();
    }
    case FieldType::Picture: {
        const QByteArray bytes = value.toByteArray();
        // Empty bytes are stored as NULL, which fromStorage reads back as an empty QByteArray.
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    }
    }
    return value;
}
