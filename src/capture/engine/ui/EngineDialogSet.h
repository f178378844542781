#pragma once

#include "capture/engine/EngineDialogs.h"

class QWidget;

// The engine's configuration dialogs as Qt dialogs, modal to a parent window.
// Hand one to CaptureEngine::SetDialogs.
class EngineDialogSet : public EngineDialogs {
public:
    explicit EngineDialogSet(QWidget *parent = nullptr);

    int showVideoSource(CaptureEngine &engine) override;
    int showAudioSource(CaptureEngine &engine) override;
    int showVideoCodec(CaptureEngine &engine) override;
    int showAudioCodec(CaptureEngine &engine) override;
    int showVideoFormat(CaptureEngine &engine) override;
    int showAudioFormat(CaptureEngine &engine) override;
    int showTuner(CaptureEngine &engine) override;

private:
    QWidget *m_parent;
};
