/*
 * Renders single frames of the slide show's transitions. frame converts both pictures to
 * premultiplied ARGB at the new picture's size and dispatches on the kind. Fades and random
 * dissolves build a fresh image. The other kinds paint onto a copy of the old picture, clipping,
 * scaling or moving the new one. t is the only time input, so rising t with one fixed seed gives
 * the animation.
 */
#include "pictures/SlideTransition.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Bands for the "2" wipes; the "1" wipes use one band.
constexpr int kBands = 8;
constexpr int kBoxes = 16; // boxes per side for RandomBoxes

// Where a rectangle of the frame's size lies when it is scaled by s about the centre.
QRectF centred(const QSizeF &size, double s)
{
    // For an 800x600 frame and s = 0.5 the result is (200, 150, 400, 300).
    const QSizeF part = size * s;
    return { (size.width() - part.width()) / 2, (size.height() - part.height()) / 2, part.width(),
        part.height() };
}

// The part of a band (or of the whole frame, bands = 1) a wipe has
// uncovered: dx/dy give the direction (+1 left to right / top to bottom).
QPainterPath wipe(const QSize &size, double t, int dx, int dy, int bands)
{
    QPainterPath path;
    const double w = size.width(), h = size.height();
    for (int b = 0; b < bands; ++b) {
        if (dx != 0) {
            // Width 800, 8 bands and t = 0.25 give 100-pixel bands, each uncovered 25 pixels from
            // its left edge (dx > 0) or right edge.
            const double bw = w / bands, x0 = b * bw, len = bw * t;
            path.addRect(dx > 0 ? QRectF(x0, 0, len, h) : QRectF(x0 + bw - len, 0, len, h));
        } else {
            const double bh = h / bands, y0 = b * bh, len = bh * t;
            path.addRect(dy > 0 ? QRectF(0, y0, w, len) : QRectF(0, y0 + bh - len, w, len));
        }
    }
    return path;
}

QImage darkened(const QImage &picture, double amount)
{
    QImage out(picture.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::black);
    QPainter p(&out);
    // Over black, amount 0 shows the picture unchanged and amount 1 pure black.
    p.setOpacity(1.0 - amount);
    p.drawImage(0, 0, picture);
    return out;
}

