/*
 * Keeps the Schedule table through prepared statements. Every read selects rowid and then the
 * fieldNames() columns, and readRow turns each row into a ScheduleTask. The queries find tasks by
 * the aDate and aTime keys, where later moments are smaller numbers. add swaps rows within a
 * cursor's filter inside a transaction, due and notDone list tasks, and setStatus marks one row by
 * rowid.
 */
#include "scheduler/ScheduleBook.h"

#include "database/Cursor.h"
#include "database/Database.h"
#include "database/Statement.h"
#include "database/Transaction.h"

namespace {

// The order is shared: selectList writes these columns after rowid, and readRow reads column i + 1
// as name i.
const QStringList &fieldNames()
{
    static const QStringList names = { QStringLiteral("Date"), QStringLiteral("Time"),
        QStringLiteral("aDate"), QStringLiteral("aTime"), QStringLiteral("ActionIndex"),
        QStringLiteral("Action"), QStringLiteral("Duration"), QStringLiteral("EveryDayEvent"),
        QStringLiteral("Status"), QStringLiteral("VideoInput"), QStringLiteral("AudioInput"),
        QStringLiteral("Channel") };
    return names;
}

QString selectList()
{
    QStringList columns { QStringLiteral("rowid") };
    for (const QString &f : fieldNames())
        columns << Database::quoted(f);
    return columns.join(QLatin1Char(','));
}

// A row read by one of the statements below (rowid first, then fieldNames()).
ScheduleTask readRow(const Statement &st)
{
    // A NULL column becomes an invalid QVariant, which fromRecord reads as 0, an empty text or an
    // invalid date.
    QVariantMap r;
    for (int i = 0; i < fieldNames().size(); ++i)
        r.insert(fieldNames().at(i), st.isNull(i + 1) ? QVariant() : st.value(i + 1));
    // Stored forms to the forms a cursor gives.
    r[QStringLiteral("Date")] = QDate::fromString(r.value("Date").toString(), Qt::ISODate);
    r[QStringLiteral("Time")] = QTime::fromString(r.value("Time").toString(), "HH:mm:ss");
    r[QStringLiteral("EveryDayEvent")] = r.value("EveryDayEvent").toInt() != 0;
    return ScheduleTask::fromRecord(st.integer(0), r);
}

QList<ScheduleTask> readAll(Database &db, Statement &st, QString *error)
{
    QList<ScheduleTask> out;
    while (st.step())
        out << readRow(st);
    if (st.failed() && error)
        *error = db.errorText();
    return out;
}

// Returns false so callers can write return ::failed(...). The :: is needed inside ScheduleBook,
// where plain failed names the static member.
bool failed(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

const QString &ScheduleBook::tableName()
{
    static const QString name = QStringLiteral("Schedule");
    return name;
}

const QString &ScheduleBook::done()
{
    static const QString text = QStringLiteral("DONE");
    return text;
}

const QString &ScheduleBook::failed()
{
    static const QString text = QStringLiteral("FAILED");
    return text;
}

bool ScheduleBook::add(Cursor &view, const ScheduleTask &task, QString *error)
{
    if (!view.isOpen())
        return ::failed(error, QStringLiteral("the schedule is not open"));
    Database &db = view.database();
    QVariantList params;
    const std::optional<QString> where = view.whereClause(&params);
    if (!where)
        return ::failed(error, view.errorText());
    bool ok = false;
    {
        Transaction tx(db);
        if (!tx.isActive())
            return ::failed(error, db.errorText());
        Statement remove(db,
            QStringLiteral("DELETE FROM %1 WHERE (%2) AND aDate = ? AND aTime = ?")
                .arg(Database::quoted(tableName()), *where));
        // The where clause's own parameters come first, matching the placeholder order of the
        // statement text.
        params << task.aDate << task.aTime;
        remove.bindAll(params);
        ok = remove.run();
        if (ok) {
            // Refreshed before the append so the cursor starts from the table as it is after the
            // delete.
            view.refresh();
            view.append();
            const QVariantMap record = task.toRecord();
            for (auto it = record.cbegin(); it != record.cend(); ++it)
                view.setValue(it.key(), it.value());
            ok = view.post();
            if (!ok && error)
                *error = view.errorText();
        } else if (error) {
            *error = db.errorText();
        }
        // Commit is only tried when the delete and the post succeeded, and an error already set is
        // kept.
        ok = ok && tx.commit();
        if (!ok && error && error->isEmpty())
            *error = db.errorText();
    }
    view.refresh();
    return ok;
}

QList<ScheduleTask> ScheduleBook::due(
    Database &db, const QDate &day, const QTime &from, const QTime &to, QString *error)
{
    // Later times have smaller keys: the range runs from `to` up to `from`.
    Statement st(db,
        QStringLiteral("SELECT %1 FROM %2 WHERE aDate IN (?, ?) AND aTime BETWEEN ? AND ? "
                       "AND IFNULL(Status, '') = '' ORDER BY aTime DESC, aDate, rowid")
            .arg(selectList(), Database::quoted(tableName())));
    // From 08:00:00 to 08:00:05 binds kEveryDayKey minus 80005 up to kEveryDayKey minus 80000. The
    // second date value is kEveryDayKey itself, so daily tasks match every day. A date key is
    // kEveryDayKey less a positive yymmdd, so dated tasks sort before daily ones at the same
    // second.
    st.bindAll({ ScheduleTask::dateKey(day), ScheduleTask::kEveryDayKey, ScheduleTask::timeKey(to),
        ScheduleTask::timeKey(from) });
    return readAll(db, st, error);
}

bool ScheduleBook::setStatus(Database &db, qint64 key, const QString &status, QString *error)
{
    Statement st(db,
        QStringLiteral("UPDATE %1 SET Status = ? WHERE rowid = ?")
            .arg(Database::quoted(tableName())));
    st.bindAll({ status, key });
    if (st.run())
        return true;
    return ::failed(error, db.errorText());
}

QList<ScheduleTask> ScheduleBook::notDone(Database &db, QString *error)
{
    Statement st(db,
        QStringLiteral("SELECT %1 FROM %2 WHERE IFNULL(Status, '') <> ? "
                       "ORDER BY aDate DESC, aTime DESC, rowid")
            .arg(selectList(), Database::quoted(tableName())));
    // A NULL status counts as empty, so tasks never run and FAILED ones are both listed. aDate
    // descending puts daily tasks first, then dates from earliest on, and aTime descending puts
    // earlier times first.
    st.bind(1, done());
    return readAll(db, st, error);
}
