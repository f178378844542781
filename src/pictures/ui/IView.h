#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QWidget>

#include <functional>

class QTimer;

// The picture view: a picture drawn on black at a zoom, scrolled with the
// hand tool, with rectangle, lasso and magic-wand selections (animated,
// movable, resizable, cut at the picture's borders). Knows nothing of the
// library; the picture form and the slide show drive it.
class IView : public QWidget {
    Q_OBJECT
public:
    enum class Tool { None, Select, SelectLasso, SelectMagic, Zoom, Scroll };
    // Draws over (or instead of) the picture, e.g. a slide transition.
    // rect is where the picture lies in widget coordinates.
    using PaintHook = std::function<void(QPainter &painter, const QRectF &rect)>;

    explicit IView(QWidget *parent = nullptr);

    // Shows a picture. With autoShrink a picture larger than the view is
    // fitted, a smaller one shown at 100 %; otherwise the zoom stays.
    // fullSize is the picture's own size when image is a reduced copy of
    // it (zoom and selection then refer to the full size).
    void setImage(const QImage &image, bool autoShrink = false, const QSize &fullSize = QSize());
    // Replaces the pixels keeping zoom and scroll (an edit, or the full
    // picture arriving after a reduced copy).
    void replaceImage(const QImage &image);
    const QImage &image() const { return m_image; }
    QSize pictureSize() const { return m_fullSize; }
    bool isReducedCopy() const { return m_image.size() != m_fullSize; }
    void clear();

    double zoom() const { return m_zoom; } // percent
    void setZoom(double percent);
    void fit();
    bool fits() const;

    Tool tool() const { return m_tool; }
    void setTool(Tool tool);
    int wandTolerance() const { return m_tolerance; }
    void setWandTolerance(int tolerance) { m_tolerance = tolerance; }

    // The selection in picture pixels (empty: none).
    QPainterPath selection() const { return m_selection; }
    bool hasSelection() const { return !m_selection.isEmpty(); }
    void setSelection(const QPainterPath &path);
    void clearSelection();

    void setAlphaDisplay(bool on);
    bool alphaDisplay() const { return m_alpha; }

    void setPaintHook(PaintHook hook);
    // Where the picture lies in the widget, and the mapping of points.
    QRectF pictureRect() const;
    QPointF toPicture(const QPointF &widgetPoint) const;
    QPointF toWidget(const QPointF &picturePoint) const;
    void setHint(const QString &hint);

signals:
    void keyReleased(int key);
    void doubleClicked();
    void zoomChanged(double percent);
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    enum class Drag { None, NewRect, Lasso, Move, Resize, Scroll, ZoomRect };
    void clampScroll();
    void zoomAt(double percent, const QPointF &widgetPoint);
    QPainterPath cut(const QPainterPath &path) const;
    const QImage &scaledForPaint(const QSizeF &size);
    void animate();

    QImage m_image;
    QSize m_fullSize;
    QImage m_scaled; // cache of the picture at the painted size
    double m_zoom = 100.0;
    bool m_fitMode = false;
    QPointF m_scroll; // picture pixel at the view's top left when larger
    Tool m_tool = Tool::None;
    int m_tolerance = 20;
    bool m_alpha = false;

    QPainterPath m_selection;
    Drag m_drag = Drag::None;
    QPointF m_pressPicture; // where the drag began, picture pixels
    QPointF m_pressWidget;
    QPointF m_pressScroll;
    QPainterPath m_pressSelection;
    QPolygonF m_lasso;
    QRectF m_zoomRect;

    QTimer *m_ants;
    int m_antsOffset = 0;
    PaintHook m_hook;
};
