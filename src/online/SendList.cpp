/*
 * Stores and loads the send list through the program's Database and Cursor classes. write empties
 * the "List" table and copies each selected record into it, all inside one Transaction that is
 * committed only after the last row has posted. read opens the same table and turns each row into
 * a SendItem. fileName and lockPath only build paths inside the database folder.
 */
#include "online/SendList.h"

#include "database/CatalogueSchema.h"
#include "database/Cursor.h"
#include "database/Database.h"
#include "database/Transaction.h"

namespace {

const QString kTable = QStringLiteral("List");
const QString kIcon = QStringLiteral("Icon");
const QString kFile = QStringLiteral("File");

// Stores text in *error when the caller passed somewhere to put it, and returns false so each
// error path ends in one statement.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

QString SendList::fileName(const QString &databaseFolder)
{
    // The folder is joined without adding a separator, so databaseFolder must already end in one;
    // lockPath has the same rule.
    return databaseFolder + CatalogueSchema::sendListFileName();
}

QString SendList::lockPath(const QString &databaseFolder)
{
    return databaseFolder + QStringLiteral("SYSSNT.lck");
}

bool SendList::write(Database &db, Cursor &selection, const QString &iconField, QString *error)
{
    // Every early return below leaves batch uncommitted; only the commit at the end makes the
    // delete and the new rows count.
    Transaction batch(db);
    if (!batch.isActive())
        return fail(error, db.errorText());
    // The old rows go in the same transaction as the new ones come.
    if (!db.exec(QStringLiteral("DELETE FROM ") + Database::quoted(kTable)))
        return fail(error, db.errorText());
    Cursor list(db, QStringLiteral("ET_SNT"));
    list.setTableName(kTable);
    if (!list.open())
        return fail(error, db.errorText());
    for (int i = 0; i < selection.recordCount(); ++i) {
        // Only the icon field and "File" are fetched for the record at the i-th key, so rows are
        // appended in the selection's key order.
        const QVariantMap row = selection.record(selection.keyAt(i), { iconField, kFile });
        list.append();
        list.setValue(kIcon, row.value(iconField).toByteArray());
        list.setValue(kFile, row.value(kFile).toString());
        // A row that fails to post is cancelled before returning, so the cursor is not left
        // holding a half-made append.
        if (!list.post()) {
            list.cancel();
            return fail(error, db.errorText());
        }
    }
    list.close();
    if (!batch.commit())
        return fail(error, db.errorText());
    return true;
}

QList<SendItem> SendList::read(Database &db, QString *error)
{
    QList<SendItem> items;
    Cursor list(db, QStringLiteral("ET_SNT"));
    list.setTableName(kTable);
    // On failure an empty list comes back, the same as for an empty table; only *error tells the
    // two apart.
    if (!list.open()) {
        fail(error, db.errorText());
        return items;
    }
    for (int i = 0; i < list.recordCount(); ++i) {
        const QVariantMap row = list.record(list.keyAt(i), { kIcon, kFile });
        items.append({ row.value(kIcon).toByteArray(), row.value(kFile).toString() });
    }
    return items;
}
