#include "MotionMeter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// A grid cell counts as changed when its brightness moved by more than this.
constexpr int kChangeThreshold = 20;
} // namespace

int MotionMeter::measure(const QImage &frame)
{
    if (frame.isNull())
        return 0;
    const QImage small
        = frame.scaled(kGridWidth, kGridHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              .convertToFormat(QImage::Format_Grayscale8);
    QByteArray grid(kGridWidth * kGridHeight, 0);
    for (int y = 0; y < kGridHeight; ++y)
        std::memcpy(grid.data() + y * kGridWidth, small.constScanLine(y), kGridWidth);
    int amount = 0;
    if (m_previous.size() == grid.size()) {
        int changed = 0;
        for (int i = 0; i < grid.size(); ++i) {
            const int a = static_cast<unsigned char>(grid[i]);
            const int b = static_cast<unsigned char>(m_previous[i]);
            if (std::abs(a - b) > kChangeThreshold)
                ++changed;
        }
        // Square root: a small moving object already gives a clear reading,
        // the whole picture changing gives 100.
        const double fraction = double(changed) / grid.size();
        amount = static_cast<int>(std::lround(std::min(1.0, std::sqrt(fraction)) * 100.0));
        if (changed > 0 && amount == 0)
            amount = 1;
    }
    m_previous = grid;
    return amount;
}
