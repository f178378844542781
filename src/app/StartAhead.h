#pragma once

// Start-up work that later steps need and that other threads can do while the
// splash is up and the windows are built: starting the media framework and
// loading the image format plugins (the menu bar's first icon, and every
// thumbnail, would otherwise load them on the main thread).
class StartAhead {
public:
    static void begin();
};
