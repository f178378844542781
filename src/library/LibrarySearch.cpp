/*
 * Runs a category-scoped search. It reads the records of the scope, tests each one against the
 * name, description and date criteria in C++, and writes back only the Status1 marks that change.
 * nameMatches, lengthSeconds and overlaps are the single tests; run combines them for each record
 * and reports Failed when a field type, a query or a write fails.
 */
#include "LibrarySearch.h"

#include "LibraryTable.h"
#include "LibraryView.h"
#include "database/Database.h"
#include "database/Statement.h"
#include "database/Transaction.h"

#include <QList>
#include <QStringList>

namespace {

// One record of the scope: its key, whether Status1 was already set, and whether it matches now.
struct Row {
    qint64 key;
    bool marked;
    bool hit;
};

QDateTime pointInTime(const QDate &date, const QTime &time)
{
    // A date with no valid time counts from midnight, and both sides use UTC, so the comparison
    // involves no time zone.
    return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

} // namespace

LibrarySearch::LibrarySearch(LibraryKind kind)
    : m_kind(kind)
{
}

bool LibrarySearch::nameMatches(const QString &field, const QString &text) const
{
    // Videos ignore a text of blanks only; pictures search for it as typed.
    const bool ignored = m_kind == LibraryKind::Video ? text.trimmed().isEmpty() : text.isEmpty();
    // The test is case-insensitive containment; an ignored text matches every field.
    return ignored || field.toUpper().contains(text.toUpper());
}

int LibrarySearch::lengthSeconds(const QString &length)
{
    if (length.isEmpty())
        return 0;
    bool okH = false, okM = false, okS = false;
    // Digits are read at fixed positions: "01:02:03" gives 1 * 3600 + 2 * 60 + 3 = 3723, while
    // "1:02:03" fails on the hours ("1:") and gives 1.
    const int h = length.mid(0, 2).toInt(&okH);
    const int m = length.mid(3, 2).toInt(&okM);
    const int s = length.mid(6, 2).toInt(&okS);
    if (!okH || !okM || !okS)
        return 1;
    return h * 3600 + m * 60 + s;
}

bool LibrarySearch::overlaps(
    const QDateTime &start, int seconds, const QDateTime &from, const QDateTime &to)
{
    const qint64 s = start.toMSecsSinceEpoch();
    const qint64 e = s + qint64(seconds) * 1000;
    const qint64 f = from.toMSecsSinceEpoch();
    const qint64 t = to.toMSecsSinceEpoch();
    // Example: a recording that starts at 10:00 and lasts 3600 seconds overlaps 10:30 to 11:00 by
    // the second test. It does not overlap 9:00 to 9:30, because it starts after that range ends.
    return (f <= s && s <= t) || (s <= f && f <= e);
}

LibrarySearch::Outcome LibrarySearch::run(LibraryTable &table, const SearchCriteria &c) const
{
    const bool video = m_kind == LibraryKind::Video;
    const QString fields = video ? QStringLiteral("rowid, Status1, File, Descp, Date, Time, Length")
                                 : QStringLiteral("rowid, Status1, File, Descp, Date");
    const auto dateType = table.fieldType(QStringLiteral("Date"));
    const auto timeType = table.fieldType(QStringLiteral("Time"));
    // Both types are required for pictures too, although only videos read Time.
    if (!dateType || !timeType)
        return Outcome::Failed;

    QList<Row> rows;
    // The scope's own items, then the items of its sub-categories.
    const QList<std::pair<Filter, bool>> parts { { LibraryView::categoryFilter(c.scope), false },
        { LibraryView::categoryFilter(c.scope + QStringLiteral("->")), true } };
    // The first filter (partial false) matches the scope itself; the second, partial, matches
    // paths that start with "scope->", which is the subtree below it.
    for (const auto &[filter, partial] : parts) {
        QVariantList params;
        const auto where = table.where(filter, partial, &params);
        if (!where)
            return Outcome::Failed;
        Statement st(table.database(),
            QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                .arg(fields, Database::quoted(table.table()), *where));
        st.bindAll(params);
        while (st.step()) {
            // The columns are rowid, Status1, File, Descp and Date, followed by Time and Length
            // for videos only.
            bool hit = nameMatches(st.text(2), c.name) && nameMatches(st.text(3), c.description);
            const QDate date = FieldTypes::fromStorage(*dateType, st.value(4)).toDate();
            // The time range applies only when both ends are given; with either bound missing
            // there is no time test.
            if (hit && video && c.from && c.to) {
                const QTime time = FieldTypes::fromStorage(*timeType, st.value(5)).toTime();
                hit = overlaps(pointInTime(date, time), lengthSeconds(st.text(6)),
                    pointInTime(c.from->date(), c.from->time()),
                    pointInTime(c.to->date(), c.to->time()));
            } else if (hit && !video && c.day) {
                hit = date == *c.day;
            }
            // Every record of the scope is kept, hit or not, because a marked record that no
            // longer matches must lose its mark.
            rows.append({ st.integer(0), st.integer(1) != 0, hit });
        }
        if (st.failed())
            return Outcome::Failed;
    }
    // A scope with no records at all is reported apart from a search that simply found no hits.
    if (rows.isEmpty())
        return Outcome::EmptyScope;

    QList<qint64> marked, unmarked;
    // Only records whose mark changes are written: a new hit is marked, a marked record that
    // misses is cleared, and all others are left alone.
    for (const Row &r : rows) {
        if (r.hit && !r.marked)
            marked.append(r.key);
        else if (!r.hit && r.marked)
            unmarked.append(r.key);
    }
    const QString status1 = QStringLiteral("Status1");
    // The two writes run one after the other, and a failure in either one reports Failed.
    return table.updateKeys(marked, { { status1, true } })
            && table.updateKeys(unmarked, { { status1, false } })
        ? Outcome::Searched
        : Outcome::Failed;
}

bool LibrarySearch::reset(LibraryTable &table)
{
    // update() skips records whose Status1 is already false, so only marked records are rewritten.
    return table.update({}, false, { { QStringLiteral("Status1"), false } });
}
