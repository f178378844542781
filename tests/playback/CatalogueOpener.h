#pragma once

#include "core/DatabasePassword.h"
#include "database/Catalogue.h"

// The password the build wrote the shipped catalogue files with.
inline QString shippedCataloguePassword()
{
    return DatabasePassword::builtIn();
}

inline bool openShippedCatalogue(Catalogue &catalogue, const QString &databaseFolder)
{
    return catalogue.open(databaseFolder, shippedCataloguePassword()).isEmpty();
}
