#pragma once

#include <QString>
#include <QStringList>

// The capture colour formats offered to the user, in their fixed order, and
// the GStreamer caps each one asks the device for.
namespace colorformats {

QStringList names();
// Caps text for the device's output in this format; empty when GStreamer
// has no equivalent (the device then chooses).
QString deviceCaps(int index);

} // namespace colorformats
