#pragma once

#include "LibraryKind.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QImage>
#include <QStringList>
#include <QVariantMap>

class LibraryView;

// The items of a page's view laid out in a grid of columns (1 in the detail
// layout, 4 with thumbnails): item n sits at row n / columns, column
// n % columns. Fields are read per item when a cell is painted, and only
// the thumbnails of painted cells are loaded and decoded; both are kept in
// small caches that are dropped on every refresh.
class LibraryItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        ItemIndexRole,
        SelectedRole, // Status
        ThumbnailRole, // QImage
        FieldsRole, // QVariantMap of the text fields the record panel shows
    };

    explicit LibraryItemModel(LibraryView &view, QObject *parent = nullptr);

    void setColumns(int columns);
    int columns() const { return m_columns; }

    int itemCount() const;
    int itemIndex(const QModelIndex &index) const;
    QModelIndex indexOfItem(int item) const;

    // How many thumbnails were read from the table so far.
    int thumbnailLoads() const { return m_thumbnailLoads; }
    static QStringList panelFields(LibraryKind kind);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

public slots:
    void reload();

private:
    QVariantMap fields(qint64 key) const;
    QImage thumbnail(qint64 key) const;

    LibraryView *m_view;
    int m_columns = 1;
    mutable QCache<qint64, QVariantMap> m_fields;
    mutable QCache<qint64, QImage> m_thumbnails;
    mutable int m_thumbnailLoads = 0;
};
