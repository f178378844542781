/*
 * Keeps the files chosen for import in a table reached through a Cursor. add appends a record
 * built from each file, rows and contains read the records back, and removeCurrent and clear
 * delete them. The Cursor is held by reference and must outlive this object.
 */
#include "transfer/ImportList.h"

#include "database/Cursor.h"
#include "database/Transaction.h"

#include <QFileInfo>
#include <QSet>

ImportList::ImportList(Cursor &list)
    : m_list(list)
{
}

QStringList ImportList::dialogOrder(const QStringList &chosen)
{
    // Fewer than two paths need no reordering; chosen A, B, C gives B, C, A.
    if (chosen.size() < 2)
        return chosen;
    QStringList ordered = chosen.mid(1);
    ordered.append(chosen.first());
    return ordered;
}

bool ImportList::contains(const QString &fullName) const
{
    const QString field = QStringLiteral("FullName");
    for (int i = 0; i < m_list.recordCount(); ++i)
        if (m_list.record(m_list.keyAt(i), { field }).value(field).toString() == fullName)
            return true;
    return false;
}

QStringList ImportList::add(const QStringList &paths)
{
    QStringList skipped;
    if (!m_list.isOpen() && !m_list.open())
        return skipped;
    QSet<QString> listed;
    // Paths already in the table and paths added earlier in this call both go into listed, so a
    // duplicate within paths is skipped as well.
    for (const ImportRow &row : rows())
        listed.insert(row.fullName);
    Transaction batch(m_list.database());
    for (const QString &path : paths) {
        if (listed.contains(path)) {
            skipped.append(path);
            continue;
        }
        listed.insert(path);
        const QVariantMap fields = ImportRow::fromFile(QFileInfo(path)).toRecord();
        m_list.append();
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            m_list.setValue(it.key(), it.value());
        // A failed post is cancelled so the cursor leaves its append before the next path; that
        // path still counts as listed.
        if (!m_list.post())
            m_list.cancel();
    }
    batch.commit();
    return skipped;
}

QList<ImportRow> ImportList::rows() const
{
    QList<ImportRow> rows;
    const QStringList fields = { QStringLiteral("FullName"), QStringLiteral("Name"),
        QStringLiteral("Size"), QStringLiteral("Date"), QStringLiteral("Time") };
    rows.reserve(m_list.recordCount());
    for (int i = 0; i < m_list.recordCount(); ++i)
        rows.append(ImportRow::fromRecord(m_list.record(m_list.keyAt(i), fields)));
    return rows;
}

bool ImportList::removeCurrent()
{
    if (!m_list.isOpen() || m_list.isEmpty() || m_list.recNo() < 0)
        return false;
    return m_list.remove();
}

bool ImportList::clear()
{
    if (!m_list.isOpen())
        return true;
    // The filter is dropped before removeAll so rows a filter hides are deleted too.
    m_list.setFilter({});
    const bool ok = m_list.removeAll();
    m_list.refresh();
    return ok;
}
