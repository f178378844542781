/*
 * Wraps the page cursor of one library together with a LibraryTable on that library's table. Reads
 * of the view (filter, matching rule, item count, keys, records) go through the cursor. Bulk
 * writes go through the table, using the cursor's filter and its partial-match flag, so they hit
 * the same set of items the page lists. The Status column holds each item's checkbox as a boolean.
 * The cursor's open and refresh both end in refreshed(). A saved filter marks the search view and
 * is handed back when the view leaves it.
 */
#include "LibraryView.h"

#include "CategoryPaths.h"
#include "database/Cursor.h"

#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

namespace {

// Column that stores the checkbox state; every selection method reads or writes it as true or
// false.
QString statusField()
{
    return QStringLiteral("Status");
}

} // namespace

LibraryView::LibraryView(LibraryKind kind, Cursor &page, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_page(&page)
    , m_table(page.database(), LibraryTraits::of(kind).table)
{
    // Both signals are forwarded, so listeners get refreshed() after the first open as well as
    // after each later refresh.
    connect(m_page, &Cursor::afterRefresh, this, &LibraryView::refreshed);
    connect(m_page, &Cursor::afterOpen, this, &LibraryView::refreshed);
}

Filter LibraryView::categoryFilter(const QString &path)
{
    return Filter::equal(categoryField(), path);
}

Filter LibraryView::searchFilter()
{
    return Filter::equal(QStringLiteral("Status1"), QStringLiteral("true"));
}

Filter LibraryView::filter() const
{
    return m_page->filter();
}

void LibraryView::setFilter(const Filter &filter)
{
    // Returning early means filterChanged fires only for a real change of the expression.
    if (filter == m_page->filter())
        return;
    m_page->setFilter(filter);
    emit filterChanged();
}

bool LibraryView::showSubCategories() const
{
    return m_page->partialMatch();
}

void LibraryView::setShowSubCategories(bool on)
{
    // Changes only the matching rule, so filterChanged is not emitted; callers refresh themselves.
    m_page->setPartialMatch(on);
}

bool LibraryView::refresh()
{
    // The table name is set lazily, on the first refresh, when the cursor has none yet.
    if (m_page->tableName().isEmpty())
        m_page->setTableName(m_table.table());
    return m_page->isOpen() ? m_page->refresh() : m_page->open();
}

int LibraryView::itemCount() const
{
    // Before the cursor is opened this is 0, so selectAll, deselectAll and emptyView do nothing
    // until the first refresh.
    return m_page->isOpen() ? m_page->recordCount() : 0;
}

Filter LibraryView::selectedFilter() const
{
    // The view's own filter with Status = true added, so a count or update over it reaches only
    // the checked items of the view.
    return Filter(m_page->filter()).andEqual(statusField(), QStringLiteral("true"));
}

int LibraryView::selectedCount() const
{
    return m_table.count(selectedFilter(), showSubCategories());
}

qint64 LibraryView::keyAt(int index) const
{
    return m_page->keyAt(index);
}

int LibraryView::indexOfKey(qint64 key) const
{
    return m_page->indexOfKey(key);
}

bool LibraryView::isSelected(qint64 key) const
{
    return m_page->record(key, { statusField() }).value(statusField()).toBool();
}

bool LibraryView::selectAll()
{
    if (itemCount() == 0)
        return true;
    // Uses the same filter and partial rule as the page, so items outside the view are not
    // touched.
    return m_table.update(filter(), showSubCategories(), { { statusField(), true } });
}

bool LibraryView::deselectAll()
{
    if (itemCount() == 0)
        return true;
    return m_table.update(filter(), showSubCategories(), { { statusField(), false } });
}

bool LibraryView::setSelected(int index, bool selected, bool shift)
{
    // A negative key means the index has no record, and nothing is written.
    const qint64 key = keyAt(index);
    if (key < 0)
        return false;
    QList<qint64> keys { key };
    // The clicked item always takes the given state, even when shift then marks the earlier items
    // true.
    if (!m_table.updateKeys(keys, { { statusField(), selected } }))
        return false;
    if (!shift)
        return true;
    keys.clear();
    // Walks back from the item before the clicked one until an already selected item or index 0.
    // Example: index 4 with item 1 selected visits 3 and 2, stops at 1, and sets keys {3, 2} true.
    for (int i = index - 1; i >= 0; --i) {
        const qint64 before = keyAt(i);
        if (isSelected(before))
            break;
        keys.append(before);
    }
    return m_table.updateKeys(keys, { { statusField(), true } });
}

bool LibraryView::recycleSelected()
{
    // A single update both moves the selected items into the recycle bin and clears their
    // checkbox.
    return m_table.update(selectedFilter(), showSubCategories(),
        { { categoryField(), CategoryPaths::recycleBin() }, { statusField(), false } });
}

bool LibraryView::emptyView()
{
    // Only what really lies in the recycle bin, whatever the view shows.
    const QString fileField = QStringLiteral("File");
    QList<qint64> keys;
    QStringList files;
    // Keys and files are all gathered before anything is deleted, so the cursor is never read
    // while records are being removed.
    for (int i = 0; i < itemCount(); ++i) {
        const qint64 key = keyAt(i);
        const QVariantMap r = m_page->record(key, { fileField, categoryField() });
        // Only an exact category match counts; with sub-categories shown, items further down are
        // skipped.
        if (r.value(categoryField()).toString() != CategoryPaths::recycleBin())
            continue;
        keys.append(key);
        files.append(r.value(fileField).toString());
    }
    for (const QString &file : std::as_const(files)) {
        if (!file.isEmpty() && QFileInfo(file).isFile())
            QFile::remove(file);
    }
    // Records are removed even for files that were missing or could not be removed.
    return m_table.removeKeys(keys);
}

bool LibraryView::showsRecycleBin() const
{
    // Needs exact equality with the recycle bin's category filter, so a filter with extra
    // conditions does not count.
    return !inSearchView() && filter() == categoryFilter(CategoryPaths::recycleBin());
}

bool LibraryView::fileInto(const QString &path, qint64 draggedKey)
{
    const QVariantMap values { { categoryField(), CategoryPaths::cut(path) },
        { statusField(), false } };
    // A selection takes priority over the dragged item; a draggedKey of -1 with nothing selected
    // leaves every record unchanged and still reports success.
    if (selectedCount() > 0)
        return m_table.update(selectedFilter(), showSubCategories(), values);
    if (draggedKey < 0)
        return true;
    return m_table.updateKeys({ draggedKey }, values);
}

bool LibraryView::setDescription(qint64 key, const QString &text)
{
    // The description is cut to its first 255 UTF-16 units before it is stored.
    return m_table.updateKeys({ key }, { { QStringLiteral("Descp"), text.left(255) } });
}

void LibraryView::enterSearchView()
{
    // The filter is saved only on the first entry, so entering again does not replace the page
    // filter with the search filter.
    if (!m_savedFilter)
        m_savedFilter = filter();
    setFilter(searchFilter());
}

void LibraryView::leaveSearchView()
{
    if (!m_savedFilter)
        return;
    const Filter saved = *m_savedFilter;
    // Reset before setFilter, so slots of filterChanged already see inSearchView() as false.
    m_savedFilter.reset();
    setFilter(saved);
}

QString LibraryView::errorText() const
{
    // The table's error comes first; the cursor's error is used only when the table has none.
    return m_table.errorText().isEmpty() ? m_page->errorText() : m_table.errorText();
}
