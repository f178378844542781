#pragma once

#include "transfer/ImportRow.h"

#include <QList>
#include <QStringList>

class Cursor;

// An import list on its table cursor (ET1 on vIMPORT or iIMPORT).
class ImportList {
public:
    explicit ImportList(Cursor &list);

    Cursor &cursor() const { return m_list; }

    // The file dialog hands its choice over in an order of its own; the list
    // takes the second to the last, then the first.
    static QStringList dialogOrder(const QStringList &chosen);

    // Appends a row per path in the given order. A path already listed
    // (exact, case-sensitive) is skipped and returned.
    QStringList add(const QStringList &paths);
    bool contains(const QString &fullName) const;

    QList<ImportRow> rows() const;
    bool removeCurrent();
    bool clear();

private:
    Cursor &m_list;
};
