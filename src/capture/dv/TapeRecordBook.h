#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

class Cursor;

// The video library record of a marked tape section: the video stays on the
// tape; the library keeps the two positions, the tape's title and the mark-in
// thumbnail.
namespace taperecordbook {

// "VCR: " + mark-in hint + " " + mark-out hint; the two time-code texts stand
// at characters 15 to 25 and 38 to 48.
QString fileText(const QString &markInHint, const QString &markOutHint);

const QString &description(); // "Source is a video tape or disc. ..."

// Appends the record through the page cursor (KT_VLIB) and posts it; false
// (the append cancelled) when that fails.
bool append(Cursor &videoLibrary, const QString &markInHint, const QString &markOutHint,
    const QString &tapeTitle, const QDateTime &when, const QImage &thumbnail);

} // namespace taperecordbook
