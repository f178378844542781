/*
 * NoEngines implements EngineAccess with nothing behind it: state queries report not capturing,
 * not connected and a player state of 0, name lists are empty, widgets are null, and device and
 * capture setters ignore their values. The recorder video format is the only state that changes:
 * it starts at 320x240, setRecorderVideoFormat replaces it, and recorderVideoSize reads it back.
 * onDoubleClick only stores the action; nothing here calls it, and the field is protected so a
 * derived class can reach it.
 */
#pragma once

#include "app/EngineAccess.h"

// The shell without capture engines: no devices, no codecs, nothing playing
// or capturing. Capture settings are kept as plain values.
class NoEngines : public EngineAccess {
public:
    bool recorderCapturing() const override { return false; }
    bool recorderConnected() const override { return false; }
    void disconnectRecorder() override { }
    void setServerMode(bool) override { }
    QSize recorderVideoSize() const override { return m_format; }
    bool setRecorderVideoFormat(int width, int height) override;
    void setVideoDeviceIndex(int) override { }
    void setVideoInputIndex(int) override { }
    void setAudioDeviceIndex(int) override { }
    void setAudioInputIndex(int) override { }
    void setCaptureRate(double) override { }
    void setCapTimeLimit(int, bool) override { }
    void setCaptureAudio(bool) override { }
    void setColorFormat(int) override { }
    void setAudioDelay(int) override { }
    QString setProfileData(const QString &) override { return {}; }
    int playerState() const override { return 0; }
    void playerStopAndClose() override { }
    void setPlayerSize(int, int) override { }
    QStringList profileNames() const override { return {}; }
    QStringList videoCodecNames() const override { return {}; }
    QStringList audioCodecNames() const override { return {}; }
    QStringList videoDeviceNames() const override { return {}; }
    QStringList audioDeviceNames() const override { return {}; }
    void onDoubleClick(const std::function<void()> &action) override { m_doubleClick = action; }
    QWidget *recorderWidget() const override { return nullptr; }
    QWidget *playerWidget() const override { return nullptr; }

private:
    // Read back by recorderVideoSize; replaced only by a positive width and height.
    QSize m_format { 320, 240 };

protected:
    // Replaced by each onDoubleClick call; never invoked in this class.
    std::function<void()> m_doubleClick;
};
