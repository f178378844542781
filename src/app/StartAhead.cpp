#include "app/StartAhead.h"

#include "capture/engine/CaptureEngine.h"

#include <QImageReader>
#include <QThreadPool>

#include <fontconfig/fontconfig.h>

StartAhead::StartAhead()
    : m_fonts([] { FcInit(); })
{
}

StartAhead::~StartAhead()
{
    waitForFonts();
}

void StartAhead::begin()
{
    CaptureEngine::StartMediaFrameworkAhead();
    // Loading the plugins is guarded inside Qt: a reader on the main thread
    // waits for them rather than loading them twice.
    QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
}

void StartAhead::waitForFonts()
{
    // The font library keeps one configuration per process: once it is read
    // here, the toolkit's own initialisation finds it ready.
    if (m_fonts.joinable())
        m_fonts.join();
}
