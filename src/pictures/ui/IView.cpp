/*
 * Shows one picture on a black widget at a zoom percentage and maps between widget and picture
 * pixels through pictureRect, which centres the picture on an axis where it fits and otherwise
 * offsets it by the scroll position. Zoom, scroll and fit mode are the shared state: each change
 * clamps the scroll, drops the cached scaled image and repaints, and fit mode is re-applied on
 * resize and on replaced pixels. A mouse press picks a drag kind from the current tool and the
 * existing selection, moves update the selection, lasso, zoom rectangle or scroll, and the release
 * finishes the drag. Selections are kept in full-size picture pixels, cut to the picture's
 * borders, and drawn as dashes that a timer moves along.
 */
#include "pictures/ui/IView.h"

#include "pictures/MagicWand.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Zoom limits in percent; every place that sets m_zoom clamps to this range, so the scale factor
// m_zoom / 100 is never zero.
constexpr double kMinZoom = 1.0;
constexpr double kMaxZoom = 3200.0;
// Compared with a distance in widget pixels in mousePressEvent, so the grab area stays the same
// size at any zoom.
constexpr double kHandle = 6.0; // pixels around the resize corner

} // namespace

// The ants timer is a child of the view, so Qt deletes it with the widget; it is started only by
// setSelection with a non-empty selection.
IView::IView(QWidget *parent)
    : QWidget(parent)
    , m_ants(new QTimer(this))
{
    setObjectName(QStringLiteral("iView"));
    // paintEvent fills the whole widget black first, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, mouseMoveEvent arrives only while a button is held, which is when drags
    // run.
    setMouseTracking(false);
    setMinimumSize(16, 16);
    // Each tick moves the dashes by one pixel, so they go through their 8-pixel pattern in 8
    // ticks, 1.2 s.
    m_ants->setInterval(150);
    connect(m_ants, &QTimer::timeout, this, &IView::animate);
    setHint(QStringLiteral("Zoom In (-), Zoom Out (+), Best Fit (\\), Original Size (/), Next "
                           "Picture (PageDown), Previous Picture (Page Up), First Picture "
                           "(HOME), Last Picture (END), Full Screen (F11)"));
}

void IView::setHint(const QString &hint)
{
    setToolTip(hint);
}

// Everything tied to the previous picture (cache, selection, scroll) is reset before the zoom is
// chosen. With autoShrink, a 4000×3000 picture in an 800×600 view is fitted at 20 % and a 640×480
// one shown at 100 %; the test uses m_fullSize, so a reduced copy is judged by its full picture's
// size.
void IView::setImage(const QImage &image, bool autoShrink, const QSize &fullSize)
{
    m_image = image;
    // An invalid fullSize means image is the whole picture.
    m_fullSize = fullSize.isValid() ? fullSize : image.size();
    m_scaled = QImage();
    m_selection = QPainterPath();
    m_ants->stop();
    m_scroll = QPointF();
    if (autoShrink) {
        if (m_fullSize.width() > width() || m_fullSize.height() > height())
            fit();
        else
            setZoom(100.0);
    } else {
        clampScroll();
        update();
    }
    emit selectionChanged();
}

// The selection survives only when the size does not change. When the full picture arrives after a
// reduced copy, image.size() already equals m_fullSize, so the selection, zoom and scroll stay.
void IView::replaceImage(const QImage &image)
{
    const bool sizeChanged = image.size() != m_fullSize;
    m_image = image;
    m_fullSize = image.size();
    m_scaled = QImage();
    if (sizeChanged) {
        m_selection = QPainterPath();
        m_ants->stop();
        emit selectionChanged();
    }
    // In fit mode the zoom is recomputed for the new picture size.
    if (m_fitMode)
        fit();
    clampScroll();
    update();
}

void IView::clear()
{
    setImage(QImage());
}

