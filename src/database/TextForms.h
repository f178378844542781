#pragma once

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>

// The text forms every part of the program writes into the catalogue and
// shows: size texts, length texts and dates/times made from pattern strings.
class TextForms {
public:
    // Kilobytes (bytes div 1000) with thousands separators and no decimals,
    // nothing for 0, then "Kb": 999 -> "Kb", 1,500,000 -> "1,500Kb".
    static QString sizeText(qint64 bytes, const QLocale &locale = QLocale::c());
    // Bytes with thousands separators, then " bytes" (database summary).
    static QString bytesText(qint64 bytes, const QLocale &locale = QLocale::c());
    // "HH:MM:SS" from milliseconds; hours of 100 or more keep all digits.
    static QString FormatTimeMS(qint64 ms);

    // Patterns such as "MM/DD/YYYY", "HH:MM:SS", "MM_DD_YYYY",
    // "YYYYMMDDHHMMSS": YYYY year, MM month (minutes right after an HH),
    // DD day, HH hour (24 h), SS second; "/" and ":" print the given
    // separators, anything else prints as it stands.
    static QString formatDateTime(const QDateTime &when, const QString &pattern,
        QChar dateSeparator = QLatin1Char('/'), QChar timeSeparator = QLatin1Char(':'));
    // Day folder name ("MM_DD_YYYY") and file stamp ("YYYYMMDDHHMMSS").
    static QString dayFolderName(const QDate &day);
    static QString stamp(const QDateTime &when);
    // The date separator of the system's short date format ('/' if none).
    static QChar systemDateSeparator();
};
