#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <QVariantMap>

class Cursor;

// Shows a cursor's view in Qt item views: one row per record in view order,
// one column per named field. Field values are read per row when a view asks
// for them and kept in a small cache; pictures are decoded only for the rows
// a view paints, so a view of 100,000 records opens without reading them.
//
// Roles: DisplayRole (texts; dates "MM/DD/YYYY", times "HH:MM:SS"),
// DecorationRole on the picture column (thumbnail scaled to thumbnailSize),
// CheckStateRole on boolean columns (editable: written straight to the
// record), KeyRole (the record key).
class CursorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles { KeyRole = Qt::UserRole + 1, ImageRole };

    CursorModel(Cursor &cursor, const QStringList &fields, QObject *parent = nullptr);

    Cursor &cursor() const { return m_cursor; }
    QStringList fields() const { return m_fields; }
    void setThumbnailSize(const QSize &size);
    QSize thumbnailSize() const { return m_thumbSize; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // How many pictures have been decoded so far (to see that views stay lazy).
    int picturesDecoded() const { return m_decoded; }

public slots:
    // Re-reads everything (the cursor's view changed).
    void reload();

private:
    QVariantMap rowValues(int row) const;
    QImage thumbnail(int row, const QString &field) const;

    Cursor &m_cursor;
    QStringList m_fields;
    QStringList m_textFields;
    QSize m_thumbSize { 83, 62 };
    mutable QCache<qint64, QVariantMap> m_rows { 2000 };
    mutable QCache<qint64, QImage> m_pictures { 400 };
    mutable int m_decoded = 0;
};
