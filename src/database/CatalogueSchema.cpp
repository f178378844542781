/*
 * Builds the table definitions of the catalogue files, the SQL that creates or extends them, and
 * new protected files from them. Each definition function returns a fresh list on every call.
 * upgradedDataTables and upgradedFieldNames merge the shipped tables with upgradeFields. writeFile
 * creates a file and, inside one transaction, creates its tables, fills the system table and adds
 * the schedule index. For current-layout files holding both library tables it also splits off
 * pictures and flags. writeShippedFiles runs createFile over the four shipped files with one
 * shared salt.
 */
#include "database/CatalogueSchema.h"

#include "core/PrivateFiles.h"
#include "database/Database.h"
#include "database/FileKey.h"
#include "database/FlagStore.h"
#include "database/PictureStore.h"
#include "database/Statement.h"
#include "database/Transaction.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace {

// Shorthand for a FieldDef made from two Latin-1 literals, used by every definition below.
FieldDef f(const char *name, const char *type)
{
    return FieldDef { QLatin1String(name), QLatin1String(type) };
}

// The four fields the upgrade adds to both V_Lib and I_Lib.
QList<FieldDef> mediaLocationFields()
{
    return { f("DRIVE", "VARCHAR(3)"), f("DRIVETYPE", "INTEGER"), f("VOL", "VARCHAR(255)"),
        f("DISCSN", "VARCHAR(255)") };
}

// Fills the system table "1" with fixed Key/Value rows. The one statement is reset before each row
// so it can be rebound, and the first failed insert returns false and skips the remaining rows.
bool fillSystemTable(Database &db)
{
    Statement st(db, QStringLiteral("INSERT INTO \"1\" (Key, Value) VALUES (?, ?)"));
    const QList<QPair<QString, QString>> rows = {
        { QStringLiteral("Product"), QStringLiteral("Framewarden") },
        { QStringLiteral("Version"), QStringLiteral("4.4") },
        { QStringLiteral("Format"), QStringLiteral("1") },
    };
    for (const auto &row : rows) {
        st.reset();
        st.bind(1, row.first);
        st.bind(2, row.second);
        if (!st.run())
            return false;
    }
    return true;
}

// The shipped V_Lib field that upgradedFieldNames leaves out; no other shipped table has a field
// of this name.
QString spareVideoField()
{
    return QStringLiteral("Remark");
}

} // namespace

// The field order here is the column order createTableSql writes, and table order is the order
// createTables creates them.
QList<TableDef> CatalogueSchema::shippedDataTables()
{
    const TableDef vlib { QStringLiteral("V_Lib"),
        { f("ID", "TEXT"), f("Cat", "TEXT"), f("Status", "BOOLEAN"), f("Status1", "BOOLEAN"),
            f("File", "TEXT"), f("Length", "TEXT"), f("Date", "DATE"), f("Time", "TIME"),
            f("Descp", "TEXT"), f("MinFrame", "BLOB"), f("Vx", "INTEGER"), f("Vy", "INTEGER"),
            f("Size", "TEXT"), f("Remark", "TEXT") } }; // Remark: spare, unused
    const TableDef ilib { QStringLiteral("I_Lib"),
        { f("ID", "TEXT"), f("File", "TEXT"), f("Name", "TEXT"), f("Size", "TEXT"),
            f("Ix", "INTEGER"), f("Iy", "INTEGER"), f("Descp", "TEXT"), f("Date", "DATE"),
            f("Time", "TIME"), f("Cat", "TEXT"), f("Status", "BOOLEAN"), f("Status1", "BOOLEAN"),
            f("Thumbnail", "BLOB") } };
    const TableDef fav { QStringLiteral("V_Favorites"),
        { f("ID", "TEXT"), f("File", "TEXT"), f("Descp", "TEXT"), f("Min", "INTEGER"),
            f("Mout", "INTEGER"), f("Length", "TEXT"), f("Left", "INTEGER"), f("Top", "INTEGER"),
            f("Width", "INTEGER"), f("Height", "INTEGER"), f("Status", "BOOLEAN"),
            f("Status1", "BOOLEAN"), f("MinFrame", "BLOB"), f("MoutFrame", "BLOB") } };
    const TableDef sch { QStringLiteral("Schedule"),
        { f("Date", "DATE"), f("Time", "TIME"), f("aDate", "INTEGER"), f("aTime", "INTEGER"),
            f("ActionIndex", "INTEGER"), f("Action", "TEXT"), f("Duration", "TEXT"),
            f("EveryDayEvent", "BOOLEAN"), f("Status", "TEXT") } };
    return { vlib, ilib, fav, sch };
}

