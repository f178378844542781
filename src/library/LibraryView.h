#pragma once

#include "LibraryKind.h"
#include "LibraryTable.h"
#include "database/Filter.h"

#include <QObject>
#include <QString>

#include <optional>

class Cursor;

// The current view of a library page: the page cursor's filter under the
// matching rule (exact, or prefix while sub-categories are shown), and the
// operations that act on exactly that set of items: selection, deleting to
// the recycle bin, emptying it, filing items into a category.
class LibraryView : public QObject {
    Q_OBJECT
public:
    LibraryView(LibraryKind kind, Cursor &page, QObject *parent = nullptr);

    LibraryKind kind() const { return m_kind; }
    Cursor &cursor() const { return *m_page; }
    LibraryTable &table() { return m_table; }

    static QString categoryField() { return QStringLiteral("Cat"); }
    static Filter categoryFilter(const QString &path);
    static Filter searchFilter();

    Filter filter() const;
    void setFilter(const Filter &filter);
    void showCategory(const QString &path) { setFilter(categoryFilter(path)); }
    bool showSubCategories() const;
    void setShowSubCategories(bool on);
    // Re-reads the view; refreshed() follows.
    bool refresh();

    int itemCount() const;
    int selectedCount() const;
    qint64 keyAt(int index) const;
    int indexOfKey(qint64 key) const;
    bool isSelected(qint64 key) const;

    bool selectAll();
    bool deselectAll();
    // Stores a box's state; with shift, also selects the items before it up
    // to the nearest selected one (or the first item).
    bool setSelected(int index, bool selected, bool shift);
    // Every selected item goes to " RECYCLE BIN", unselected.
    bool recycleSelected();
    // Deletes the files of the items of the view that lie in " RECYCLE BIN",
    // then their records; a file that is missing or cannot be deleted does
    // not keep its record. Items of other categories are never touched.
    bool emptyView();
    // The view is the " RECYCLE BIN" category itself (not a search).
    bool showsRecycleBin() const;
    // Drop onto a category: the selected items of the view, or the dragged
    // one when none is selected, get the path (cut) and are unselected.
    bool fileInto(const QString &path, qint64 draggedKey);
    bool setDescription(qint64 key, const QString &text);

    // Search panel: the view becomes the search hits; closing gives back the
    // filter the page had.
    void enterSearchView();
    void leaveSearchView();
    bool inSearchView() const { return m_savedFilter.has_value(); }

    QString errorText() const;

signals:
    void refreshed();
    // The filter expression changed (not the matching rule).
    void filterChanged();

private:
    Filter selectedFilter() const;

    LibraryKind m_kind;
    Cursor *m_page;
    LibraryTable m_table;
    std::optional<Filter> m_savedFilter;
};
