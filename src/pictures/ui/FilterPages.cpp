/*
 * Describes the effect and colour dialogs' pages. Each page has a name, a caption, its parameters
 * (name, caption, minimum, maximum, default) and a factory that turns spin box values into a
 * configured filter. FilterDialog builds one spin box per parameter and calls the factory with the
 * values in parameter order, so the index each factory reads must match the parameter's position.
 * Parameter names double as spin box object names.
 */
#include "pictures/ui/FilterPages.h"

#include "pictures/ColourFilters.h"
#include "pictures/EffectFilters.h"

#define S QStringLiteral

QList<FilterPage> FilterPages::effects()
{
    QList<FilterPage> pages;
    pages << FilterPage { S("peBumpMap"), S("Bump map"),
        { { "Azimuth", "Light from (degrees)", 0, 359, 135 },
            { "Elevation", "Light height (degrees)", 1, 90, 45 }, { "Depth", "Depth", 1, 10, 3 } },
        [](const QList<int> &v) {
            auto f = std::make_unique<BumpMapFilter>();
            // The comma operator sets all three fields in one statement; v holds one entry per
            // parameter, in order.
            f->azimuth = v[0], f->elevation = v[1], f->depth = v[2];
            return std::unique_ptr<PictureFilter>(std::move(f));
        } };
    pages << FilterPage { S("peLens"), S("Lens"),
        { { "Radius", "Radius (% of the picture)", 5, 100, 40 },
            { "Refraction", "Refraction (x10)", 10, 50, 18 } },
        [](const QList<int> &v) {
            auto f = std::make_unique<LensFilter>();
            // The spin box counts in tenths: the default 18 gives 1.8, and the range gives 1.0 to
            // 5.0.
            f->radiusPercent = v[0], f->refraction = v[1] / 10.0;
            return std::unique_ptr<PictureFilter>(std::move(f));
        } };
    pages << FilterPage { S("peWave"), S("Wave"),
        { { "Amplitude", "Amplitude (pixels)", 0, 200, 8 },
            { "Wavelength", "Wave length (pixels)", 2, 1000, 60 } },
        [](const QList<int> &v) {
            auto f = std::make_unique<WaveFilter>();
            f->amplitude = v[0], f->wavelength = v[1];
            return std::unique_ptr<PictureFilter>(std::move(f));
        } };
    pages << FilterPage { S("peMorph"), S("Morphological"),
        { { "Operation", "0 erode, 1 dilate, 2 open, 3 close", 0, 3, 1 },
            { "Size", "Size (pixels)", 1, 20, 1 } },
        [](const QList<int> &v) {
            auto f = std::make_unique<MorphFilter>();
            // The spin value is cast straight to MorphFilter::Operation, so the range 0..3 must
            // stay inside that enumeration.
            f->operation = MorphFilter::Operation(v[0]), f->radius = v[1];
            return std::unique_ptr<PictureFilter>(std::move(f));
        } };
    pages << FilterPage { S("peRotate"), S("Rotate"),
        { { "Angle", "Angle (degrees, counter-clockwise)", -360, 360, -45 } },
        [](const QList<int> &v) {
            auto f = std::make_unique<RotateFilter>();
            f->degrees = v[0];
            return std::unique_ptr<PictureFilter>(std::move(f));
        } };
    return pages;
}

QList<FilterPage> FilterPages::colours()
{
    QList<FilterPage> pages;
    pages << FilterPage { S("peContrast"), S("Contrast"),
        { { "Brightness", "Brightness", -100, 100, 0 }, { "Contrast", "Contrast", -100, 100, 0 } },
        [](const QList<int> &v) {
            auto f = std::make_unique<ContrastFilter>();
            f->brightness = v[0], f->contrast = v[1];
            return std::unique_ptr<PictureFilter>(std::move(f));
        } };
    // HSV and HSL share the same parameters. Only the page name, the captions and the lightness
    // flag captured by the factory differ.
    for (bool hsl : { false, true }) {
        pages << FilterPage { hsl ? S("peHSL") : S("peHSV"), hsl ? S("HSL") : S("HSV"),
            { { "Hue", "Hue (degrees)", -180, 180, 0 },
                { "Saturation", "Saturation", -100, 100, 0 },
                { "Value", hsl ? "Lightness" : "Value", -100, 100, 0 } },
            [hsl](const QList<int> &v) {
                auto f = std::make_unique<HueFilter>();
                f->hue = v[0], f->saturation = v[1], f->value = v[2], f->lightness = hsl;
                return std::unique_ptr<PictureFilter>(std::move(f));
            } };
    }
    pages << FilterPage { S("peRGB"), S("RGB"),
        { { "Red", "Red", -255, 255, 0 }, { "Green", "Green", -255, 255, 0 },
            { "Blue", "Blue", -255, 255, 0 } },
        [](const QList<int> &v) {
            auto f = std::make_unique<RgbFilter>();
            f->red = v[0], f->green = v[1], f->blue = v[2];
            return std::unique_ptr<PictureFilter>(std::move(f));
        } };
    QList<FilterPage::Param> kernel;
    // The nine cells in row-major order: index 4 is the centre K22, the only cell defaulting to 1,
    // which gives the identity kernel.
    static const char *cells[] = { "K11", "K12", "K13", "K21", "K22", "K23", "K31", "K32", "K33" };
    for (int i = 0; i < 9; ++i)
        kernel << FilterPage::Param { cells[i], cells[i], -99, 99, i == 4 ? 1 : 0 };
    // These become values 9 and 10, after the nine cells.
    kernel << FilterPage::Param { "Divisor", "Divisor", -99, 99, 1 }
           << FilterPage::Param { "Bias", "Bias", -255, 255, 0 };
    pages << FilterPage { S("peUserFilt"), S("User filter"), kernel, [](const QList<int> &v) {
                             auto f = std::make_unique<UserFilter>();
                             for (int i = 0; i < 9; ++i)
                                 f->kernel[size_t(i)] = v[i];
                             f->divisor = v[9], f->bias = v[10];
                             return std::unique_ptr<PictureFilter>(std::move(f));
                         } };
    // With no parameters, the dialog shows "No settings." and the factory ignores its empty value
    // list.
    pages << FilterPage { S("peEqualize"), S("Equalize"), {}, [](const QList<int> &) {
                             return std::unique_ptr<PictureFilter>(
                                 std::make_unique<EqualizeFilter>());
                         } };
    pages << FilterPage { S("peFFT"), S("Frequency"),
        { { "HighPass", "0 keep low, 1 keep high frequencies", 0, 1, 0 },
            { "Radius", "Cut (pixels)", 1, 50, 3 } },
        [](const QList<int> &v) {
            auto f = std::make_unique<FrequencyFilter>();
            // The 0/1 spin value becomes a bool; 1 keeps the high frequencies.
            f->highPass = v[0] == 1, f->radius = v[1];
            return std::unique_ptr<PictureFilter>(std::move(f));
        } };
    return pages;
}
