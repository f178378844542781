#pragma once

#include "database/Catalogue.h"

// The password the build wrote the shipped catalogue files with (older builds
// kept it in the database layer).
#if __has_include("database/DatabasePassword.h")
#include "database/DatabasePassword.h"
inline QString shippedCataloguePassword()
{
    return DatabasePassword::builtInDefault();
}
#else
#include "core/DatabasePassword.h"
inline QString shippedCataloguePassword()
{
    return DatabasePassword::builtIn();
}
#endif

inline bool openShippedCatalogue(Catalogue &catalogue, const QString &databaseFolder)
{
    return catalogue.open(databaseFolder, shippedCataloguePassword()).isEmpty();
}