void IView::setZoom(double percent)
{
    // An explicit zoom leaves fit mode, so later resizes no longer refit; the view centre is the
    // anchor.
    m_fitMode = false;
    zoomAt(percent, QPointF(width() / 2.0, height() / 2.0));
}

void IView::zoomAt(double percent, const QPointF &widgetPoint)
{
    // Read before m_zoom changes, so the anchor is in the old mapping.
    const QPointF anchor = toPicture(widgetPoint);
    m_zoom = std::clamp(percent, kMinZoom, kMaxZoom);
    m_scaled = QImage();
    // Keep the picture point under the anchor where it was.
    const double s = m_zoom / 100.0;
    // With the picture scrolled, a widget point w shows picture pixel m_scroll + w / s; solving
    // for m_scroll keeps the anchor under w. Anchor (500,400), point (400,300) at 200 % gives
    // scroll (300,250). On an axis where the picture fits, clampScroll brings that scroll back to
    // 0.
    m_scroll = anchor - widgetPoint / s;
    clampScroll();
    update();
    emit zoomChanged(m_zoom);
}

void IView::fit()
{
    // An empty picture or a zero-size widget would divide by zero below.
    if (m_fullSize.isEmpty() || width() <= 0 || height() <= 0)
        return;
    // The smaller ratio makes both sides fit: 4000×3000 in 800×500 gives min(0.2, 0.1667), 16.67
    // %.
    const double z
        = std::min(double(width()) / m_fullSize.width(), double(height()) / m_fullSize.height());
    m_zoom = std::clamp(z * 100.0, kMinZoom, kMaxZoom);
    m_fitMode = true;
    m_scaled = QImage();
    m_scroll = QPointF();
    update();
    emit zoomChanged(m_zoom);
}

bool IView::fits() const
{
    return m_fitMode;
}

void IView::setTool(Tool tool)
{
    m_tool = tool;
    // The scroll tool shows an open hand, closed while dragging; the selection and zoom tools
    // share the cross.
    setCursor(tool == Tool::Scroll ? Qt::OpenHandCursor
            : tool == Tool::None   ? Qt::ArrowCursor
                                   : Qt::CrossCursor);
}

// A selection drawn or moved past the border keeps only its inside. When nothing with area
// remains, e.g. a rectangle dragged wholly off the picture, the result is an empty path, which the
// view treats as no selection; so any non-empty selection has a bounding box of positive width and
// height.
QPainterPath IView::cut(const QPainterPath &path) const
{
    QPainterPath border;
    border.addRect(QRectF(QPointF(0, 0), QSizeF(m_fullSize)));
    QPainterPath inside = path.intersected(border);
    return inside.boundingRect().isEmpty() ? QPainterPath() : inside;
}

// Drags, the wand and callers all set the selection here, keeping clipping, the timer and
// selectionChanged in step.
void IView::setSelection(const QPainterPath &path)
{
    m_selection = cut(path);
    if (m_selection.isEmpty())
        m_ants->stop();
    else
        m_ants->start();
    update();
    emit selectionChanged();
}

void IView::clearSelection()
{
    setSelection(QPainterPath());
}

void IView::setAlphaDisplay(bool on)
{
    m_alpha = on;
    m_scaled = QImage();
    update();
}

void IView::setPaintHook(PaintHook hook)
{
    m_hook = std::move(hook);
    update();
}

// On an axis where the scaled picture is larger than the view, the offset is minus the scroll in
// widget pixels: scroll x 300 at 200 % puts the left edge at −600.
QRectF IView::pictureRect() const
{
    const double s = m_zoom / 100.0;
    const QSizeF size(m_fullSize.width() * s, m_fullSize.height() * s);
    // Centred along an axis where the picture is smaller than the view.
    // Whole pixels, so that at 100 % picture and screen pixels coincide.
    const double x
        = size.width() <= width() ? std::floor((width() - size.width()) / 2.0) : -m_scroll.x() * s;
    const double y = size.height() <= height() ? std::floor((height() - size.height()) / 2.0)
                                               : -m_scroll.y() * s;
    return QRectF(QPointF(x, y), size);
}

