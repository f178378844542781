#include "app/StartAhead.h"

#include "capture/engine/CaptureEngine.h"

#include <QImageReader>
#include <QThreadPool>

void StartAhead::begin()
{
    CaptureEngine::StartMediaFrameworkAhead();
    // Loading the plugins is guarded inside Qt: a reader on the main thread
    // waits for them rather than loading them twice.
    QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
}
