#pragma once

#include <thread>

// Start-up work that later steps need and that other threads can do while the
// main thread builds the application object, the splash and the windows:
// reading the font configuration (the splash's first text needs it), starting
// the media framework and loading the image format plugins (the menu bar's
// first icon, and every thumbnail, would otherwise load them on the main
// thread).
//
//   StartAhead ahead;               // before the application object
//   QApplication app(argc, argv);
//   ahead.begin();
//   ahead.waitForFonts();           // before the first text is laid out
class StartAhead {
public:
    StartAhead();
    ~StartAhead();
    StartAhead(const StartAhead &) = delete;
    StartAhead &operator=(const StartAhead &) = delete;

    void begin();
    void waitForFonts();

private:
    std::thread m_fonts;
};
