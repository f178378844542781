#pragma once

#include "LibraryKind.h"
#include "LibraryPanelRows.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantMap>

class LibraryView;

// The items of a page's view laid out in a grid of columns (1 in the detail
// layout, 4 with thumbnails): item n sits at row n / columns, column
// n % columns. The item keys are the page cursor's; fields are read only
// for the cells a view shows (a view reads its window of cells at once with
// fetchWindow()) and thumbnails decoded only when painted. Every reading of
// the cursor's view resets the model.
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
    // Reads the fields of the cells from topLeft to bottomRight (whole rows
    // of the grid) that are not held yet, in one go.
    void fetchWindow(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    // How many thumbnails were decoded so far.
    int thumbnailLoads() const;
    static QStringList panelFields(LibraryKind kind);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void viewReread();
    QVariant field(int item, const QString &name) const;

    LibraryView *m_view;
    mutable LibraryPanelRows m_rows;
    int m_columns = 1;
};
