#pragma once

#include "online/UpdateManifest.h"

#include <QList>
#include <QString>

// Puts downloaded files into the program's folder. New files wait in
// <folder>/.update/new; each is renamed into place (atomic on one file
// system) after the file it replaces has been renamed into .update/old, so
// a failure part way, or a new program that does not start, can be undone.
class UpdateInstaller {
public:
    explicit UpdateInstaller(const QString &folder);

    QString stagingPath(const QString &relative) const;
    // Puts back the old files an earlier run left in .update/old when it was
    // cut off before the new version was accepted; false with *error when
    // one cannot be put back (then .update is kept as it is).
    bool recover(QString *error);
    // Recovers, then empties .update and makes .update/new; false with *error.
    bool prepare(QString *error);
    // Replaces the files; on any failure undoes what it did and says why.
    bool install(const QList<UpdateFile> &files, QString *error);
    // Puts the old files back (after install()).
    bool rollback(QString *error);
    // Removes .update. After install(), call it once the new version is
    // accepted: the old files are then given up for good.
    void finish();

private:
    struct Step {
        QString target;
        QString backup; // empty: the file is new
    };

    QString m_folder;
    QString m_work;
    QList<Step> m_done;
};
