#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Small geometry rules of the main window, kept apart from the widgets.
class LayoutMath {
public:
    static constexpr int kFavoritesRowHeight = 43;
    static constexpr int kLibraryRowHeight = 67;

    // Rows a record grid shows: height / rowHeight rounded to nearest
    // (add 0.5, then truncate). Never less than 0.
    static int gridRows(int height, int rowHeight);

    // Width and left edge of the buttons of the left column: the column
    // width minus 11, centred (halves truncated toward zero).
    struct ColumnButton {
        int left;
        int width;
    };
    static ColumnButton columnButton(int columnWidth);

    // Where the first run opens the window: at (0, 0), 1024 x 742, unless
    // the screen's free area is larger; then 80 % of it, centred.
    static QRect firstRunGeometry(const QRect &available);

    // Top-left that centres an item of size inner in a panel at panel.
    static QPoint centred(const QRect &panel, const QSize &inner);

    // The preview size of the capture video: with scaling, the slider
    // position wide and as high as the video's aspect ratio gives; otherwise
    // the capture size.
    static QSize previewSize(
        bool scale, int sliderPosition, const QSize &video, const QSize &capture);

    // A restored window's place: no larger than the area (the screen's
    // available geometry) and moved so that it lies wholly inside it. Sizes
    // below 1 become 1; any int is safe (no overflow).
    static QRect fitToArea(int left, int top, int width, int height, const QRect &area);
};
