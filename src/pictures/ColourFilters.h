#pragma once

#include "pictures/PictureFilter.h"

#include <array>

// The colour dialog's filters. Small value classes; parameters are public.

// Brightness and contrast, each -100 .. 100.
class ContrastFilter : public PictureFilter {
public:
    int brightness = 0;
    int contrast = 0;
    QImage apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const override;
};

// Hue shift in degrees, saturation and value changes -100 .. 100. With
// lightness = true the last works on HSL lightness instead of HSV value.
class HueFilter : public PictureFilter {
public:
    int hue = 0;
    int saturation = 0;
    int value = 0;
    bool lightness = false;
    QImage apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const override;
};

// Added to each channel, -255 .. 255.
class RgbFilter : public PictureFilter {
public:
    int red = 0;
    int green = 0;
    int blue = 0;
    QImage apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const override;
};

// A user 3 x 3 convolution: sum(kernel * pixels) / divisor + bias.
class UserFilter : public PictureFilter {
public:
    std::array<int, 9> kernel { 0, 0, 0, 0, 1, 0, 0, 0, 0 };
    int divisor = 1;
    int bias = 0;
    QImage apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const override;
};

// Spreads each channel's histogram over the whole range.
class EqualizeFilter : public PictureFilter {
public:
    QImage apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const override;
};

// Keeps the low frequencies (a smooth picture) or the high ones (the edges
// on mid grey); radius in pixels sets the cut.
class FrequencyFilter : public PictureFilter {
public:
    int radius = 3;
    bool highPass = false;
    QImage apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const override;
    void scaleFor(double factor) override;

    // A box blur run three times (close to a Gaussian); null when cancelled.
    static QImage blurred(const QImage &in, int radius, const std::atomic_bool &cancel);
};
