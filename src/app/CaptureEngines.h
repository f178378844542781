#pragma once

#include "app/EngineAccess.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CaptureEngine;
class EngineDialogSet;

// The real engines of the main window: the recorder VCX_Rec and the player
// VCX1, each shown by a widget that paints its latest picture.
class CaptureEngines : public EngineAccess {
public:
    CaptureEngines();
    ~CaptureEngines() override;

    CaptureEngine &recorder() const { return *m_recorder; }
    CaptureEngine &player() const { return *m_player; }

    bool recorderCapturing() const override;
    bool recorderConnected() const override;
    void disconnectRecorder() override;
    void setServerMode(bool on) override;
    QSize recorderVideoSize() const override;
    bool setRecorderVideoFormat(int width, int height) override;
    void setVideoDeviceIndex(int index) override;
    void setVideoInputIndex(int index) override;
    void setAudioDeviceIndex(int index) override;
    void setAudioInputIndex(int index) override;
    void setCaptureRate(double fps) override;
    void setCapTimeLimit(int minutes, bool enabled) override;
    void setCaptureAudio(bool on) override;
    void setColorFormat(int index) override;
    void setAudioDelay(int ms) override;
    QString setProfileData(const QString &profile) override;
    int playerState() const override;
    void playerStopAndClose() override;
    void setPlayerSize(int width, int height) override;
    QStringList profileNames() const override;
    QStringList videoCodecNames() const override;
    QStringList audioCodecNames() const override;
    QStringList videoDeviceNames() const override;
    QStringList audioDeviceNames() const override;
    QWidget *recorderWidget() const override;
    QWidget *playerWidget() const override;
    CaptureEngine *recorderEngine() const override { return m_recorder.get(); }

private:
    std::unique_ptr<CaptureEngine> m_recorder;
    std::unique_ptr<CaptureEngine> m_player;
    // Parented into the window; gone when the window deletes them first.
    QPointer<QWidget> m_recorderView;
    QPointer<QWidget> m_playerView;
    std::unique_ptr<EngineDialogSet> m_dialogs;
    int m_playerState = 0;
};
