#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QImage>

class Cursor;
class FavoritesBook;

// The favourites of the page cursor for the grid: the in picture as the
// decoration, length and description as the text, the selection as the
// check state. Ticking a box goes through the book (Shift ranges included).
class FavoritesModel : public QAbstractListModel {
    Q_OBJECT
public:
    FavoritesModel(FavoritesBook &book, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void reload();

private:
    FavoritesBook &m_book;
    Cursor &m_cursor;
    mutable QHash<qint64, QImage> m_pictures;
};
