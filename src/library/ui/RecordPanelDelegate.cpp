#include "RecordPanelDelegate.h"

#include "library/LibraryItemModel.h"

#include <QApplication>
#include <QDate>
#include <QPainter>
#include <QStyle>
#include <QTime>

RecordPanelDelegate::RecordPanelDelegate(LibraryKind kind, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_kind(kind)
{
}

QColor RecordPanelDelegate::focusTextColour() const
{
    return m_kind == LibraryKind::Video ? QColor(Qt::green) : QColor(Qt::blue);
}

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
    const QRect panel(
        option.rect.topLeft(), QSize(m_geometry.panelWidth + 4, m_geometry.panelHeight - 2));
    painter->fillRect(panel, current ? QColor(Qt::black) : panelColour());
    painter->setPen(current ? focusTextColour() : QColor(192, 192, 192));

    const QImage thumb = index.data(LibraryItemModel::ThumbnailRole).value<QImage>();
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

    if (m_geometry.columns == 1) {
        const QRect area(option.rect.left() + RecordPanelGeometry::ThumbnailWidth + 8,
            option.rect.top() + 2, m_geometry.checkBoxLeft - 96, m_geometry.panelHeight - 6);
        paintFields(painter, area, index);
    }
    painter->restore();
}

void RecordPanelDelegate::paintFields(
    QPainter *painter, const QRect &area, const QModelIndex &index) const
{
    const QVariantMap f = index.data(LibraryItemModel::FieldsRole).toMap();
    const bool video = m_kind == LibraryKind::Video;
    const QList<std::pair<QString, QString>> lines { { QStringLiteral("DATE:"),
                                                         f.value("Date").toDate().toString(
                                                             QStringLiteral("MM/dd/yyyy")) },
        { QStringLiteral("TIME:"), f.value("Time").toTime().toString(QStringLiteral("HH:mm:ss")) },
        video ? std::pair { QStringLiteral("LENGTH:"), f.value("Length").toString() }
              : std::pair { QStringLiteral("NAME:"), f.value("Name").toString() },
        { QStringLiteral("DRIVE:"), f.value("DRIVE").toString() },
        { QStringLiteral("VOLUME:"), f.value("VOL").toString() },
        { QStringLiteral("DESCP:"), f.value("Descp").toString() } };
    QFont font = painter->font();
    font.setPointSizeF(7.5);
    painter->setFont(font);
    const int lineHeight = area.height() / int(lines.size());
    const int half = area.width() / 2;
    // One line each, left aligned and centred vertically in its box.
    const int top = (2 * lineHeight - painter->fontMetrics().height()) / 2;
    for (int i = 0; i < lines.size(); ++i) {
        const int column = i < 3 ? 0 : half;
        const int row = i < 3 ? i : i - 3;
        painter->drawStaticText(
            QPoint(area.left() + column, area.top() + row * 2 * lineHeight + top),
            line(lines[i].first + QLatin1Char(' ') + lines[i].second, *painter, half - 4));
    }
}

const QStaticText &RecordPanelDelegate::line(
    const QString &text, const QPainter &painter, int width) const
{
    const QFont &font = painter.font();
    if (font != m_linesFont || width != m_linesWidth) {
        m_lines.clear();
        m_linesFont = font;
        m_linesWidth = width;
    }
    if (const QStaticText *held = m_lines.object(text))
        return *held;
    auto *laidOut = new QStaticText(painter.fontMetrics().elidedText(text, Qt::ElideRight, width));
    laidOut->setTextFormat(Qt::PlainText);
    laidOut->prepare(QTransform(), font);
    m_lines.insert(text, laidOut);
    return *laidOut;
}
