/*
 * Stores and edits marked video stretches in V_Favorites through the page cursor, and uses a
 * separate short-lived cursor for work across the whole table. Two boolean columns hold state:
 * Status is the user's selection tick and Status1 marks search hits, so the search view is the
 * page cursor filtered to Status1 true. A failing method stores the cursor's error text through
 * fail and returns false. Edits by row index go through editAt, which puts the page cursor back at
 * its row afterwards.
 */
#include "FavoritesBook.h"

#include "database/Cursor.h"
#include "database/TextForms.h"

#include <QBuffer>

namespace {

const QString kStatus = QStringLiteral("Status");
// The search-hit column, which search rewrites for every row.
const QString kHit = QStringLiteral("Status1");
const QString kTable = QStringLiteral("V_Favorites");

// A cursor of its own over the whole table or a part of it, for work that
// must not move the page cursor.
class TableCursor {
public:
    // Opens its own cursor on the page cursor's database, so moving it leaves the page cursor's
    // row and filter unchanged.
    TableCursor(Cursor &page, const Filter &filter)
        : m_cursor(page.database(), QStringLiteral("favorites-work"))
    {
        m_cursor.setTableName(kTable);
        m_cursor.setFilter(filter);
        m_ok = m_cursor.open();
    }
    // search and removeSelected close this cursor in an inner block before they refresh the page
    // cursor.
    ~TableCursor() { m_cursor.close(); }
    Cursor &operator*() { return m_cursor; }
    Cursor *operator->() { return &m_cursor; }
    bool ok() const { return m_ok; }

private:
    Cursor m_cursor;
    bool m_ok = false;
};

} // namespace

FavoritesBook::FavoritesBook(Cursor &page)
    : m_page(&page)
{
}

QString FavoritesBook::checkMarks(int markIn, int markOut)
{
    // Equal marks also fail: an in-mark of 5000 and an out-mark of 5000 give MSG0027.
    return markIn >= markOut ? QStringLiteral("MSG0027") : QString();
}

