#pragma once

#include "core/DatabasePassword.h"
#include "database/Catalogue.h"

// Opens the shipped catalogue of a test's program folder with the built-in
// password the build wrote it with.
inline bool openShippedCatalogue(Catalogue &catalogue, const QString &databaseFolder)
{
    return catalogue.open(databaseFolder, DatabasePassword::builtIn()).isEmpty();
}
