#pragma once

#include <QList>
#include <QString>

class Database;

// Table and field definitions of the catalogue files: the field sets the
// files are shipped with and the fields later versions add on opening.
struct FieldDef {
    QString name;
    QString type; // declared type: TEXT, VARCHAR(n), BOOLEAN, INTEGER, DATE, TIME, BLOB
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;
};

class CatalogueSchema {
public:
    // File names inside the database folder and the program folder.
    static QString dataFileName() { return QStringLiteral("DATA.DAT"); }
    static QString ioFileName() { return QStringLiteral("IO.DAT"); }
    static QString sendListFileName() { return QStringLiteral("SYSSNT.DAT"); }
    static QString systemFileName() { return QStringLiteral("System.dat"); }
    static QString shippedDataFolder() { return QStringLiteral("Data"); }

    // DATA.DAT's tables before the upgrade, as earlier versions wrote them.
    static QList<TableDef> shippedDataTables();
    // DATA.DAT as this version ships it: those tables with the fields the
    // upgrade adds, so a new installation has nothing to upgrade.
    static QList<TableDef> upgradedDataTables();
    static QList<TableDef> ioTables();
    static QList<TableDef> sendListTables();
    static QList<TableDef> systemTables();

    // Fields the upgrade adds to a DATA.DAT table when missing.
    static QList<FieldDef> upgradeFields(const QString &table);
    // Every field a DATA.DAT table needs after the upgrade (the spare
    // field of V_Lib is not needed).
    static QStringList upgradedFieldNames(const QString &table);

    // Indexes that make category views fast on a library table that still
    // holds its flags (a file whose flags could not be moved yet); added on
    // opening where such a file lacks them.
    static QStringList viewIndexSql(Database &db);

    // The index that orders the schedule view.
    static QString scheduleIndexName() { return QStringLiteral("1"); }

    static QString createTableSql(const TableDef &table);
    static QString addFieldSql(const QString &table, const FieldDef &field);

    // Writes a new protected file holding the given tables (plus the
    // schedule index when a Schedule table is among them), laid out as this
    // version keeps them: the library tables' pictures and flags apart.
    // Build tool and tests only: the program opens catalogue files, it
    // never creates them.
    static bool createFile(const QString &fileName, const QString &password,
        const QList<TableDef> &tables, QString *error, const QByteArray &salt = {});
    // The same as earlier versions wrote it: every table whole, no view
    // indexes (tests and benchmarks of the upgrade).
    static bool createEarlierFile(const QString &fileName, const QString &password,
        const QList<TableDef> &tables, QString *error);
    // Writes System.dat, Data/DATA.DAT, Data/IO.DAT, Data/SYSSNT.DAT below
    // programFolder, replacing older copies. The files share one fresh random
    // salt: they share their password too, so start-up derives their key once.
    static bool writeShippedFiles(
        const QString &programFolder, const QString &password, QString *error);
};
