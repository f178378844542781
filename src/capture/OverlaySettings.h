#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

// The text overlay as the settings controls give it: position, font, size
// and colour texts, read when a box is clicked and, for the time stamp, at
// every frame.
struct OverlaySettings {
    QString text;
    int x = 0;
    int y = 0;
    QString font;
    int size = 0;
    QColor colour;

    // Reads the controls' texts; nothing when a position or the size is not
    // a number (*badText tells which text).
    static std::optional<OverlaySettings> from(const QString &text, const QString &x,
        const QString &y, const QString &font, const QString &size, const QString &colourName,
        QString *badText);

    // The overlay that removes the time stamp.
    static OverlaySettings removal();

    // "YYYY-MM-DD HH:MM:SS" with the given time separator.
    static QString timeStamp(const QDateTime &now, QChar timeSeparator = QLatin1Char(':'));

    // A font size text that is not a number becomes "18".
    static QString checkedSize(const QString &size);
};
