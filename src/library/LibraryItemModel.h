#pragma once

#include "LibraryKind.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantMap>

class CursorModel;
class LibraryView;

// The items of a page's view laid out in a grid of columns (1 in the detail
// layout, 4 with thumbnails): item n sits at row n / columns, column
// n % columns. The records come from a cursor model over the page cursor,
// which reads fields only for the cells painted and decodes only their
// thumbnails.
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

    // How many thumbnails were decoded so far.
    int thumbnailLoads() const;
    static QStringList panelFields(LibraryKind kind);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QVariant sourceValue(int item, const QString &field, int role) const;
    QVariantMap fields(int item) const;

    LibraryView *m_view;
    CursorModel *m_source;
    QStringList m_fields;
    int m_columns = 1;
};