quint32 mix(quint32 x)
{
    // Integer bit mixer: the xor-shifts and multiplications spread each input bit, so neighbouring
    // positions get unrelated outputs.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

QImage randomPoints(const QImage &from, const QImage &to, double t, quint32 seed)
{
    QImage out = from;
    // A pixel switches once its hash's low 16 bits fall below t x 65536. About a fraction t of
    // pixels show the new picture, and with one seed a switched pixel stays switched as t grows.
    const quint32 limit = quint32(t * 65536.0);
    for (int y = 0; y < out.height(); ++y) {
        auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        const auto *n = reinterpret_cast<const QRgb *>(to.constScanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((mix(seed ^ quint32(y * 65599 + x)) & 0xffff) < limit)
                o[x] = n[x];
    }
    return out;
}

QImage randomBoxes(const QImage &from, const QImage &to, double t, quint32 seed)
{
    std::vector<int> order(kBoxes * kBoxes);
    std::iota(order.begin(), order.end(), 0);
    QRandomGenerator random(seed);
    // A Fisher-Yates shuffle seeded from seed, so every frame of one run uses the same box order;
    // of the 256 boxes, t = 0.5 shows the first 128.
    for (int i = int(order.size()) - 1; i > 0; --i)
        std::swap(order[size_t(i)], order[size_t(random.bounded(i + 1))]);
    QImage out = from;
    QPainter p(&out);
    const double bw = double(to.width()) / kBoxes, bh = double(to.height()) / kBoxes;
    const int shown = int(t * double(order.size()));
    for (int i = 0; i < shown; ++i) {
        const int bx = order[size_t(i)] % kBoxes, by = order[size_t(i)] / kBoxes;
        const QRectF box(bx * bw, by * bh, bw, bh);
        // The same source and target rectangle copies the box unscaled.
        p.drawImage(box, to, box);
    }
    return out;
}

} // namespace

QStringList SlideTransition::names()
{
    return { QStringLiteral("Random"), QStringLiteral("None"), QStringLiteral("CrossDissolve"),
        QStringLiteral("Center1"), QStringLiteral("Center2"), QStringLiteral("CenterZoom1"),
        QStringLiteral("CenterZoom2"), QStringLiteral("DownUp1"), QStringLiteral("DownUp2"),
        QStringLiteral("FadeOut"), QStringLiteral("FadeIn"), QStringLiteral("FadeOutIn"),
        QStringLiteral("FromUpLeft"), QStringLiteral("FromUpRight"),
        QStringLiteral("FromBottomLeft"), QStringLiteral("FromBottomRight"),
        QStringLiteral("LeftRight1"), QStringLiteral("LeftRight2"),
        QStringLiteral("MoveLeftRight1"), QStringLiteral("MoveLeftRight2"),
        QStringLiteral("MoveRightLeft1"), QStringLiteral("MoveRightLeft2"),
        QStringLiteral("MoveUpDown1"), QStringLiteral("MoveUpDown2"), QStringLiteral("MoveDownUp1"),
        QStringLiteral("MoveDownUp2"), QStringLiteral("RightLeft1"), QStringLiteral("RightLeft2"),
        QStringLiteral("RandomPoints"), QStringLiteral("RandomBoxes"), QStringLiteral("UpDown1"),
        QStringLiteral("UpDown2") };
}

int SlideTransition::pick(int listIndex, QRandomGenerator &random)
{
    // The upper bound is exclusive and Count - 1 is UpDown2, so draws span None to UpDown1 and
    // never return Random.
    if (listIndex == Random)
        return random.bounded(int(None), int(Count) - 1); // None .. UpDown1
    if (listIndex < None || listIndex >= Count)
        return None;
    return listIndex;
}

QImage SlideTransition::frame(
    int kind, const QImage &fromPicture, const QImage &toPicture, double t, quint32 seed)
{
    const QImage to = toPicture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // At t >= 1, for None, Random or an unknown kind, or for a null new picture, the new picture
    // is returned directly, so None cuts straight over.
    if (t >= 1.0 || kind <= None || kind >= Count || to.isNull())
        return to;
    QImage from = fromPicture.size() == to.size()
        ? fromPicture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        : fromPicture.scaled(to.size()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A null old picture is replaced by black.
    if (from.isNull()) {
        from = QImage(to.size(), QImage::Format_ARGB32_Premultiplied);
        from.fill(Qt::black);
    }
    t = std::max(0.0, t);
    const QSizeF size = to.size();
    const double w = size.width(), h = size.height();

    switch (kind) {
    case FadeOut:
        return darkened(from, t);
    case FadeIn:
        return darkened(to, 1.0 - t);
    case FadeOutIn:
        // t = 0.25 shows the old picture half darkened, 0.5 full black, and 0.75 the new picture
        // half darkened.
        return t < 0.5 ? darkened(from, 2 * t) : darkened(to, 2 * (1.0 - t));
    case RandomPoints:
        return randomPoints(from, to, t, seed);
    case RandomBoxes:
        return randomBoxes(from, to, t, seed);
    default:
        break;
    }

    QImage out = from;
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    auto reveal = [&](const QPainterPath &path) {
        p.setClipPath(path);
        p.drawImage(0, 0, to);
    };
    switch (kind) {
    case CrossDissolve:
        p.setOpacity(t);
        p.drawImage(0, 0, to);
        break;
    case Center1: {
        QPainterPath path;
        path.addRect(centred(size, t));
        reveal(path);
        break;
    }
    case Center2: {
        // An ellipse growing from the centre until it covers the corners.
        QPainterPath path;
        // The factor 1.5 exceeds the square root of 2, so the ellipse reaches the frame's corners
        // before t reaches 1.
        path.addEllipse(centred(size, t * 1.5));
        reveal(path);
        break;
    }
    case CenterZoom1:
        p.drawImage(centred(size, t), to);
        break;
    case CenterZoom2:
        p.drawImage(0, 0, to);
        // The new picture is drawn whole underneath, and the old picture shrinks toward the centre
        // on top of it.
        p.drawImage(centred(size, 1.0 - t), from);
        break;
    case DownUp1:
    case DownUp2:
        reveal(wipe(to.size(), t, 0, -1, kind == DownUp1 ? 1 : kBands));
        break;
    case UpDown1:
    case UpDown2:
        reveal(wipe(to.size(), t, 0, 1, kind == UpDown1 ? 1 : kBands));
        break;
    case LeftRight1:
    case LeftRight2:
        reveal(wipe(to.size(), t, 1, 0, kind == LeftRight1 ? 1 : kBands));
        break;
    case RightLeft1:
    case RightLeft2:
        reveal(wipe(to.size(), t, -1, 0, kind == RightLeft1 ? 1 : kBands));
        break;
    case FromUpLeft:
        // At t = 0 the new picture sits a full frame up and to the left; at t = 1 it sits at the
        // origin.
        p.drawImage(QPointF(-(1 - t) * w, -(1 - t) * h), to);
        break;
    case FromUpRight:
        p.drawImage(QPointF((1 - t) * w, -(1 - t) * h), to);
        break;
    case FromBottomLeft:
        p.drawImage(QPointF(-(1 - t) * w, (1 - t) * h), to);
        break;
    case FromBottomRight:
        p.drawImage(QPointF((1 - t) * w, (1 - t) * h), to);
        break;
    default: {
        // Moves: "1" pushes the old picture out, "2" slides the new one over it.
        QPointF dir;
        bool push = true;
        switch (kind) {
        case MoveLeftRight1:
        case MoveLeftRight2:
            dir = { 1, 0 };
            push = kind == MoveLeftRight1;
            break;
        case MoveRightLeft1:
        case MoveRightLeft2:
            dir = { -1, 0 };
            push = kind == MoveRightLeft1;
            break;
        case MoveUpDown1:
        case MoveUpDown2:
            dir = { 0, 1 };
            push = kind == MoveUpDown1;
            break;
        default:
            // MoveDownUp1 and MoveDownUp2.
            dir = { 0, -1 };
            push = kind == MoveDownUp1;
            break;
        }
        // With MoveLeftRight1, w = 800 and t = 0.25, the old picture is drawn at x = 200 on black
        // and the new one at x = -600.
        const QPointF travel(dir.x() * w, dir.y() * h);
        if (push) {
            p.fillRect(out.rect(), Qt::black);
            p.drawImage(travel * t, from);
        }
        p.drawImage(travel * t - travel, to);
        break;
    }
    }
    return out;
}
