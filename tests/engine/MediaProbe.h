#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Decodes a media file completely and reports what is in it, so tests check
// the written files themselves.
struct MediaProbe {
    bool ok = false;
    QString error;
    int videoFrames = 0;
    int width = 0;
    int height = 0;
    qint64 firstVideoPtsMs = -1;
    qint64 lastVideoPtsMs = -1;
    qint64 audioMs = 0; // decoded audio length from the sample count
    double audioRms = 0; // loudness of the decoded sound (0..1)
    QList<QImage> keptFrames; // the frames asked for, in order

    // keepFrames: indexes of frames to keep as pictures.
    static MediaProbe decode(const QString &fileName, const QList<int> &keepFrames = {});
};
