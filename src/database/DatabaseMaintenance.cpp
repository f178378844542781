/*
 * Runs maintenance over the catalogue through three Cursor objects, which openCursors() points at
 * V_Lib, I_Lib and V_Favorites. checkIntegrity() deletes, within each cursor's current filter, the
 * records whose file no longer exists, then refreshes the cursors and runs the engine's page
 * check. Compaction closes the cursors and the catalogue, and runs VACUUM on DATA.DAT and IO.DAT
 * with fresh connections on a worker thread. onFilesCompacted() then reopens everything on this
 * object's thread before emitting compacted(); compact() wraps this in a local event loop so that
 * it can wait for the result.
 */
#include "database/DatabaseMaintenance.h"

#include "database/Catalogue.h"
#include "database/CatalogueSchema.h"
#include "database/Database.h"
#include "database/MediaLocation.h"
#include "database/Statement.h"
#include "database/Transaction.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QThread>

DatabaseMaintenance::DatabaseMaintenance(Catalogue &catalogue, QObject *parent)
    : QObject(parent)
    , m_catalogue(catalogue)
    , m_v(new Cursor(catalogue.EDB(), QStringLiteral("ETv"), this))
    , m_i(new Cursor(catalogue.EDB(), QStringLiteral("ETi"), this))
    , m_f(new Cursor(catalogue.EDB(), QStringLiteral("ETf"), this))
{
}

DatabaseMaintenance::~DatabaseMaintenance()
{
    // The worker captures this, so it is joined before the object goes away.
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

bool DatabaseMaintenance::openCursors()
{
    m_v->setTableName(QStringLiteral("V_Lib"));
    m_i->setTableName(QStringLiteral("I_Lib"));
    m_f->setTableName(QStringLiteral("V_Favorites"));
    for (Cursor *c : { m_v, m_i, m_f }) {
        // Stops at the first cursor that fails; any cursors opened before it stay open.
        if (!c->open()) {
            m_error = c->errorText();
            return false;
        }
    }
    return true;
}

void DatabaseMaintenance::closeCursors()
{
    for (Cursor *c : { m_v, m_i, m_f })
        c->close();
}

qint64 DatabaseMaintenance::dataFileSize() const
{
    return QFileInfo(m_catalogue.folder() + CatalogueSchema::dataFileName()).size();
}

int DatabaseMaintenance::removeMissing(Cursor &cursor, bool isVideo)
{
    if (!cursor.isOpen() && !cursor.open())
        return 0;
    QVariantList params;
    // Deletion is limited to the records the cursor's filter selects; when there is no clause,
    // nothing is removed.
    const std::optional<QString> where = cursor.whereClause(&params);
    if (!where)
        return 0;
    Database &db = cursor.database();
    const QString table = Database::quoted(cursor.tableName());
    QList<qint64> doomed;
    {
        Statement st(db,
            QStringLiteral("SELECT rowid, File, IFNULL(DRIVETYPE,0), ID FROM %1 WHERE %2")
                .arg(table, *where));
        st.bindAll(params);
        while (st.step()) {
            // Video records whose ID is VCR are skipped, as are records whose drive type
            // missingFileMayBeRemoved() rejects (a null DRIVETYPE counts as 0).
            if (isVideo && st.text(3) == QLatin1String("VCR"))
                continue;
            if (!MediaLocation::missingFileMayBeRemoved(int(st.integer(2))))
                continue;
            const QString file = st.text(1);
            // An empty file name counts as missing.
            if (file.isEmpty() || !QFileInfo::exists(file))
                doomed << st.integer(0);
        }
    }
    // The keys are gathered first, and the select statement ends with its block before any delete
    // runs on the same table; all the deletes then share one transaction.
    Transaction tx(db);
    Statement del(db, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table));
    for (qint64 key : doomed) {
        del.reset();
        del.bind(1, key);
        if (!del.run()) {
            m_error = db.errorText();
            return 0;
        }
    }
    if (!tx.commit()) {
        m_error = db.errorText();
        return 0;
    }
    // The result counts deleted records; any failure above returns 0 instead.
    return int(doomed.size());
}

