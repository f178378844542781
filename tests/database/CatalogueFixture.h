#pragma once

#include "TestProgramFolder.h"
#include "database/CatalogueSchema.h"
#include "database/Database.h"
#include "database/DatabasePassword.h"

#include <QDir>
#include <QString>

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
    static QString password() { return DatabasePassword::builtInDefault(); }

    // Runs SQL on a shipped file directly, as an older program version would.
    bool exec(const QString &fileName, const QString &sql) const
    {
        Database db;
        return db.open(fileName, password()) && db.exec(sql);
    }

    // Replaces DATA.DAT with one holding the given tables.
    bool replaceDataFile(const QList<TableDef> &tables) const
    {
        QFile::remove(dataFile());
        QString error;
        return CatalogueSchema::createFile(dataFile(), password(), tables, &error);
    }

private:
    TestProgramFolder m_folder;
};