QByteArray FavoritesBook::encodePicture(const QImage &picture)
{
    // A null picture is stored as an empty array, and decodePicture turns that back into a null
    // image.
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

QImage FavoritesBook::decodePicture(const QByteArray &bytes)
{
    QImage picture;
    if (!bytes.isEmpty())
        picture.loadFromData(bytes);
    return picture;
}

bool FavoritesBook::fail(const QString &error)
{
    m_error = error;
    return false;
}

bool FavoritesBook::add(const FavoriteRecord &f)
{
    Cursor &c = *m_page;
    c.append();
    c.setValue(QStringLiteral("ID"), f.id);
    c.setValue(QStringLiteral("File"), f.file);
    c.setValue(QStringLiteral("Descp"), f.description);
    c.setValue(QStringLiteral("Min"), f.markIn);
    c.setValue(QStringLiteral("Mout"), f.markOut);
    // Length is text derived from the marks. With an in-mark of 12000 and an out-mark of 15500, it
    // stores the formatting of 3500.
    c.setValue(QStringLiteral("Length"), TextForms::FormatTimeMS(f.markOut - f.markIn));
    c.setValue(QStringLiteral("Left"), f.view.left());
    c.setValue(QStringLiteral("Top"), f.view.top());
    c.setValue(QStringLiteral("Width"), f.view.width());
    c.setValue(QStringLiteral("Height"), f.view.height());
    // A new favourite starts unselected and not marked as a search hit.
    c.setValue(kStatus, false);
    c.setValue(kHit, false);
    c.setValue(QStringLiteral("MinFrame"), encodePicture(f.inPicture));
    c.setValue(QStringLiteral("MoutFrame"), encodePicture(f.outPicture));
    // The error text is read before cancel is called and is then kept through fail.
    if (!c.post()) {
        const QString error = c.errorText();
        c.cancel();
        return fail(error);
    }
    // After a successful post the page is refreshed. If the refresh fails, the method returns
    // false even though the record is already saved.
    return c.refresh() || fail(c.errorText());
}

bool FavoritesBook::search(const QString &text)
{
    const QString wanted = text.toUpper();
    {
        TableCursor all(*m_page, Filter());
        if (!all.ok())
            return fail(all->errorText());
        // All earlier hits are cleared first, so an empty text leaves no hits and the search view
        // shows nothing.
        if (!all->setAll(kHit, false))
            return fail(all->errorText());
        if (!wanted.isEmpty()) {
            // Matching compares upper-cased text row by row, so searching "beach" finds "Beach
            // walk".
            for (int i = 0; i < all->recordCount(); ++i) {
                all->moveTo(i);
                if (!all->value(QStringLiteral("Descp")).toString().toUpper().contains(wanted))
                    continue;
                all->edit();
                all->setValue(kHit, true);
                if (!all->post())
                    return fail(all->errorText());
            }
        }
    }
    // The page now shows only rows whose Status1 is true, including rows that were hidden from the
    // earlier view.
    m_page->setFilter(Filter::equal(kHit, QStringLiteral("true")));
    return m_page->refresh() || fail(m_page->errorText());
}

bool FavoritesBook::back()
{
    m_page->setFilter(Filter());
    return m_page->refresh() || fail(m_page->errorText());
}

bool FavoritesBook::inSearchView() const
{
    return !m_page->filter().isEmpty();
}

int FavoritesBook::count() const
{
    return m_page->recordCount();
}

bool FavoritesBook::setAllSelected(bool selected)
{
    // An empty view has nothing to change, and this counts as success.
    if (m_page->isEmpty())
        return true;
    // setAll works on the page cursor, so in the search view only the shown favourites change and
    // hidden ones keep their tick.
    if (!m_page->setAll(kStatus, selected))
        return fail(m_page->errorText());
    return m_page->refresh() || fail(m_page->errorText());
}

bool FavoritesBook::isSelected(int index) const
{
    const QVariantMap r = m_page->record(m_page->keyAt(index), { kStatus });
    return r.value(kStatus).toBool();
}

bool FavoritesBook::editAt(int index, const QString &field, const QVariant &value)
{
    // The row is saved and restored so that callers keep their place in the page, even after a
    // failed post.
    const int current = m_page->recNo();
    if (!m_page->moveTo(index))
        return fail(QStringLiteral("No favourite at %1.").arg(index));
    m_page->edit();
    m_page->setValue(field, value);
    const bool ok = m_page->post();
    if (!ok) {
        m_error = m_page->errorText();
        m_page->cancel();
    }
    m_page->moveTo(current);
    return ok;
}

bool FavoritesBook::setSelected(int index, bool selected, bool shift)
{
    // An index out of range fails without setting an error text.
    if (index < 0 || index >= m_page->recordCount())
        return false;
    if (!editAt(index, kStatus, selected))
        return false;
    // Shift extends the range whether the box was ticked or unticked.
    if (shift) {
        // The walk starts at the row above. With rows 0 and 1 ticked and shift on row 5, rows 4, 3
        // and 2 are ticked and the walk stops at row 1.
        for (int i = index - 1; i >= 0 && !isSelected(i); --i)
            if (!editAt(i, kStatus, true))
                return false;
    }
    // The page is refreshed once after all the edits rather than once per row.
    return m_page->refresh() || fail(m_page->errorText());
}

int FavoritesBook::selectedInTable() const
{
    // Counts across the whole table with its own cursor, so ticks hidden by a search also count. A
    // cursor that fails to open gives 0.
    TableCursor selected(*m_page, Filter::equal(kStatus, QStringLiteral("true")));
    return selected.ok() ? selected->recordCount() : 0;
}

bool FavoritesBook::removeSelected()
{
    {
        TableCursor selected(*m_page, Filter::equal(kStatus, QStringLiteral("true")));
        // Removes every ticked favourite in the table, including those hidden by the search view.
        if (!selected.ok() || !selected->removeAll())
            return fail(selected->errorText());
    }
    return m_page->refresh() || fail(m_page->errorText());
}

bool FavoritesBook::setDescription(int index, const QString &text)
{
    return editAt(index, QStringLiteral("Descp"), text);
}
