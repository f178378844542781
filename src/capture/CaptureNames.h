#pragma once

#include <QDateTime>
#include <QString>

// Where a new recording or captured frame goes: the day folder under the
// media folder ("MM_DD_YYYY"), the stamp ("YYYYMMDDHHMMSS") and the file.
// When the file for the given second exists already, the next free second
// is used.
struct CaptureNames {
    QString dayFolder; // ends in '/'
    QString stamp;
    QString file;

    // "C" + stamp + ".avi" (".wmv" when wmv) in the video folder's day folder.
    static CaptureNames recording(const QString &videoFolder, const QDateTime &now, bool wmv);
    // "i" + stamp + ".JPG" in the picture folder's day folder.
    static CaptureNames frame(const QString &pictureFolder, const QDateTime &now);

    // Creates the day folder with its parents; an existing folder counts as
    // success.
    bool makeDayFolder() const;
};
