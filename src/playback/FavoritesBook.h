#pragma once

#include "FavoriteRecord.h"

#include <QList>
#include <QString>

class Cursor;

// The favourites table behind the "Favorites" page. The page cursor (KT_FAV)
// shows either every favourite or the hits of the last search; operations on
// "the view" act on exactly what it shows, deletion on the whole table.
class FavoritesBook {
public:
    explicit FavoritesBook(Cursor &page);

    Cursor &page() const { return *m_page; }

    // "MSG0027" when the marks are in the wrong order, else "".
    static QString checkMarks(int markIn, int markOut);
    // Appends the record (marks already checked); the view is refreshed.
    bool add(const FavoriteRecord &favorite);

    // Marks every favourite of the table whose description holds the text
    // (ignoring case; an empty text matches nothing) and shows the hits.
    bool search(const QString &text);
    // Shows every favourite again; the search marks stay.
    bool back();
    bool inSearchView() const;

    int count() const;
    bool setAllSelected(bool selected);
    // Stores one box's state; with shift, also selects the favourites before
    // it up to the nearest selected one (or the first).
    bool setSelected(int index, bool selected, bool shift);
    bool isSelected(int index) const;
    // Selected favourites in the whole table (shown or hidden by a search).
    int selectedInTable() const;
    bool removeSelected();
    bool setDescription(int index, const QString &text);

    QString errorText() const { return m_error; }

    // Stored picture bytes (PNG) and back.
    static QByteArray encodePicture(const QImage &picture);
    static QImage decodePicture(const QByteArray &bytes);

private:
    bool editAt(int index, const QString &field, const QVariant &value);
    bool fail(const QString &error);

    Cursor *m_page;
    QString m_error;
};
