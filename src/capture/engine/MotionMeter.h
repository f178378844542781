#pragma once

#include <QImage>

// Measures how much of the picture changed between two looks, 0..100.
// Pictures are reduced to a small grey grid so noise and compression do not
// count; a still picture gives 0.
class MotionMeter {
public:
    // Compares with the frame of the previous call (the first call gives 0).
    int measure(const QImage &frame);
    void reset() { m_previous.clear(); }

    static constexpr int kGridWidth = 64;
    static constexpr int kGridHeight = 48;

private:
    QByteArray m_previous;
};
