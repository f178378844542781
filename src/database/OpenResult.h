#pragma once

#include <QString>

// Message keys the opening of the catalogue files reports.
namespace OpenResult {
// "Failed to open system database ..." (wrong password, damaged file,
// upgrade failure): the program ends after showing it.
inline QString failedToOpen()
{
    return QStringLiteral("MSG0001");
}
// "Some system files missing ...": only the preferences page is offered.
inline QString filesMissing()
{
    return QStringLiteral("MSG0002");
}
} // namespace OpenResult
