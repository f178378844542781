#pragma once

#include <QSize>
#include <QStringList>

#include <functional>

class QWidget;

// What the shell needs from the capture engines: the recorder (VCX_Rec) and
// the player (VCX1), their widgets, and the lists shown at start-up. The
// composition root hands in the real engines; without them (NoEngines) the
// shell runs with no devices and nothing capturing or playing.
class EngineAccess {
public:
    virtual ~EngineAccess() = default;

    // VCX_Rec
    virtual bool recorderCapturing() const = 0;
    virtual bool recorderConnected() const = 0;
    virtual void disconnectRecorder() = 0;
    virtual void setServerMode(bool on) = 0;
    virtual QSize recorderVideoSize() const = 0;
    virtual bool setRecorderVideoFormat(int width, int height) = 0;
    virtual void setVideoDeviceIndex(int index) = 0;
    virtual void setVideoInputIndex(int index) = 0;
    virtual void setAudioDeviceIndex(int index) = 0;
    virtual void setAudioInputIndex(int index) = 0;
    virtual void setCaptureRate(double fps) = 0;
    virtual void setCapTimeLimit(int minutes, bool enabled) = 0;
    virtual void setCaptureAudio(bool on) = 0;
    virtual void setColorFormat(int index) = 0;
    virtual void setAudioDelay(int ms) = 0;
    // Hands a custom Windows Media profile (XML text) to the recorder and
    // returns its name, or an empty text when it is not usable.
    virtual QString setProfileData(const QString &profile) = 0;

    // VCX1: last reported player state (2 = playing)
    virtual int playerState() const = 0;
    virtual void playerStopAndClose() = 0;
    virtual void setPlayerSize(int width, int height) = 0;

    // Lists of the loading sequence
    virtual QStringList profileNames() const = 0;
    virtual QStringList videoCodecNames() const = 0;
    virtual QStringList audioCodecNames() const = 0;
    virtual QStringList videoDeviceNames() const = 0;
    virtual QStringList audioDeviceNames() const = 0;

    // Runs action when the player or capture video is double-clicked.
    virtual void onDoubleClick(const std::function<void()> &action) = 0;

    // The engine widgets, or null while there are none.
    virtual QWidget *recorderWidget() const = 0;
    virtual QWidget *playerWidget() const = 0;
};
