#pragma once

#include <QString>
#include <QVariantMap>

class QFileInfo;

// One file of an import list (vIMPORT, iIMPORT): the path, the name and the
// size, date and time texts as the list shows them.
struct ImportRow {
    QString fullName;
    QString name;
    QString size; // size text, "1,048Kb"
    QString date; // "MM/DD/YYYY"
    QString time; // "HH:MM:SS"

    static ImportRow fromFile(const QFileInfo &file);
    static ImportRow fromRecord(const QVariantMap &fields);
    QVariantMap toRecord() const;
};