QStringList DatabaseMaintenance::checkPages(Database &db)
{
    // The engine reads every page; a page that cannot be read (or decrypted)
    // stops the check with an error, other faults come back as rows.
    QStringList damage;
    // At most 20 problem rows are reported; a clean file gives a single row reading ok, which is
    // skipped.
    Statement st(db, QStringLiteral("PRAGMA quick_check(20)"));
    while (st.step()) {
        const QString row = st.text(0);
        if (row != QLatin1String("ok"))
            damage << row;
    }
    // A failure while stepping adds the connection's error text.
    if (st.failed() || !st.isValid())
        damage << db.errorText();
    return damage;
}

DatabaseMaintenance::Removed DatabaseMaintenance::checkIntegrity()
{
    m_error.clear();
    Removed removed;
    removed.videos = removeMissing(*m_v, true);
    removed.pictures = removeMissing(*m_i, false);
    removed.favorites = removeMissing(*m_f, false);
    // Refreshing after the deletes lets the views built on these cursors reload.
    for (Cursor *c : { m_v, m_i, m_f })
        c->refresh();
    // All three cursors were built on catalogue.EDB(), so a single check covers them.
    removed.damage = checkPages(m_v->database());
    return removed;
}

bool DatabaseMaintenance::compactFiles(
    const QString &folder, const QString &password, QStringList *texts)
{
    // DATA.DAT first; IO.DAT only when that worked.
    for (const QString &name : { CatalogueSchema::dataFileName(), CatalogueSchema::ioFileName() }) {
        Database db;
        // Each file gets its own connection, which closes when db goes out of scope at the end of
        // the iteration.
        const bool ok = db.open(folder + name, password) && db.compact();
        // texts gains one entry for each file tried, empty on success; a DATA.DAT failure leaves
        // no entry for IO.DAT.
        texts->append(ok ? QString() : db.errorText());
        if (!ok)
            return false;
    }
    return true;
}

void DatabaseMaintenance::startCompaction()
{
    // Only one compaction runs at a time.
    if (m_worker)
        return;
    const QString folder = m_catalogue.folder();
    const QString password = m_catalogue.password();
    // The folder and password are read before closing and are copied into the worker, which then
    // works only on the files and never on the catalogue.
    closeCursors();
    m_catalogue.close();
    m_worker = QThread::create([this, folder, password] {
        QStringList texts;
        const bool ok = compactFiles(folder, password, &texts);
        QMetaObject::invokeMethod(this, "onFilesCompacted", Qt::QueuedConnection, Q_ARG(bool, ok),
            Q_ARG(QStringList, texts));
    });
    m_worker->start();
}

void DatabaseMaintenance::onFilesCompacted(bool ok, const QStringList &texts)
{
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    CompactResult result;
    // A failed reopen gives MSG0079 whatever the compaction did; the catalogue's open() returns
    // non-empty text on failure.
    if (!m_catalogue.open(m_catalogue.folder(), m_catalogue.password()).isEmpty()
        || !openCursors()) {
        m_error = m_catalogue.errorText();
        result.messageKey = QStringLiteral("MSG0079");
    } else {
        result.ok = ok;
        if (ok)
            result.messageKey = QStringLiteral("MSG0078");
        else
            result.text = texts.value(0) + QLatin1Char('\n') + texts.value(1);
    }
    emit compacted(result);
}

DatabaseMaintenance::CompactResult DatabaseMaintenance::compact()
{
    CompactResult result;
    QEventLoop loop;
    // The connection ends with loop, when compact() returns.
    connect(this, &DatabaseMaintenance::compacted, &loop, [&](const CompactResult &r) {
        result = r;
        loop.quit();
    });
    startCompaction();
    // If startCompaction() returned early because a compaction was already running, the loop waits
    // for the result of that run.
    if (m_worker)
        loop.exec();
    return result;
}
