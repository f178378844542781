#pragma once

#include <QImage>
#include <QRect>
#include <QString>

// A marked stretch of a video, as "Add To Favorites" stores it.
struct FavoriteRecord {
    QString id;
    QString file;
    QString description;
    int markIn = 0;
    int markOut = 0;
    QRect view; // the player picture's place and size at Mark In
    QImage inPicture;
    QImage outPicture; // null when no Mark Out picture was taken
};
