/*
 * Picks the advice for a missing file from its drive type, and builds the insert-volume prompt
 * from three keyed message texts placed around the drive and volume names.
 */
#include "MissingFile.h"

#include "database/MediaLocation.h"

MissingFile::Advice MissingFile::adviceFor(int driveType)
{
    return driveType == MediaLocation::Unknown || driveType == MediaLocation::Fixed
        ? Advice::OfferRemoval
        : Advice::InsertVolume;
}

QString MissingFile::insertVolumeText(const std::function<QString(const QString &)> &message,
    const QString &drive, const QString &volume)
{
    return message(QStringLiteral("MSG0024")) + drive + message(QStringLiteral("MSG0025")) + volume
        + message(QStringLiteral("MSG0026"));
}