QList<TableDef> CatalogueSchema::ioTables()
{
    const QList<FieldDef> importFields = { f("Name", "TEXT"), f("FullName", "TEXT"),
        f("Size", "TEXT"), f("Date", "TEXT"), f("Time", "TEXT"), f("Status", "BOOLEAN") };
    const QList<FieldDef> exportFields
        = { f("Name", "TEXT"), f("FullName", "TEXT"), f("Destination", "TEXT") };
    return { { QStringLiteral("vIMPORT"), importFields },
        { QStringLiteral("iIMPORT"), importFields }, { QStringLiteral("vEXPORT"), exportFields },
        { QStringLiteral("iEXPORT"), exportFields } };
}

QList<TableDef> CatalogueSchema::sendListTables()
{
    return { { QStringLiteral("List"), { f("Icon", "BLOB"), f("File", "TEXT") } } };
}

QList<TableDef> CatalogueSchema::systemTables()
{
    return { { QStringLiteral("1"), { f("Key", "TEXT"), f("Value", "TEXT") } } };
}

// Any other table name, such as an IO or system table, gets an empty list, so callers can apply
// this to every table without checking.
QList<FieldDef> CatalogueSchema::upgradeFields(const QString &table)
{
    if (table == QLatin1String("V_Lib") || table == QLatin1String("I_Lib"))
        return mediaLocationFields();
    if (table == QLatin1String("V_Favorites"))
        return { f("DRIVETYPE", "INTEGER") };
    if (table == QLatin1String("Schedule"))
        return { f("VideoInput", "INTEGER"), f("AudioInput", "INTEGER"), f("Channel", "INTEGER") };
    return {};
}

// Appends each table's upgrade fields after its shipped ones. For example, V_Lib goes from 14 to
// 18 fields and keeps Remark, Schedule goes from 9 to 12, and I_Lib from 13 to 17.
QList<TableDef> CatalogueSchema::upgradedDataTables()
{
    QList<TableDef> tables = shippedDataTables();
    for (TableDef &table : tables)
        table.fields += upgradeFields(table.name);
    return tables;
}

// For V_Lib this gives its 14 shipped names minus Remark, then DRIVE, DRIVETYPE, VOL and DISCSN:
// 17 names. A name that is not a shipped table gives only its upgrade fields, usually none.
QStringList CatalogueSchema::upgradedFieldNames(const QString &table)
{
    QStringList names;
    for (const TableDef &def : shippedDataTables()) {
        if (def.name != table)
            continue;
        for (const FieldDef &field : def.fields)
            if (field.name != spareVideoField())
                names << field.name;
    }
    for (const FieldDef &field : upgradeFields(table))
        names << field.name;
    return names;
}

// Only FlagStore's tables whose flags are not kept apart get an index on Cat, named after the
// table; a table V_Lib would get V_Lib_Cat. IF NOT EXISTS lets the same statements run again on a
// file that already has them.
QStringList CatalogueSchema::viewIndexSql(Database &db)
{
    QStringList sql;
    for (const QString &table : FlagStore::tables())
        if (!FlagStore::keptApart(db, table))
            sql << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (\"Cat\")")
                       .arg(Database::quoted(table + QStringLiteral("_Cat")),
                           Database::quoted(table));
    return sql;
}

// For example, List with Icon BLOB and File TEXT gives CREATE TABLE List (Icon BLOB, File TEXT),
// with each name passed through Database::quoted. Declared types go in as written.
QString CatalogueSchema::createTableSql(const TableDef &table)
{
    QStringList columns;
    for (const FieldDef &field : table.fields)
        columns << Database::quoted(field.name) + QLatin1Char(' ') + field.type;
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(Database::quoted(table.name), columns.join(QStringLiteral(", ")));
}

QString CatalogueSchema::addFieldSql(const QString &table, const FieldDef &field)
{
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
        .arg(Database::quoted(table), Database::quoted(field.name), field.type);
}

