#include "app/NoEngines.h"

bool NoEngines::setRecorderVideoFormat(int width, int height)
{
    // Non-positive sizes are refused and the stored format stays unchanged.
    if (width <= 0 || height <= 0)
        return false;
    m_format = QSize(width, height);
    return true;
}
