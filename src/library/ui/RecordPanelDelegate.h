#pragma once

#include "library/LibraryKind.h"

#include <QCache>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QStaticText>
#include <QStyledItemDelegate>

// Where the parts of a record panel sit. The detail layout has one column
// of wide panels; the thumbnail layout four columns of panels as wide as
// the thumbnail, the selection box at left offset 68.
struct RecordPanelGeometry {
    int columns = 1;
    int panelWidth = 520; // the record panel
    int checkBoxLeft = 500; // the selection box's left offset
    int gridPanelWidth = 528; // one cell of the grid
    int panelHeight = 70;

    static constexpr int ThumbnailWidth = 83;
    static constexpr int ThumbnailHeight = 62;
    static constexpr int MinimumDetailWidth = 200;
    static constexpr int MinimumPanelHeight = 36;
    // The thumbnail keeps its shape in rows lower than it.
    QRect thumbnailRect() const
    {
        const int h = qMin(ThumbnailHeight, panelHeight - 8);
        return { 2, 4, columns == 1 ? h * ThumbnailWidth / ThumbnailHeight : ThumbnailWidth, h };
    }
    QRect checkBoxRect() const { return { checkBoxLeft, 4, 14, 14 }; }
    bool operator==(const RecordPanelGeometry &) const = default;
};

// Paints one item as its record panel: thumbnail, selection box and the
// labelled fields in as many columns as the panel's width holds; dark grey
// with light text, the current item black with lime (videos) or light blue
// (pictures) text. A field cut short shows whole in the panel's tooltip.
class RecordPanelDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    RecordPanelDelegate(LibraryKind kind, QObject *parent = nullptr);

    void setGeometry(const RecordPanelGeometry &g) { m_geometry = g; }
    const RecordPanelGeometry &geometry() const { return m_geometry; }

    static QColor panelColour() { return QColor(96, 96, 96); }
    QColor focusTextColour() const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    QList<std::pair<QString, QString>> fieldLines(const QModelIndex &index) const;
    QRect fieldArea(const QRect &cell) const;
    static QFont fieldFont(const QFont &base);
    void paintFields(QPainter *painter, const QRect &area, const QModelIndex &index) const;
    const QStaticText &line(const QString &text, const QPainter &painter, int width) const;

    LibraryKind m_kind;
    RecordPanelGeometry m_geometry;
    // Laid-out panel lines by text (many repeat: dates, lengths, drives),
    // for one font and width.
    mutable QCache<QString, QStaticText> m_lines { 1024 };
    mutable QFont m_linesFont;
    mutable int m_linesWidth = -1;
};
