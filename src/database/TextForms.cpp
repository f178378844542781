/*
 * Turns sizes, durations and date/times into the fixed text forms used by the catalogue and the
 * UI. Numbers get thousands separators, and times are padded to two digits. formatDateTime reads a
 * pattern of YYYY, MM, DD, HH and SS tokens. The folder-name and stamp helpers are fixed patterns
 * built on it.
 */
#include "database/TextForms.h"

namespace {

QString twoDigits(qint64 n)
{
    // Pads only values below 10: 7 gives "07", 123 stays "123".
    return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

QString groupedNumber(qint64 n, const QLocale &locale)
{
    QLocale l = locale;
    // QLocale::c() normally omits group separators; resetting the options turns them on, so 1500
    // gives "1,500".
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    return l.toString(n);
}

} // namespace

QString TextForms::sizeText(qint64 bytes, const QLocale &locale)
{
    const qint64 kb = bytes / 1000;
    // Integer division truncates: 2,999 bytes gives kb 2 and so "2Kb".
    return (kb == 0 ? QString() : groupedNumber(kb, locale)) + QStringLiteral("Kb");
}

QString TextForms::bytesText(qint64 bytes, const QLocale &locale)
{
    return groupedNumber(bytes, locale) + QStringLiteral(" bytes");
}

QString TextForms::FormatTimeMS(qint64 ms)
{
    const qint64 hours = ms / 3600000;
    // s holds the seconds past the whole hours: 3,725,000 ms gives hours 1 and s = 3725 - 3600 =
    // 125, so the result is "01:02:05".
    const qint64 s = ms / 1000 - hours * 3600;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(s / 60) + QLatin1Char(':')
        + twoDigits(s % 60);
}

QString TextForms::formatDateTime(
    const QDateTime &when, const QString &pattern, QChar dateSeparator, QChar timeSeparator)
{
    const QDate d = when.date();
    const QTime t = when.time();
    QString out;
    bool afterHour = false;
    // Tokens are matched at the current position, and anything else is copied one character at a
    // time. afterHour remembers whether the last token was HH, so in "HH:MM" the MM prints
    // minutes, while a leading MM in "MM/DD/YYYY" prints the month.
    for (int i = 0; i < pattern.size();) {
        const QStringView rest = QStringView(pattern).mid(i);
        if (rest.startsWith(QLatin1String("YYYY"))) {
            out += QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
            i += 4;
            afterHour = false;
        } else if (rest.startsWith(QLatin1String("MM"))) {
            out += twoDigits(afterHour ? t.minute() : d.month());
            i += 2;
            afterHour = false;
        } else if (rest.startsWith(QLatin1String("DD"))) {
            out += twoDigits(d.day());
            i += 2;
            afterHour = false;
        } else if (rest.startsWith(QLatin1String("HH"))) {
            out += twoDigits(t.hour());
            i += 2;
            afterHour = true;
        } else if (rest.startsWith(QLatin1String("SS"))) {
            out += twoDigits(t.second());
            i += 2;
            afterHour = false;
        } else {
            // Literal characters leave afterHour untouched; this is why the ':' between HH and MM
            // still lets MM mean minutes.
            const QChar c = pattern.at(i++);
            out += c == QLatin1Char('/') ? dateSeparator
                : c == QLatin1Char(':')  ? timeSeparator
                                         : c;
        }
    }
    return out;
}

QString TextForms::dayFolderName(const QDate &day)
{
    // The time part is irrelevant because the pattern has only date tokens; '_' is printed as it
    // stands.
    return formatDateTime(QDateTime(day, QTime(0, 0)), QStringLiteral("MM_DD_YYYY"));
}

QString TextForms::stamp(const QDateTime &when)
{
    // Here the first MM follows YYYY and gives the month, while the second follows HH and gives
    // the minutes.
    return formatDateTime(when, QStringLiteral("YYYYMMDDHHMMSS"));
}

QChar TextForms::systemDateSeparator()
{
    // Takes the first character that is neither a letter nor a space, so "dd.MM.yyyy" gives '.'.
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace())
            return c;
    return QLatin1Char('/');
}
