#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

class Cursor;

// The video library records of recordings: appended when a file starts,
// finished with length and size when it ends.
class VideoRecordBook {
public:
    static const QString &category(); // " INBOX"
    static const QString &description(); // "Captured Video File"

    struct Start {
        QString id; // "CAP" + stamp
        QString file; // as the engine reports it
        int width = 0;
        int height = 0;
        QDateTime started;
        QImage thumbnail; // already scaled
    };

    enum class Finish { Updated, Removed, NotFound, Failed };

    // Appends the record through the page cursor (KT_VLIB). False when the
    // post failed (errorText of the cursor tells why).
    static bool append(Cursor &videoLibrary, const Start &start);

    // Finds the record by ID with the scratch cursor (KT) and stores the
    // length text and the file's size now; a record whose file is missing is
    // deleted instead. The page cursor is refreshed afterwards.
    static Finish finish(
        Cursor &scratch, Cursor &videoLibrary, const QString &id, const QString &lengthText);

    static QString idFor(const QString &stamp) { return QStringLiteral("CAP") + stamp; }
};