// Both mappings go through pictureRect, so they follow centring and scrolling alike and invert
// each other.
QPointF IView::toPicture(const QPointF &w) const
{
    const QRectF r = pictureRect();
    const double s = m_zoom / 100.0;
    return QPointF((w.x() - r.x()) / s, (w.y() - r.y()) / s);
}

QPointF IView::toWidget(const QPointF &p) const
{
    const QRectF r = pictureRect();
    const double s = m_zoom / 100.0;
    return QPointF(r.x() + p.x() * s, r.y() + p.y() * s);
}

// The largest scroll puts the picture's right or bottom edge at the view's edge: 2000 pixels wide
// at 50 % in an 800-pixel view allows 2000 − 1600 = 400; a picture narrower than the view allows
// only 0.
void IView::clampScroll()
{
    const double s = m_zoom / 100.0;
    const double maxX = std::max(0.0, m_fullSize.width() - width() / s);
    const double maxY = std::max(0.0, m_fullSize.height() - height() / s);
    m_scroll.setX(std::clamp(m_scroll.x(), 0.0, maxX));
    m_scroll.setY(std::clamp(m_scroll.y(), 0.0, maxY));
}

// Rebuilt only when the painted size or the wanted format changes; callers reset m_scaled on zoom,
// image or alpha changes. Without alpha display, a picture with an alpha channel is first brought
// to the opaque format f.
const QImage &IView::scaledForPaint(const QSizeF &size)
{
    const QSize target = size.toSize();
    const QImage::Format f = m_alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (m_scaled.size() != target || m_scaled.format() != f) {
        QImage src = m_image;
        if (!m_alpha && src.hasAlphaChannel())
            src = src.convertToFormat(QImage::Format_ARGB32).convertToFormat(f);
        // Reduced once per zoom; larger zooms are drawn straight from the picture.
        m_scaled = src.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(f);
    }
    return m_scaled;
}

void IView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Order: black, checker board, picture, hook, then outlines, so the dashes stay above anything
    // the hook draws.
    p.fillRect(rect(), Qt::black);
    const QRectF r = pictureRect();
    if (!m_image.isNull()) {
        if (m_alpha && m_image.hasAlphaChannel()) {
            // A checker board shows through the transparent parts.
            QPixmap checker(16, 16);
            checker.fill(Qt::white);
            QPainter cp(&checker);
            cp.fillRect(0, 0, 8, 8, Qt::lightGray);
            cp.fillRect(8, 8, 8, 8, Qt::lightGray);
            cp.end();
            p.fillRect(r.intersected(QRectF(rect())), QBrush(checker));
        }
        // The cache is used at about the picture's own size or smaller (1 % slack for rounding)
        // and under 16 million painted pixels; enlarged views scale only the visible part, so a
        // 3200 % zoom never builds a huge image.
        if (r.width() <= m_image.width() * 1.01 && r.width() * r.height() < 16e6) {
            p.drawImage(r.topLeft(), scaledForPaint(r.size()));
        } else {
            // Enlarged: only the visible part of the picture is drawn.
            const QRectF visible = QRectF(rect()).intersected(r);
            // Widget-to-image factors; they use m_image, not m_fullSize, so a reduced copy maps
            // correctly too.
            const double sx = m_image.width() / r.width(), sy = m_image.height() / r.height();
            const QRectF source((visible.x() - r.x()) * sx, (visible.y() - r.y()) * sy,
                visible.width() * sx, visible.height() * sy);
            // With alpha display off, transparent pixels are drawn over white.
            if (!m_alpha && m_image.hasAlphaChannel())
                p.fillRect(visible, Qt::white);
            p.drawImage(visible, m_image, source);
        }
    }
    if (m_hook)
        m_hook(p, r);
    // Black dashes over solid white stay visible on dark and light pixels alike; m_antsOffset
    // moves the dashes each tick.
    auto ants = [&p, this](const QPainterPath &path) {
        QPen white(Qt::white, 1, Qt::SolidLine);
        p.setPen(white);
        p.drawPath(path);
        QPen dash(Qt::black, 1, Qt::CustomDashLine);
        dash.setDashPattern({ 4, 4 });
        dash.setDashOffset(m_antsOffset);
        p.setPen(dash);
        p.drawPath(path);
    };
    const double s = m_zoom / 100.0;
    // Selection, lasso and zoom rectangle are in picture pixels; this maps them as toWidget does.
    QTransform t;
    t.translate(r.x(), r.y());
    t.scale(s, s);
    if (!m_selection.isEmpty())
        ants(t.map(m_selection));
    if (m_drag == Drag::Lasso && m_lasso.size() > 1)
        ants([&] {
            QPainterPath path;
            path.addPolygon(t.map(m_lasso));
            return path;
        }());
    if (m_drag == Drag::ZoomRect)
        ants([&] {
            QPainterPath path;
            path.addRect(t.mapRect(m_zoomRect));
            return path;
        }());
}

