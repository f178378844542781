/*
 * Implements the effect dialog's filters. Lens and wave compute a source position for each output
 * pixel and read it with sample, a rounded, edge-clamped lookup; they and the bump map fill rows
 * through eachRow. Morphology runs its own separable minimum or maximum passes and chains them for
 * open and close, and rotation hands off to PictureEdits::rotated. scaleFor resizes pixel-sized
 * parameters, keeping radius and wavelength at least 1.
 */
#include "pictures/EffectFilters.h"

#include "pictures/PictureEdits.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int clamp255(double v)
{
    return std::clamp(int(std::lround(v)), 0, 255);
}

QRgb sample(const QImage &img, double x, double y)
{
    const int ix = std::clamp(int(std::lround(x)), 0, img.width() - 1);
    const int iy = std::clamp(int(std::lround(y)), 0, img.height() - 1);
    return reinterpret_cast<const QRgb *>(img.constScanLine(iy))[ix];
}

} // namespace

QImage BumpMapFilter::apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const
{
    const QImage src = in.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width(), h = src.height();
    // Unit light vector: 135° and 45° give lx = -0.5, ly = 0.5, lz ≈ 0.707.
    const double az = azimuth * M_PI / 180.0, el = elevation * M_PI / 180.0;
    const double lx = std::cos(az) * std::cos(el), ly = std::sin(az) * std::cos(el);
    const double lz = std::sin(el);
    auto grey = [&src, w, h](int x, int y) {
        return qGray(sample(src, std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)));
    };
    QImage out;
    const bool done = eachRow(src, out, p, c, [&](int y, const QRgb *s, QRgb *dst) {
        for (int x = 0; x < w; ++x) {
            // Central differences of grey level scaled by depth; a full black-to-white step with
            // depth 3 gives slope 3.
            const double nx = (grey(x - 1, y) - grey(x + 1, y)) * depth / 255.0;
            const double ny = (grey(x, y - 1) - grey(x, y + 1)) * depth / 255.0;
            const double len = std::sqrt(nx * nx + ny * ny + 1.0);
            // Dividing by lz makes a flat spot (nx = ny = 0, len = 1) shade exactly 1, so flat
            // areas keep their colour, while slopes facing away darken toward 0.
            const double shade = std::max(0.0, (nx * lx + ny * ly + lz) / len) / lz;
            dst[x] = qRgba(clamp255(qRed(s[x]) * shade), clamp255(qGreen(s[x]) * shade),
                clamp255(qBlue(s[x]) * shade), qAlpha(s[x]));
        }
    });
    return done ? out : QImage();
}

QImage LensFilter::apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const
{
    const QImage src = in.convertToFormat(QImage::Format_ARGB32);
    const double cx = src.width() / 2.0, cy = src.height() / 2.0;
    // 40 % of a 600 x 400 picture gives a 160-pixel radius around the centre.
    const double radius = std::min(src.width(), src.height()) * radiusPercent / 100.0;
    QImage out;
    const bool done = eachRow(src, out, p, c, [&](int y, const QRgb *s, QRgb *dst) {
        for (int x = 0; x < src.width(); ++x) {
            const double dx = x - cx, dy = y - cy;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d >= radius || radius <= 0) {
                dst[x] = s[x];
                continue;
            }
            // Depth of the sphere under this point bends the ray inwards.
            const double z = std::sqrt(radius * radius - d * d);
            // At the centre z = radius, so k = 1 / refraction: 1.8 gives about 0.56, magnifying
            // 1.8 times. At the rim z = 0 and k = 1, joining the untouched surround; refraction 1
            // gives k = 1 everywhere.
            const double k = 1.0 - (1.0 - 1.0 / refraction) * (z / radius);
            dst[x] = sample(src, cx + dx * k, cy + dy * k);
        }
    });
    return done ? out : QImage();
}

