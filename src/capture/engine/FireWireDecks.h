#pragma once

#include "DeviceCatalog.h"

#include <vector>

// DV camcorders on the FireWire buses: each tape subunit found through
// libraw1394/libavc1394 becomes a video device whose transport speaks AV/C
// and whose picture comes from dv1394src (by the camcorder's GUID). Without
// the FireWire libraries at build time, or without a bus, the list is empty.
namespace firewire {

std::vector<CaptureDevice> camcorders();

} // namespace firewire
