/*
 * Pure geometry helpers of the main window: each call maps its numbers to a count, point, size or
 * rectangle with no shared state, and firstRunGeometry builds on centred.
 */
#include "core/LayoutMath.h"

#include <algorithm>
#include <utility>

int LayoutMath::gridRows(int height, int rowHeight)
{
    if (rowHeight <= 0 || height <= 0)
        return 0;
    // E.g. height 110 with rowHeight 43 gives 2.56 + 0.5 = 3.06, truncated to 3 rows; height 100
    // gives 2.
    return static_cast<int>(static_cast<double>(height) / rowHeight + 0.5);
}

LayoutMath::ColumnButton LayoutMath::columnButton(int columnWidth)
{
    const int width = columnWidth - 11;
    // Column 100: width 89, left (100 - 89) / 2 = 5.
    return { (columnWidth - width) / 2, width };
}

QPoint LayoutMath::centred(const QRect &panel, const QSize &inner)
{
    return { panel.left() + (panel.width() - inner.width()) / 2,
        panel.top() + (panel.height() - inner.height()) / 2 };
}

QSize LayoutMath::previewSize(
    bool scale, int sliderPosition, const QSize &video, const QSize &capture)
{
    if (!scale)
        return capture;
    const float ratio
        = video.width() > 0 ? static_cast<float>(video.height()) / video.width() : 0.0f;
    // Slider 320 with a 640x480 video: ratio 0.75, preview 320x240; a zero-width video gives
    // height 0.
    return { sliderPosition, static_cast<int>(sliderPosition * ratio) };
}

QRect LayoutMath::fitToArea(int left, int top, int width, int height, const QRect &area)
{
    const auto fit = [](qint64 start, qint64 length, qint64 areaStart, qint64 areaLength) {
        // qint64 keeps areaStart + areaLength - length from overflowing, and clamping length first
        // keeps the start range from inverting: left 900, width 300 in an area 1024 wide gives
        // start 724.
        length = std::clamp<qint64>(length, 1, std::max<qint64>(areaLength, 1));
        start = std::clamp<qint64>(start, areaStart, areaStart + areaLength - length);
        return std::pair { int(start), int(length) };
    };
    const auto [x, w] = fit(left, width, area.left(), area.width());
    const auto [y, h] = fit(top, height, area.top(), area.height());
    return QRect(x, y, w, h);
}

QRect LayoutMath::firstRunGeometry(const QRect &available)
{
    const QSize standard(1024, 742);
    if (available.width() <= standard.width() || available.height() <= standard.height())
        return { QPoint(0, 0), standard };
    // E.g. 1920x1080 gives 1536x864; expandedTo lifts a dimension that would fall below 1024x742.
    const QSize size
        = QSize(available.width() * 8 / 10, available.height() * 8 / 10).expandedTo(standard);
    return { available.topLeft() + centred(QRect(QPoint(0, 0), available.size()), size), size };
}
