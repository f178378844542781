/*
 * Finds video library records left without a length, checks and completes their files, then writes
 * the results back. unfinished() and store() both use the shared scratch cursor: each opens it on
 * V_Lib with an exact-match filter and closes it again with the filter cleared. repair() touches
 * only the file, so it can run between those two calls off the main thread. A record counts as
 * unfinished when its description is the capture one, its Length is empty and its ID is "CAP"
 * followed by a readable start stamp.
 */
#include "capture/RecordingRecovery.h"

#include "capture/VideoRecordBook.h"
#include "capture/engine/RecordingRepair.h"
#include "database/Cursor.h"
#include "database/TextForms.h"

#include <QFileInfo>

namespace {

const QString kId = QStringLiteral("ID");

// Closing first lets the cursor be pointed at V_Lib whatever it was last used for.
void openScratch(Cursor &scratch, const Filter &filter)
{
    scratch.close();
    scratch.setTableName(QStringLiteral("V_Lib"));
    scratch.setFilter(filter);
    scratch.setPartialMatch(false);
    scratch.open();
}

void closeScratch(Cursor &scratch)
{
    scratch.close();
    scratch.setFilter({});
}

} // namespace

QList<RecordingRecovery::Pending> RecordingRecovery::unfinished(
    Cursor &scratch, const QDateTime &startedBefore)
{
    QList<Pending> pending;
    openScratch(scratch, Filter::equal(QStringLiteral("Descp"), VideoRecordBook::description()));
    if (!scratch.isOpen())
        return pending;
    for (scratch.first(); !scratch.eof(); scratch.next()) {
        // A filled Length means the record was already completed by VideoRecordBook::finish().
        if (!scratch.value(QStringLiteral("Length")).toString().isEmpty())
            continue;
        const QString id = scratch.value(kId).toString();
        if (!id.startsWith(QLatin1String("CAP")))
            continue;
        // The 14 characters after "CAP" are read as yyyyMMddHHmmss; any other shape gives an
        // invalid time, and the record is skipped.
        const QDateTime started
            = QDateTime::fromString(id.mid(3), QStringLiteral("yyyyMMddHHmmss"));
        // A stamp in the future or unreadable: not ours to guess about.
        if (!started.isValid() || started >= startedBefore)
            continue;
        pending.append({ id, scratch.value(QStringLiteral("File")).toString() });
    }
    closeScratch(scratch);
    return pending;
}

RecordingRecovery::Outcome RecordingRecovery::repair(const Pending &pending)
{
    Outcome outcome;
    outcome.id = pending.id;
    if (!QFileInfo(pending.file).isFile()) {
        outcome.reason = QStringLiteral("The file is missing.");
        return outcome;
    }
    // The AVI index is rebuilt before decoding so the decode check sees the repaired file; a
    // failed rebuild ends here with its reason already set.
    if (RecordingRepair::aviNeedsIndex(pending.file)
        && !RecordingRepair::rebuildAviIndex(pending.file, &outcome.reason))
        return outcome;
    const MediaCheck check = RecordingRepair::decode(pending.file);
    if (!check.decodes || check.lengthMs <= 0) {
        outcome.reason
            = check.error.isEmpty() ? QStringLiteral("The file does not decode.") : check.error;
        return outcome;
    }
    outcome.recovered = true;
    outcome.lengthMs = check.lengthMs;
    outcome.sizeBytes = QFileInfo(pending.file).size();
    outcome.width = check.width;
    outcome.height = check.height;
    return outcome;
}

int RecordingRecovery::store(Cursor &scratch, Cursor &videoLibrary, const QList<Outcome> &outcomes,
    const QString &unrecoverable)
{
    int recovered = 0;
    openScratch(scratch, {});
    if (!scratch.isOpen())
        return 0;
    for (const Outcome &outcome : outcomes) {
        // An outcome whose record can no longer be found is skipped.
        if (!scratch.locate(kId, outcome.id))
            continue;
        scratch.edit();
        if (outcome.recovered) {
            scratch.setValue(QStringLiteral("Length"), TextForms::FormatTimeMS(outcome.lengthMs));
            scratch.setValue(QStringLiteral("Size"), TextForms::sizeText(outcome.sizeBytes));
            if (outcome.width > 0 && outcome.height > 0) {
                scratch.setValue(QStringLiteral("Vx"), outcome.width);
                scratch.setValue(QStringLiteral("Vy"), outcome.height);
            }
        } else {
            scratch.setValue(QStringLiteral("Descp"), unrecoverable);
        }
        // A failed post is cancelled so the cursor can edit the next record, and that record is
        // not counted even when its file was recovered.
        if (!scratch.post()) {
            scratch.cancel();
            continue;
        }
        if (outcome.recovered)
            ++recovered;
    }
    closeScratch(scratch);
    if (videoLibrary.isOpen())
        videoLibrary.refresh();
    return recovered;
}
