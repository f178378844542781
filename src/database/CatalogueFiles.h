#pragma once

#include "database/Database.h"

#include <QString>

#include <memory>

// DATA.DAT and IO.DAT of a database folder, opened ahead of the catalogue.
// Deriving their keys takes a while, so the main window opens them on a
// worker thread while it builds its windows, and Catalogue::open() takes
// them over. Nothing else touches the object until then.
class CatalogueFiles {
public:
    // Never fails: files that cannot be opened are left closed, and the
    // catalogue opens (and reports on) them itself.
    static std::shared_ptr<CatalogueFiles> open(
        const QString &databaseFolder, const QString &password, FileKeys *keys = nullptr);

    // Whether both files are open for this folder (with or without the
    // trailing '/') and password.
    bool matches(const QString &databaseFolder, const QString &password) const;
    Database &data() { return m_data; }
    Database &io() { return m_io; }

private:
    QString m_folder;
    QString m_password;
    Database m_data;
    Database m_io;
};
