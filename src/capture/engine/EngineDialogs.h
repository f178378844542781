#pragma once

class CaptureEngine;

// The engine's own configuration dialogs, supplied by the UI layer so that
// the engine itself stays free of widgets. Each returns > 0 when the user
// changed something, 0 when cancelled or not applicable.
class EngineDialogs {
public:
    virtual ~EngineDialogs() = default;
    virtual int showVideoSource(CaptureEngine &engine) = 0;
    virtual int showAudioSource(CaptureEngine &engine) = 0;
    virtual int showVideoCodec(CaptureEngine &engine) = 0;
    virtual int showAudioCodec(CaptureEngine &engine) = 0;
    virtual int showVideoFormat(CaptureEngine &engine) = 0;
    virtual int showAudioFormat(CaptureEngine &engine) = 0;
    virtual int showTuner(CaptureEngine &) { return 0; }
};
