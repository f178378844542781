#include "EngineFixture.h"

#include "capture/engine/CaptureEngine.h"

#include <QTest>

namespace enginefixture {

const char *const kCamera = "Framewarden Test Camera";
const char *const kMicrophone = "Framewarden Test Microphone";

int videoDeviceIndex(CaptureEngine &engine, const QString &name)
{
    for (int i = 0; i < engine.GetVideoDeviceCount(); ++i)
        if (engine.GetVideoDeviceName(i) == name)
            return i;
    return -1;
}

int audioDeviceIndex(CaptureEngine &engine, const QString &name)
{
    for (int i = 0; i < engine.GetAudioDeviceCount(); ++i)
        if (engine.GetAudioDeviceName(i) == name)
            return i;
    return -1;
}

bool connectSimulated(
    CaptureEngine &engine, int width, int height, int fps, int videoInput, bool audio)
{
    engine.SetVideoDeviceIndex(videoDeviceIndex(engine, QString::fromUtf8(kCamera)));
    engine.SetAudioDeviceIndex(
        audio ? audioDeviceIndex(engine, QString::fromUtf8(kMicrophone)) : -1);
    engine.SetVideoInputIndex(videoInput);
    engine.SetCaptureRate(fps);
    engine.SetCaptureAudio(audio);
    engine.SetVideoFormat(width, height);
    return engine.SetConnected(true);
}

void runFor(int ms)
{
    QTest::qWait(ms);
}

bool record(CaptureEngine &engine, const QString &fileName, int ms)
{
    engine.SetCapFilename(fileName);
    if (!engine.StartCapture())
        return false;
    runFor(ms);
    engine.StopCapture();
    return !engine.IsCapturing();
}

} // namespace enginefixture
