/*
 * Converts an import list row between three forms: a file on disk, a record read from the list
 * table, and the field map written to that table. fromFile builds the display texts from the
 * file's size and last-modified time. toRecord also writes Status as false, a field fromRecord
 * does not read back.
 */
#include "transfer/ImportRow.h"

#include "database/TextForms.h"

#include <QFileInfo>

ImportRow ImportRow::fromFile(const QFileInfo &file)
{
    ImportRow row;
    // filePath keeps the path as it was given, so duplicate checks in the list compare exactly
    // what the caller passed.
    row.fullName = file.filePath();
    row.name = file.fileName();
    row.size = TextForms::sizeText(file.size());
    const QDateTime modified = file.lastModified();
    row.date = TextForms::formatDateTime(modified, QStringLiteral("MM/DD/YYYY"));
    // Date and time are formatted from the same modified value, so the two texts always describe
    // one instant.
    row.time = TextForms::formatDateTime(modified, QStringLiteral("HH:MM:SS"));
    return row;
}

ImportRow ImportRow::fromRecord(const QVariantMap &fields)
{
    ImportRow row;
    row.fullName = fields.value(QStringLiteral("FullName")).toString();
    row.name = fields.value(QStringLiteral("Name")).toString();
    row.size = fields.value(QStringLiteral("Size")).toString();
    row.date = fields.value(QStringLiteral("Date")).toString();
    row.time = fields.value(QStringLiteral("Time")).toString();
    return row;
}

QVariantMap ImportRow::toRecord() const
{
    return { { QStringLiteral("FullName"), fullName }, { QStringLiteral("Name"), name },
        { QStringLiteral("Size"), size }, { QStringLiteral("Date"), date },
        { QStringLiteral("Time"), time }, { QStringLiteral("Status"), false } };
}
