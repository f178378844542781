/*
 * Opens the three catalogue files of a database folder, brings DATA.DAT up to the fields and
 * layout the program uses, and keeps the main window's cursors on them. open checks that the files
 * exist, reuses or opens them through openFiles, runs checkAndUpgrade and reopens the page
 * cursors, and emits opened only when all of these succeed. Any later failure goes through failed,
 * which closes everything. After fields are added, pictures move out of their records, flags split
 * only for tables whose pictures have moved, and view indexes are added; none of those last three
 * can fail open.
 */
#include "database/Catalogue.h"

#include "core/ProgramFolder.h"
#include "database/CatalogueSchema.h"
#include "database/FlagStore.h"
#include "database/OpenResult.h"
#include "database/PictureStore.h"
#include "database/Statement.h"
#include "database/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Runs an upgrade step's statements in one transaction; false (everything
// as it was, the reason warned) when one fails.
bool upgradeOnce(Database &data, const QStringList &statements, const char *whatStays)
{
    if (statements.isEmpty())
        return true;
    Transaction tx(data);
    bool ok = tx.isActive();
    for (const QString &sql : statements)
        ok = ok && data.exec(sql);
    ok = ok && tx.commit();
    if (!ok)
        qWarning("DATA.DAT: %s: %s", whatStays, qPrintable(data.errorText()));
    // The error is cleared so that this optional step's failure does not show up in a later
    // errorText.
    data.clearError();
    return ok;
}

// The library tables' flags move to tables of their own once, after their
// pictures, each table in one transaction. A file that cannot take it (a
// full disk) keeps them in the records and the next start tries again.
void splitFlags(Database &data)
{
    for (const QString &table : FlagStore::tables()) {
        if (FlagStore::keptApart(data, table))
            continue;
        // A table with no picture fields stays true and is split at once. A table with a picture
        // still in its records waits for a later start.
        bool picturesApart = true;
        for (const PictureStore::Field &picture : PictureStore::fields())
            if (picture.table == table)
                picturesApart = picturesApart && PictureStore::keptApart(data, picture);
        if (picturesApart)
            upgradeOnce(data,
                FlagStore::splitSql(table, data.fieldNames(table), data.fieldTypes(table)),
                "flags stay in their records");
    }
}

} // namespace

// m_data is declared before the cursor pointers, so it is built before the cursors take a
// reference to it.
Catalogue::Catalogue(QObject *parent)
    : QObject(parent)
    , m_vlib(new Cursor(m_data, QStringLiteral("KT_VLIB"), this))
    , m_ilib(new Cursor(m_data, QStringLiteral("KT_ILIB"), this))
    , m_fav(new Cursor(m_data, QStringLiteral("KT_FAV"), this))
    , m_sch(new Cursor(m_data, QStringLiteral("KT_SCH"), this))
    , m_sch1(new Cursor(m_data, QStringLiteral("KT_SCH1"), this))
    , m_kt(new Cursor(m_data, QStringLiteral("KT"), this))
    , m_kti(new Cursor(m_data, QStringLiteral("KTi"), this))
    , m_ktv(new Cursor(m_data, QStringLiteral("KTv"), this))
{
    m_vlib->setTableName(QStringLiteral("V_Lib"));
    m_ilib->setTableName(QStringLiteral("I_Lib"));
    m_fav->setTableName(QStringLiteral("V_Favorites"));
    m_sch->setTableName(QStringLiteral("Schedule"));
    m_sch1->setTableName(QStringLiteral("Schedule"));
}

Catalogue::~Catalogue()
{
    close();
}

QStringList Catalogue::databaseFileNames()
{
    return { CatalogueSchema::dataFileName(), CatalogueSchema::ioFileName(),
        CatalogueSchema::sendListFileName() };
}

QStringList Catalogue::folderFileNames()
{
    return databaseFileNames() << QStringLiteral("vCategories.cat")
                               << QStringLiteral("iCategories.cat");
}

QString Catalogue::failed(const QString &detail)
{
    // m_error is set before close, which does not touch it, so errorText still gives the reason.
    m_error = detail;
    close();
    return OpenResult::failedToOpen();
}

QString Catalogue::open(
    const QString &databaseFolder, const QString &password, CatalogueFiles *ahead)
{
    m_error.clear();
    const QString folder = ProgramFolder::withSeparator(databaseFolder);
    // A missing file returns before anything is closed, so a catalogue that is already open stays
    // open.
    for (const QString &name : databaseFileNames()) {
        if (!QFileInfo(folder + name).isFile()) {
            m_error = QStringLiteral("%1%2 is missing").arg(folder, name);
            return OpenResult::filesMissing();
        }
    }
    // The folder has been normalised by withSeparator, so "/db" and "/db/" compare equal here. A
    // different folder or password closes the old files.
    if (isOpen() && (folder != m_folder || password != m_password))
        close();
    m_folder = folder;
    m_password = password;
    // When the same files are already open they are kept, but the upgrade check and the cursor
    // reopening still run.
    if (!isOpen() && !openFiles(ahead))
        return failed(m_error);
    if (!checkAndUpgrade())
        return failed(m_error);
    QFile::remove(folder + QStringLiteral("Password.txt"));
    if (!reopenPageCursors())
        return failed(m_error);
    emit opened();
    return QString();
}