QImage WaveFilter::apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const
{
    const QImage src = in.convertToFormat(QImage::Format_ARGB32);
    const double k = 2.0 * M_PI / std::max(1, wavelength);
    QImage out;
    const bool done = eachRow(src, out, p, c, [&](int y, const QRgb *, QRgb *dst) {
        // Rows shift sideways by the sine of y and columns vertically by the sine of x, moving at
        // most amplitude pixels before clamping.
        for (int x = 0; x < src.width(); ++x)
            dst[x] = sample(src, x + amplitude * std::sin(y * k), y + amplitude * std::sin(x * k));
    });
    return done ? out : QImage();
}

void WaveFilter::scaleFor(double factor)
{
    // Amplitude may round to 0, which leaves the picture unwarped.
    amplitude = int(std::lround(amplitude * factor));
    wavelength = std::max(1, int(std::lround(wavelength * factor)));
}

namespace {

// One minimum (erode) or maximum (dilate) pass over rows, then columns.
QImage morph(const QImage &in, int r, bool dilate, const std::atomic_bool &cancel)
{
    QImage img = in.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    auto pick = [dilate](int a, int b) { return dilate ? std::max(a, b) : std::min(a, b); };
    // Lines are copied out first because results are written back into img.
    std::vector<QRgb> buf(size_t(std::max(w, h)));
    auto pass = [&](int count, int length, auto at) {
        for (int i = 0; i < count; ++i) {
            if (cancel.load(std::memory_order_relaxed))
                return false;
            for (int j = 0; j < length; ++j)
                buf[size_t(j)] = *at(i, j);
            for (int j = 0; j < length; ++j) {
                QRgb v = buf[size_t(j)];
                int cr = qRed(v), cg = qGreen(v), cb = qBlue(v);
                // The window j - r .. j + r is clipped to the line, not padded. Rows then columns
                // give a square of side 2r + 1; each colour channel is picked separately and alpha
                // stays the centre pixel's.
                for (int k = std::max(0, j - r); k <= std::min(length - 1, j + r); ++k) {
                    const QRgb o = buf[size_t(k)];
                    cr = pick(cr, qRed(o)), cg = pick(cg, qGreen(o)), cb = pick(cb, qBlue(o));
                }
                *at(i, j) = qRgba(cr, cg, cb, qAlpha(v));
            }
        }
        return true;
    };
    auto pixel = [&img](int y, int x) { return reinterpret_cast<QRgb *>(img.scanLine(y)) + x; };
    if (!pass(h, w, pixel) || !pass(w, h, [&](int x, int y) { return pixel(y, x); }))
        return QImage();
    return img;
}

} // namespace

QImage MorphFilter::apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const
{
    const int r = std::max(1, radius);
    QImage out;
    switch (operation) {
    case Operation::Erode:
        out = morph(in, r, false, c);
        break;
    case Operation::Dilate:
        out = morph(in, r, true, c);
        break;
    // Open is erode then dilate, and close the reverse; a null first result from cancelling skips
    // the second pass.
    case Operation::Open:
        out = morph(in, r, false, c);
        out = out.isNull() ? out : morph(out, r, true, c);
        break;
    case Operation::Close:
        out = morph(in, r, true, c);
        out = out.isNull() ? out : morph(out, r, false, c);
        break;
    }
    // Progress is reported once, after all passes; RGB32 is restored for input without alpha.
    if (p && !out.isNull())
        p(100);
    if (!out.isNull() && !in.hasAlphaChannel())
        out = out.convertToFormat(QImage::Format_RGB32);
    return out;
}

void MorphFilter::scaleFor(double factor)
{
    radius = std::max(1, int(std::lround(radius * factor)));
}

QImage RotateFilter::apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const
{
    // Cancel is checked only before rotating; the rotation itself is not interrupted.
    if (c.load())
        return QImage();
    QImage out = PictureEdits::rotated(in, degrees);
    if (p)
        p(100);
    return out;
}
