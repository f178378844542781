/*
 * Shows the book's cursor as a checkable list. Each row is a cursor record, and its text joins
 * length and description. Its icon is the in-frame picture, decoded and scaled once per key and
 * then cached. Its check state reads and writes selection through the book. reload resets the
 * model and empties the picture cache.
 */
#include "FavoritesModel.h"

#include "database/Cursor.h"
#include "playback/FavoritesBook.h"

#include <QGuiApplication>

FavoritesModel::FavoritesModel(FavoritesBook &book, QObject *parent)
    : QAbstractListModel(parent)
    , m_book(book)
    , m_cursor(book.page())
{
}

int FavoritesModel::rowCount(const QModelIndex &parent) const
{
    // Child indexes and a closed cursor report no rows.
    return parent.isValid() || !m_cursor.isOpen() ? 0 : m_cursor.recordCount();
}

QVariant FavoritesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const qint64 key = m_cursor.keyAt(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const QVariantMap r
            = m_cursor.record(key, { QStringLiteral("Length"), QStringLiteral("Descp") });
        return QStringLiteral("LENGTH: %1\nDESCPTION: %2")
            .arg(r.value(QStringLiteral("Length")).toString(),
                r.value(QStringLiteral("Descp")).toString());
    }
    case Qt::DecorationRole: {
        // Pictures are cached by record key and kept until reload, so each one is read and scaled
        // to 52×38 only on first request.
        auto it = m_pictures.find(key);
        if (it == m_pictures.end()) {
            const QVariantMap r = m_cursor.record(key, { QStringLiteral("MinFrame") });
            it = m_pictures.insert(key,
                FavoritesBook::decodePicture(r.value(QStringLiteral("MinFrame")).toByteArray())
                    .scaled(52, 38));
        }
        return it.value();
    }
    case Qt::CheckStateRole:
        return m_book.isSelected(index.row()) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool FavoritesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid())
        return false;
    // The Shift state at the moment of the change is passed on, just as the form's check box does.
    const bool shift = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
    return m_book.setSelected(index.row(), value.toInt() == Qt::Checked, shift);
}

Qt::ItemFlags FavoritesModel::flags(const QModelIndex &index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

void FavoritesModel::reload()
{
    beginResetModel();
    m_pictures.clear();
    endResetModel();
}
