#pragma once

#include "pictures/PictureFilter.h"

// The effect dialog's filters. Small value classes; parameters are public.

// Lights the picture as a relief of its own brightness.
class BumpMapFilter : public PictureFilter {
public:
    int azimuth = 135; // degrees, where the light comes from
    int elevation = 45; // degrees above the picture
    int depth = 3; // 1 .. 10
    QImage apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const override;
};

// A magnifying lens over the middle of the picture.
class LensFilter : public PictureFilter {
public:
    int radiusPercent = 40; // of the shorter side
    double refraction = 1.8; // 1 = flat glass
    QImage apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const override;
};

// Shifts rows and columns along a sine wave.
class WaveFilter : public PictureFilter {
public:
    int amplitude = 8; // pixels
    int wavelength = 60; // pixels
    QImage apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const override;
    void scaleFor(double factor) override;
};

// Erode, dilate, open or close with a square of the given radius.
class MorphFilter : public PictureFilter {
public:
    enum class Operation { Erode, Dilate, Open, Close };
    Operation operation = Operation::Dilate;
    int radius = 1;
    QImage apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const override;
    void scaleFor(double factor) override;
};

// Free rotation, degrees counter-clockwise.
class RotateFilter : public PictureFilter {
public:
    int degrees = -45;
    QImage apply(const QImage &in, const Progress &p, const std::atomic_bool &c) const override;
};