void IView::resizeEvent(QResizeEvent *)
{
    // In fit mode the zoom follows the widget size; otherwise only the scroll limits change.
    if (m_fitMode)
        fit();
    clampScroll();
}

void IView::animate()
{
    // Wraps at 8, the length of the 4-on, 4-off pattern, so the dashes move without a jump.
    m_antsOffset = (m_antsOffset + 1) % 8;
    update();
}

void IView::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    if (event->button() != Qt::LeftButton || m_image.isNull())
        return;
    // The press point in both coordinate systems, the scroll and the selection are kept, so each
    // move is computed from the starting state instead of adding up steps.
    const QPointF pos = event->position();
    m_pressWidget = pos;
    m_pressPicture = toPicture(pos);
    m_pressScroll = m_scroll;
    m_pressSelection = m_selection;
    const QRectF bounds = m_selection.boundingRect();
    switch (m_tool) {
    case Tool::Select:
    case Tool::SelectLasso:
        // Within kHandle widget pixels of the selection's bottom-right bounding corner a drag
        // resizes; inside the selection it moves; elsewhere a new rectangle or lasso begins.
        if (!m_selection.isEmpty()
            && QLineF(toWidget(bounds.bottomRight()), pos).length() <= kHandle) {
            m_drag = Drag::Resize;
        } else if (m_selection.contains(m_pressPicture)) {
            m_drag = Drag::Move;
        } else if (m_tool == Tool::Select) {
            m_drag = Drag::NewRect;
        } else {
            m_drag = Drag::Lasso;
            m_lasso = QPolygonF { m_pressPicture };
        }
        break;
    case Tool::SelectMagic:
        if (m_selection.contains(m_pressPicture)) {
            m_drag = Drag::Move;
        } else {
            const QPoint seed = m_pressPicture.toPoint();
            // The wand reads m_image, which may be a reduced copy: k is image pixels per picture
            // pixel, e.g. 800 / 4000 = 0.2, so the seed is scaled by k and the path back by 1 / k.
            // No drag starts; the selection is set at once.
            const double k = double(m_image.width()) / m_fullSize.width();
            QPainterPath path
                = MagicWand::select(m_image, (QPointF(seed) * k).toPoint(), m_tolerance);
            setSelection(QTransform::fromScale(1 / k, 1 / k).map(path));
        }
        break;
    case Tool::Scroll:
        m_drag = Drag::Scroll;
        setCursor(Qt::ClosedHandCursor);
        break;
    case Tool::Zoom:
        m_drag = Drag::ZoomRect;
        m_zoomRect = QRectF(m_pressPicture, QSizeF());
        break;
    case Tool::None:
        break;
    }
}

