#pragma once

#include "transfer/ImportRow.h"

#include <QDateTime>
#include <QImage>
#include <QString>

class Cursor;

// The library records of imported files, appended in " INBOX".
class ImportRecords {
public:
    static constexpr int kThumbWidth = 83;
    static constexpr int kThumbHeight = 62;
    static QImage thumbnail(const QImage &picture);

    struct Video {
        QString file; // the library file
        QString length; // "HH:MM:SS"
        QString size; // size text of the library file
        int width = 0;
        int height = 0;
        QImage thumbnail;
    };
    struct Picture {
        QString file;
        QString size;
        int width = 0;
        int height = 0;
        QImage thumbnail;
    };

    // False (the cursor's errorText tells why) when the post failed.
    static bool appendVideo(
        Cursor &videoLibrary, const ImportRow &row, const Video &video, const QDateTime &now);
    static bool appendPicture(
        Cursor &pictureLibrary, const ImportRow &row, const Picture &picture, const QDateTime &now);
};
