/*
 * Stores a volume clamped to 0..100 and emits changed only when the stored value moves.
 */
#include "PlaybackVolume.h"

#include <algorithm>

PlaybackVolume::PlaybackVolume(QObject *parent)
    : QObject(parent)
{
}

void PlaybackVolume::setValue(int value)
{
    value = std::clamp(value, 0, 100);
    if (value == m_value)
        return;
    m_value = value;
    emit changed(value);
}