namespace {

// Every step is chained with ok &&, so after the first failed statement the loop still walks the
// list but runs nothing more.
bool createTables(Database &db, const QList<TableDef> &tables)
{
    bool ok = true;
    for (const TableDef &table : tables) {
        ok = ok && db.exec(CatalogueSchema::createTableSql(table));
        if (table.name == QLatin1String("Schedule"))
            ok = ok
                && db.exec(QStringLiteral("CREATE INDEX %1 ON \"Schedule\" (aDate, aTime)")
                               .arg(Database::quoted(CatalogueSchema::scheduleIndexName())));
        if (table.name == QLatin1String("1"))
            ok = ok && fillSystemTable(db);
    }
    return ok;
}

// Pictures and flags of the library tables apart, with the view indexes.
bool layOutLibraries(Database &db, const QList<TableDef> &tables)
{
    bool ok = true;
    // viewIndexSql is consulted before any splitSql statement runs, so its keptApart check sees
    // the tables as createTables left them.
    for (const QString &sql : CatalogueSchema::viewIndexSql(db))
        ok = ok && db.exec(sql);
    for (const PictureStore::Field &picture : PictureStore::fields())
        for (const QString &sql : PictureStore::createSql(picture))
            ok = ok && db.exec(sql);
    // Only tables FlagStore lists are split; their names and types go to splitSql as parallel
    // lists in definition order.
    for (const TableDef &table : tables) {
        if (!FlagStore::tables().contains(table.name))
            continue;
        QStringList names, types;
        for (const FieldDef &field : table.fields) {
            names << field.name;
            types << field.type;
        }
        for (const QString &sql : FlagStore::splitSql(table.name, names, types))
            ok = ok && db.exec(sql);
    }
    return ok;
}

// earlier selects the old layout, with no view indexes and no pictures or flags kept apart. The
// new layout also needs both V_Lib and I_Lib in the created file; a file without them, such as
// IO.DAT, gets only its plain tables.
bool writeFile(const QString &fileName, const QString &password, const QList<TableDef> &tables,
    QString *error, const QByteArray &salt, bool earlier)
{
    Database db;
    bool ok = db.create(fileName, password, salt);
    if (ok) {
        Transaction tx(db);
        // Tables, indexes, system rows and the layout all run inside one transaction, committed
        // only when every step succeeded.
        ok = tx.isActive() && createTables(db, tables);
        if (!earlier && db.hasTable(QStringLiteral("V_Lib"))
            && db.hasTable(QStringLiteral("I_Lib")))
            ok = ok && layOutLibraries(db, tables);
        ok = ok && tx.commit();
    }
    // The message is prefixed with the file name; error may be null when the caller does not want
    // it.
    if (!ok && error)
        *error = QStringLiteral("%1: %2").arg(fileName, db.errorText());
    return ok;
}

} // namespace

bool CatalogueSchema::createFile(const QString &fileName, const QString &password,
    const QList<TableDef> &tables, QString *error, const QByteArray &salt)
{
    return writeFile(fileName, password, tables, error, salt, false);
}

bool CatalogueSchema::createEarlierFile(
    const QString &fileName, const QString &password, const QList<TableDef> &tables, QString *error)
{
    // An empty salt, the same default createFile takes.
    return writeFile(fileName, password, tables, error, {}, true);
}

bool CatalogueSchema::writeShippedFiles(
    const QString &programFolder, const QString &password, QString *error)
{
    const QDir root(programFolder);
    const QString data = root.filePath(shippedDataFolder());
    // The Data folder must exist before its three files are written; System.dat goes in
    // programFolder itself.
    if (!PrivateFiles::makeFolders(data)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(data);
        return false;
    }
    const QDir dataDir(data);
    const QList<QPair<QString, QList<TableDef>>> files = {
        { root.filePath(systemFileName()), systemTables() },
        { dataDir.filePath(dataFileName()), upgradedDataTables() },
        { dataDir.filePath(ioFileName()), ioTables() },
        { dataDir.filePath(sendListFileName()), sendListTables() },
    };
    // One salt from the system generator, filled as 32-bit words, is passed to all four files.
    QByteArray salt(FileKey::kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(
        reinterpret_cast<quint32 *>(salt.data()), salt.size() / int(sizeof(quint32)));
    for (const auto &file : files) {
        // The loop stops at the first file that fails, so files earlier in the list stay written
        // and later ones keep their old copies, or are absent.
        QFile::remove(file.first);
        if (!createFile(file.first, password, file.second, error, salt))
            return false;
    }
    return true;
}
