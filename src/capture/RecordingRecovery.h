#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Cursor;

// Recordings whose record was never finished because the program was killed
// or the machine lost power: their V_Lib record has no length yet. After the
// catalogue opens, each file is checked and completed and its record gets the
// real length, size and frame size. A file that cannot be recovered keeps its
// record and its file; the record's description says what happened.
class RecordingRecovery {
public:
    struct Pending {
        QString id;
        QString file;
    };

    struct Outcome {
        QString id;
        bool recovered = false;
        qint64 lengthMs = 0;
        qint64 sizeBytes = 0;
        int width = 0;
        int height = 0;
        QString reason; // why it could not be recovered
    };

    // Unfinished recordings started before the given time (a recording the
    // program runs now is never one of them). Uses the scratch cursor.
    static QList<Pending> unfinished(Cursor &scratch, const QDateTime &startedBefore);

    // Checks and completes one file: decodes it, rewrites an AVI without its
    // index. Blocking; for a worker thread.
    static Outcome repair(const Pending &pending);

    // Stores the outcomes in their records; returns how many were recovered.
    // unrecoverable is the description given to records that were not.
    static int store(Cursor &scratch, Cursor &videoLibrary, const QList<Outcome> &outcomes,
        const QString &unrecoverable);
};
