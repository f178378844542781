#pragma once

#include "TestProgramFolder.h"
#include "core/DatabasePassword.h"
#include "database/CatalogueSchema.h"
#include "database/Database.h"

#include <QDir>
#include <QString>

#include <sys/resource.h>

#include <csignal>

// A program folder copied from the build, with helpers to reach its shipped
// catalogue files and to put records into them before the program opens them.
class CatalogueFixture {
public:
    CatalogueFixture()
        : m_folder(true)
    {
    }

    QString programFolder() const { return m_folder.path(); }
    QString dataFolder() const { return m_folder.path() + QStringLiteral("Data/"); }
    QString dataFile() const { return dataFolder() + CatalogueSchema::dataFileName(); }
    QString file(const QString &name) const { return dataFolder() + name; }
    static QString password() { return DatabasePassword::builtIn(); }

    // Runs SQL on a shipped file directly, as an older program version would.
    bool exec(const QString &fileName, const QString &sql) const
    {
        Database db;
        return db.open(fileName, password()) && db.exec(sql);
    }

    // Replaces DATA.DAT with one holding the given tables, as earlier
    // versions wrote it (every table whole).
    bool replaceDataFile(const QList<TableDef> &tables) const
    {
        QFile::remove(dataFile());
        QString error;
        return CatalogueSchema::createEarlierFile(dataFile(), password(), tables, &error);
    }

private:
    TestProgramFolder m_folder;
};

// Limits the size of files this process writes, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit { bytes, m_old.rlim_max };
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old {};
};
