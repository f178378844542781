/*
 * Opens a database folder's DATA.DAT and IO.DAT at once, IO.DAT on a worker thread and DATA.DAT on
 * the calling one. It keeps the folder and password so that matches() can check a later request
 * against the pair it opened.
 */
#include "database/CatalogueFiles.h"

#include "core/ProgramFolder.h"
#include "database/CatalogueSchema.h"

#include <future>

std::shared_ptr<CatalogueFiles> CatalogueFiles::open(
    const QString &databaseFolder, const QString &password, FileKeys *keys)
{
    auto files = std::make_shared<CatalogueFiles>();
    files->m_folder = ProgramFolder::withSeparator(databaseFolder);
    files->m_password = password;
    // Files with a salt of their own derive their keys at the same time.
    auto io = std::async(std::launch::async, [&files, &password, keys] {
        return files->m_io.open(files->m_folder + CatalogueSchema::ioFileName(), password, keys);
    });
    const bool dataOpen
        = files->m_data.open(files->m_folder + CatalogueSchema::dataFileName(), password, keys);
    // io.get() waits for the worker, which captures files and password by reference, so it must
    // finish before open() returns. If either file failed, both are closed, so the pair is open
    // together or not at all.
    if (!io.get() || !dataOpen) {
        files->m_data.close();
        files->m_io.close();
    }
    return files;
}

bool CatalogueFiles::matches(const QString &databaseFolder, const QString &password) const
{
    return m_data.isOpen() && m_io.isOpen()
        && ProgramFolder::withSeparator(databaseFolder) == m_folder && password == m_password;
}
