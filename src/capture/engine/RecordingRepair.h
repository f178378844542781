#pragma once

#include <QString>

// What a full decode of a media file found.
struct MediaCheck {
    bool decodes = false; // at least some picture or sound came out
    bool complete = false; // the decode reached the end without an error
    QString error;
    qint64 lengthMs = 0; // from the first to the end of the last decoded buffer
    int width = 0;
    int height = 0;
};

// Checks and completes recordings that were cut off (the program was killed
// or the power went): decodes them, and rewrites an AVI that lacks its index.
// Blocking; run it off the UI thread.
class RecordingRepair {
public:
    // Decodes the whole file as fast as it can. Bounded by a timeout that
    // grows with the file's size.
    static MediaCheck decode(const QString &fileName);

    // Whether the file is an AVI whose writer never got to its index.
    static bool aviNeedsIndex(const QString &fileName);

    // Rewrites the AVI with an index through a temporary file beside it. The
    // original is replaced only once the new file decodes to the same length;
    // otherwise it stays as it was and false comes back with the reason.
    static bool rebuildAviIndex(const QString &fileName, QString *error);

    // Two lengths that differ by at most this much are the same recording.
    static constexpr qint64 kSameLengthMs = 250;
};