bool Catalogue::openFiles(CatalogueFiles *ahead)
{
    // Files opened ahead are taken only when they match this folder and password; any file the
    // takeover leaves closed is opened below.
    if (ahead && ahead->matches(m_folder, m_password)) {
        m_data.takeOver(ahead->data());
        m_io.takeOver(ahead->io());
    }
    if (!m_data.isOpen() && !m_data.open(m_folder + CatalogueSchema::dataFileName(), m_password)) {
        m_error = m_data.errorText();
        return false;
    }
    if (!m_io.isOpen() && !m_io.open(m_folder + CatalogueSchema::ioFileName(), m_password)) {
        m_error = m_io.errorText();
        return false;
    }
    for (const TableDef &table : CatalogueSchema::ioTables()) {
        if (!m_io.hasTable(table.name)) {
            m_error
                = QStringLiteral("IO.DAT has no table %1 (%2)").arg(table.name, m_io.errorText());
            return false;
        }
    }
    return true;
}

// Adds the fields the tables lack, all in one transaction (a field that
// cannot be added is caught by the check that follows), then checks that
// every field the program uses is there.
bool Catalogue::checkAndUpgrade()
{
    QStringList statements;
    for (const TableDef &table : CatalogueSchema::shippedDataTables()) {
        const QStringList present = m_data.fieldNames(table.name);
        if (present.isEmpty()) {
            m_error = QStringLiteral("DATA.DAT has no table %1 (%2)")
                          .arg(table.name, m_data.errorText());
            return false;
        }
        // names grows with each field queued, so the flag store's SQL for a later field already
        // counts the fields queued before it.
        QStringList names = present;
        const bool split = FlagStore::keptApart(m_data, table.name);
        for (const FieldDef &field : CatalogueSchema::upgradeFields(table.name)) {
            if (present.contains(field.name))
                continue;
            // A table whose flags live apart needs the flag store's list of statements; any other
            // table needs one schema statement per field.
            statements << (split ? FlagStore::addFieldSql(table.name, names, field.name, field.type)
                                 : QStringList { CatalogueSchema::addFieldSql(table.name, field) });
            names << field.name;
        }
    }
    if (!statements.isEmpty()) {
        Transaction tx(m_data);
        for (const QString &sql : statements)
            m_data.exec(sql);
        if (!tx.commit()) {
            m_error = QStringLiteral("upgrading DATA.DAT: %1").arg(m_data.errorText());
            return false;
        }
    }
    // This check runs even when no statement was needed, so an old file that lacks a required
    // field fails open and the error names the field.
    for (const TableDef &table : CatalogueSchema::shippedDataTables()) {
        const QStringList present = m_data.fieldNames(table.name);
        for (const QString &field : CatalogueSchema::upgradedFieldNames(table.name)) {
            if (!present.contains(field)) {
                m_error = QStringLiteral("table %1 has no field %2").arg(table.name, field);
                return false;
            }
        }
    }
    movePictures();
    splitFlags(m_data);
    addViewIndexes();
    return true;
}

// Pictures move out of their records once, all in one transaction. A file
// that cannot take the move (a full disk) keeps them in the records, where
// they are read as well, and the next start tries again.
void Catalogue::movePictures()
{
    QStringList statements;
    for (const PictureStore::Field &picture : PictureStore::fields())
        if (!PictureStore::keptApart(m_data, picture))
            statements << PictureStore::moveSql(
                picture, m_data.fieldNames(picture.table), m_data.fieldTypes(picture.table));
    upgradeOnce(m_data, statements, "pictures stay in their records");
}

// Indexes only speed up views: a file that cannot take them still works.
void Catalogue::addViewIndexes()
{
    const QStringList wanted = CatalogueSchema::viewIndexSql(m_data);
    // Each statement runs on its own, so one index that fails does not stop the others.
    for (const QString &sql : wanted)
        m_data.exec(sql);
    m_data.clearError();
}

bool Catalogue::reopenPageCursors()
{
    // Only m_sch gets the schedule index; m_sch1 opens on Schedule without it.
    m_sch->setIndexName(CatalogueSchema::scheduleIndexName());
    // KT, KTi and KTv are not opened here. The first cursor that fails stops the loop, and its
    // error is kept.
    for (Cursor *c : { m_vlib, m_fav, m_ilib, m_sch, m_sch1 }) {
        if (!c->open()) {
            m_error = c->errorText();
            return false;
        }
    }
    return true;
}

void Catalogue::close()
{
    const bool wasOpen = isOpen();
    for (Cursor *c : { m_vlib, m_ilib, m_fav, m_sch, m_sch1, m_kt, m_kti, m_ktv })
        c->close();
    m_data.close();
    m_io.close();
    m_sendList.close();
    // wasOpen is read before anything closes, so closed is emitted once per open catalogue and a
    // second close is silent.
    if (wasOpen)
        emit closed();
}

bool Catalogue::openSendList()
{
    if (m_sendList.isOpen())
        return true;
    // The send list uses the folder and password of the last open().
    if (!m_sendList.open(m_folder + CatalogueSchema::sendListFileName(), m_password)) {
        m_error = m_sendList.errorText();
        return false;
    }
    return true;
}
