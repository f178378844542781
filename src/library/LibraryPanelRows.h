#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QVariantMap>

class LibraryTable;

// The fields and thumbnails the record panels of a page show, for the items
// on screen only. A window of items is read with one statement; thumbnails
// are decoded when a panel paints them. The rows belong to one reading of
// the view: clear() drops them when the view is re-read.
class LibraryPanelRows {
public:
    struct Row {
        QVariantMap fields; // the text fields
        QByteArray picture; // encoded, until decoded
        QImage thumbnail;
        bool decoded = false;
        bool exists = true; // false: the record is gone
    };

    LibraryPanelRows(LibraryTable &table, const QStringList &fields, const QString &pictureField);

    void clear();
    // Reads the rows of those keys that are not held yet, one statement for
    // a window of keys.
    void fetch(const QList<qint64> &keys);
    // The row of key (read on its own when it is not held); null when the
    // record is gone (which is remembered too, until clear()).
    const Row *row(qint64 key);
    QImage thumbnail(qint64 key);
    int thumbnailLoads() const { return m_decoded; }

    static constexpr QSize ThumbnailSize { 83, 62 };

private:
    QString selectSql(int keys) const;
    void read(const QList<qint64> &keys);

    LibraryTable *m_table;
    QStringList m_fields;
    QString m_pictureField;
    QString m_columns;
    // A picture row costs about what its decoded thumbnail holds in 4 KiB
    // units; the cache keeps several screens of panels.
    QCache<qint64, Row> m_rows { 1600 };
    int m_decoded = 0;
};