void IView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    const QPointF here = toPicture(pos);
    switch (m_drag) {
    case Drag::NewRect: {
        QPainterPath path;
        // normalized keeps the size positive when dragging up or left.
        path.addRect(QRectF(m_pressPicture, here).normalized());
        setSelection(path);
        break;
    }
    case Drag::Lasso:
        m_lasso << here;
        update();
        break;
    case Drag::Move:
        setSelection(m_pressSelection.translated(here - m_pressPicture));
        break;
    case Drag::Resize: {
        const QRectF b = m_pressSelection.boundingRect();
        // Scales the pressed selection about its top-left so its bottom-right corner follows the
        // mouse, at least 1 pixel; width 100 dragged 50 right gives sx 1.5. b has positive size
        // because cut drops selections with an empty bounding box.
        const double sx = std::max(1.0, b.width() + here.x() - m_pressPicture.x()) / b.width();
        const double sy = std::max(1.0, b.height() + here.y() - m_pressPicture.y()) / b.height();
        QTransform t;
        t.translate(b.x(), b.y());
        t.scale(sx, sy);
        t.translate(-b.x(), -b.y());
        setSelection(t.map(m_pressSelection));
        break;
    }
    case Drag::Scroll: {
        const double s = m_zoom / 100.0;
        // The picture follows the hand: dragging 100 widget pixels right at 200 % scrolls 50
        // picture pixels left.
        m_scroll = m_pressScroll - (pos - m_pressWidget) / s;
        clampScroll();
        update();
        break;
    }
    case Drag::ZoomRect:
        m_zoomRect = QRectF(m_pressPicture, here).normalized();
        update();
        break;
    case Drag::None:
        break;
    }
}

void IView::mouseReleaseEvent(QMouseEvent *event)
{
    // A right-button release zooms out by 1.25 at the cursor with the zoom tool and clears the
    // selection for every tool.
    if (event->button() == Qt::RightButton) {
        if (m_tool == Tool::Zoom)
            zoomAt(m_zoom / 1.25, event->position());
        clearSelection();
        return;
    }
    // The drag ends before its result is applied.
    const Drag drag = std::exchange(m_drag, Drag::None);
    if (drag == Drag::Lasso) {
        QPainterPath path;
        path.addPolygon(m_lasso);
        // Joins the last lasso point to the first.
        path.closeSubpath();
        m_lasso.clear();
        setSelection(path);
    } else if (drag == Drag::Scroll) {
        setCursor(Qt::OpenHandCursor);
    } else if (drag == Drag::ZoomRect) {
        const QRectF r = m_zoomRect;
        // A rectangle more than 4 widget pixels wide and tall zooms to it; a smaller one counts as
        // a click and zooms in by 1.25 at the cursor.
        if (r.width() * m_zoom / 100.0 > 4 && r.height() * m_zoom / 100.0 > 4) {
            // Zoom to the dragged rectangle.
            const double z = std::min(width() / r.width(), height() / r.height()) * 100.0;
            m_fitMode = false;
            m_zoom = std::clamp(z, kMinZoom, kMaxZoom);
            m_scaled = QImage();
            m_scroll = r.topLeft();
            clampScroll();
            update();
            emit zoomChanged(m_zoom);
        } else {
            m_fitMode = false;
            zoomAt(m_zoom * 1.25, event->position());
        }
    }
}

void IView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void IView::keyReleaseEvent(QKeyEvent *event)
{
    // Holding a key emits keyReleased once, on the real release.
    if (event->isAutoRepeat())
        return;
    emit keyReleased(event->key());
}

void IView::wheelEvent(QWheelEvent *event)
{
    const double s = m_zoom / 100.0;
    // angleDelta is in eighths of a degree, so one 120 notch moves 15 widget pixels, divided by s
    // to picture pixels; the wheel scrolls and does not zoom.
    m_scroll -= QPointF(event->angleDelta()) / 8.0 / s;
    clampScroll();
    update();
}
