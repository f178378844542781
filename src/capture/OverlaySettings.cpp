/*
 * Turns the overlay controls' texts into typed settings, gives the fixed settings used to remove
 * the time stamp, and formats time stamps and font size texts. Every function is static and keeps
 * no state.
 */
#include "capture/OverlaySettings.h"

#include "database/TextForms.h"

#include <utility>

std::optional<OverlaySettings> OverlaySettings::from(const QString &text, const QString &x,
    const QString &y, const QString &font, const QString &size, const QString &colourName,
    QString *badText)
{
    OverlaySettings s;
    s.text = text;
    s.font = font;
    // Each pair ties a control's text to the field it fills, so one loop parses x, y and size in
    // that order and reports the first text that is not a number.
    const std::pair<const QString *, int *> numbers[]
        = { { &x, &s.x }, { &y, &s.y }, { &size, &s.size } };
    for (const auto &[source, target] : numbers) {
        bool ok = false;
        *target = source->trimmed().toInt(&ok);
        if (!ok) {
            if (badText)
                *badText = *source;
            return std::nullopt;
        }
    }
    s.colour = QColor::fromString(colourName.trimmed().toLower());
    if (!s.colour.isValid())
        s.colour = Qt::black;
    return s;
}

OverlaySettings OverlaySettings::removal()
{
    OverlaySettings s;
    s.x = 7;
    s.y = 0;
    s.font = QStringLiteral("Arial");
    s.size = 14;
    s.colour = QColor(255, 0, 0);
    return s;
}

QString OverlaySettings::timeStamp(const QDateTime &now, QChar timeSeparator)
{
    return TextForms::formatDateTime(
        now, QStringLiteral("YYYY-MM-DD HH:MM:SS"), QLatin1Char('/'), timeSeparator);
}

QString OverlaySettings::checkedSize(const QString &size)
{
    bool ok = false;
    size.trimmed().toInt(&ok);
    // A text that parses is returned as it came, untrimmed: " 12 " stays " 12 ", while "abc"
    // becomes "18".
    return ok ? size : QStringLiteral("18");
}
