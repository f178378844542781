#pragma once

#include <QString>

#include <functional>

// What the player says when a library item's file is not where the catalogue
// says: on a removable, network or optical medium the user is asked to bring
// the volume back; on a fixed disk or an unknown drive the record may go.
class MissingFile {
public:
    enum class Advice { InsertVolume, OfferRemoval };
    static Advice adviceFor(int driveType);

    // "The video file ... removable drive '<drive>' with volume label '<vol>'. ..."
    static QString insertVolumeText(const std::function<QString(const QString &)> &message,
        const QString &drive, const QString &volume);
};
