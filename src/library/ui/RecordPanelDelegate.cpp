/*
 * Paints each grid cell as a record panel and answers tooltip events for it. paint fills the panel
 * and draws the thumbnail from the model's thumbnail role and a check box from its selected role.
 * In the one-column detail layout it also draws the labelled fields through paintFields.
 * paintFields and helpEvent share fieldArea, fieldFont and the same column rule, so the tooltip
 * shows when a painted line was elided. Elided lines are laid out once and cached by line(), which
 * empties the cache whenever the font or width changes.
 */
#include "RecordPanelDelegate.h"

#include "library/LibraryItemModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTime>
#include <QToolTip>

RecordPanelDelegate::RecordPanelDelegate(LibraryKind kind, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_kind(kind)
{
}

QColor RecordPanelDelegate::focusTextColour() const
{
    // Both read clearly on the black of the current panel.
    return m_kind == LibraryKind::Video ? QColor(Qt::green) : QColor(96, 176, 255);
}

// Every cell is the same size whatever the index; with the default geometry that is 528 x 70.
QSize RecordPanelDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return { m_geometry.gridPanelWidth, m_geometry.panelHeight };
}

void RecordPanelDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.flags().testFlag(Qt::ItemIsEnabled))
        return;
    const bool current = option.state.testFlag(QStyle::State_HasFocus)
        || option.state.testFlag(QStyle::State_Selected);
    painter->save();
    // The panel is 4 pixels wider than panelWidth and 2 lower than the cell, so the defaults give
    // 524 x 68 inside a 528 x 70 cell, leaving a gap to the next panel.
    const QRect panel(
        option.rect.topLeft(), QSize(m_geometry.panelWidth + 4, m_geometry.panelHeight - 2));
    painter->fillRect(panel, current ? QColor(Qt::black) : panelColour());
    painter->setPen(current ? focusTextColour() : QColor(235, 235, 235));

    const QImage thumb = index.data(LibraryItemModel::ThumbnailRole).value<QImage>();
    // Geometry rects are relative to a cell, so each one is moved to this cell's top-left.
    const QRect thumbRect = m_geometry.thumbnailRect().translated(option.rect.topLeft());
    if (!thumb.isNull())
        painter->drawImage(thumbRect, thumb);
    else
        painter->fillRect(thumbRect, QColor(40, 40, 40));

    QStyleOptionButton box;
    box.rect = m_geometry.checkBoxRect().translated(option.rect.topLeft());
    box.state = QStyle::State_Enabled
        | (index.data(LibraryItemModel::SelectedRole).toBool() ? QStyle::State_On
                                                               : QStyle::State_Off);
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &box, painter);

    // The thumbnail layout shows only the thumbnail and the box; fields need the detail layout.
    if (m_geometry.columns == 1)
        paintFields(painter, fieldArea(option.rect), index);
    painter->restore();
}

QRect RecordPanelDelegate::fieldArea(const QRect &cell) const
{
    // With the defaults, the thumbnail is 83 x 62 at x 2, so its right edge is 84. The fields then
    // start at 92 and are 500 - 92 - 6 = 402 wide and 64 high.
    const int left = m_geometry.thumbnailRect().right() + 8;
    return { cell.left() + left, cell.top() + 2, m_geometry.checkBoxLeft - left - 6,
        m_geometry.panelHeight - 6 };
}

QFont RecordPanelDelegate::fieldFont(const QFont &base)
{
    QFont font = base;
    font.setPointSizeF(7.5);
    return font;
}

QList<std::pair<QString, QString>> RecordPanelDelegate::fieldLines(const QModelIndex &index) const
{
    const QVariantMap f = index.data(LibraryItemModel::FieldsRole).toMap();
    const bool video = m_kind == LibraryKind::Video;
    return { { QStringLiteral("DATE:"),
                 f.value("Date").toDate().toString(QStringLiteral("MM/dd/yyyy")) },
        { QStringLiteral("TIME:"), f.value("Time").toTime().toString(QStringLiteral("HH:mm:ss")) },
        video ? std::pair { QStringLiteral("LENGTH:"), f.value("Length").toString() }
              : std::pair { QStringLiteral("NAME:"), f.value("Name").toString() },
        { QStringLiteral("DRIVE:"), f.value("DRIVE").toString() },
        { QStringLiteral("VOLUME:"), f.value("VOL").toString() },
        { QStringLiteral("DESCP:"), f.value("Descp").toString() } };
}

namespace {

// Columns of fields a panel area holds: three on a wide panel, else two.
int fieldColumns(int width)
{
    return width >= 3 * 150 ? 3 : 2;
}

} // namespace

void RecordPanelDelegate::paintFields(
    QPainter *painter, const QRect &area, const QModelIndex &index) const
{
    const QList<std::pair<QString, QString>> lines = fieldLines(index);
    painter->setFont(fieldFont(painter->font()));
    const int columns = fieldColumns(area.width());
    // Lines fill column by column. Six lines in 2 columns give 3 per column, so a 64-high,
    // 402-wide area gives line boxes 21 high and 201 wide.
    const int perColumn = int((lines.size() + columns - 1) / columns);
    const int lineHeight = area.height() / perColumn;
    const int columnWidth = area.width() / columns;
    // One line each, left aligned and centred vertically in its box.
    const int top = (lineHeight - painter->fontMetrics().height()) / 2;
    for (int i = 0; i < lines.size(); ++i) {
        const int column = i / perColumn;
        const int row = i % perColumn;
        painter->drawStaticText(
            QPoint(area.left() + column * columnWidth, area.top() + row * lineHeight + top),
            line(lines[i].first + QLatin1Char(' ') + lines[i].second, *painter, columnWidth - 4));
    }
}

bool RecordPanelDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Other events, the thumbnail layout and invalid indexes keep the default tooltip handling.
    if (event->type() != QEvent::ToolTip || m_geometry.columns != 1 || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The panel's fields, whole, when any of them is cut short.
    const QRect area = fieldArea(option.rect);
    const QFontMetrics fm(fieldFont(view->font()));
    // This is the same room paintFields gives a line (the column width less 4), measured with the
    // same field font.
    const int room = area.width() / fieldColumns(area.width()) - 4;
    QStringList whole;
    bool cut = false;
    for (const auto &[caption, value] : fieldLines(index)) {
        const QString text = caption + QLatin1Char(' ') + value;
        cut = cut || fm.horizontalAdvance(text) > room;
        whole << text;
    }
    if (cut)
        QToolTip::showText(event->globalPos(), whole.join(QLatin1Char('\n')), view);
    else
        QToolTip::hideText();
    // The event counts as handled either way, so no default tooltip replaces this one.
    return true;
}

const QStaticText &RecordPanelDelegate::line(
    const QString &text, const QPainter &painter, int width) const
{
    const QFont &font = painter.font();
    // Elision depends on both font and width, so a change in either makes every cached line stale.
    if (font != m_linesFont || width != m_linesWidth) {
        m_lines.clear();
        m_linesFont = font;
        m_linesWidth = width;
    }
    if (const QStaticText *held = m_lines.object(text))
        return *held;
    auto *laidOut = new QStaticText(painter.fontMetrics().elidedText(text, Qt::ElideRight, width));
    // Plain text keeps a field value from being read as rich text markup; prepare lays the line
    // out once for the font.
    laidOut->setTextFormat(Qt::PlainText);
    laidOut->prepare(QTransform(), font);
    m_lines.insert(text, laidOut);
    return *laidOut;
}
