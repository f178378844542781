/*
 * Declares the engine's private side: the sessions it owns, the settings they are opened with, and
 * the recording clocks. Its members are public so the engine's methods read and set them directly,
 * as in d->broadcastAllInterfaces. Sessions are held in unique_ptr and are null while not open;
 * settings are read when a session is opened or a spec is built, so most changes take effect on
 * the next connect, recording or webcast.
 */
#pragma once

#include "Broadcaster.h"
#include "CaptureEngine.h"
#include "CodecCatalog.h"
#include "DeviceCatalog.h"
#include "LiveSession.h"
#include "MotionMeter.h"
#include "PlayerSession.h"
#include "Recompressor.h"
#include "TunerControl.h"
#include "WmProfile.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

class EngineDialogs;
class PlaybackVolume;

// The engine's state and the work behind its operations.
class CaptureEngine::Private {
public:
    explicit Private(CaptureEngine *owner);
    ~Private();

    void shutdown();
    void fail(const QString &message);
    const CodecCatalog &codecs();

    bool connect();
    void disconnect();
    bool setVideoFormat(int width, int height);

    // Switches the input; while connected the source is reopened on it.
    bool setVideoInput(int index);
    // The connected video device (nullptr while not connected).
    const CaptureDevice *connectedVideo() const;

    void setCapFilename(const QString &fileName);
    bool startCapture();
    void stopCapture();
    void setPaused(bool paused);
    qint64 recordedMs() const;

    int playerOpen(const QString &fileName);
    bool recompress(const QString &source, const QString &destination);
    void setVolume(PlaybackVolume *shared);

    // Webcast (CaptureEngineBroadcast.cpp).
    bool startBroadcast(int port, int maxViewers);
    int playerOpenBroadcast(const QString &fileName, int port, int maxViewers);
    void stopBroadcast();
    // A file webcast pauses, goes on and moves with the player.
    void followPlayerForBroadcast(bool playing);
    void followPlayerSeekForBroadcast(qint64 ms);
    void followPlayerFrameForBroadcast(int frame);
    // True only while a broadcaster exists and is running; a kept but stopped broadcaster counts
    // as not broadcasting.
    bool broadcasting() const { return broadcaster && broadcaster->isRunning(); }

    // The owning engine; every signal is emitted through it.
    CaptureEngine *q;
    DeviceCatalog devices;
    // Built on the first codecs() call.
    std::unique_ptr<CodecCatalog> codecCatalog;
    // Null while disconnected; nearly every operation tests it first.
    std::unique_ptr<LiveSession> live;
    std::unique_ptr<PlayerSession> player;
    std::unique_ptr<Recompressor> recompressor;
    MotionMeter motion;
    TunerControl tuner;
    EngineDialogs *dialogs = nullptr;
    // Parented to the owner, and the fallback whenever no shared volume is set.
    PlaybackVolume *ownVolume = nullptr;
    // A QPointer, so it turns null if a shared volume is deleted.
    QPointer<PlaybackVolume> volume;
    QString lastError;
    // Created by the first webcast and kept afterwards, so the refused count stays readable
    // between webcasts.
    std::unique_ptr<Broadcaster> broadcaster;
    bool broadcastAllInterfaces = true;
    QString broadcastPassword;

    int videoDevice = 0;
    int audioDevice = 0;
    int videoInput = 0;
    int audioInput = 0;
    // -1 for none; the index equal to the number of catalog video codecs selects DV passthrough.
    int videoCodec = -1;
    int audioCodec = -1;
    // Out of range, including -1, falls back to the custom and then the default profile.
    int profileIndex = -1;
    QString profileData;
    std::optional<WmProfile> customProfile;
    bool useCustomProfile = false;
    int colorFormat = 0;
    int fps = 30;
    // Counted only when timeLimitEnabled is set and the value is above 0.
    qint64 timeLimitMs = 0;
    int syncIntervalMs = 2000;
    bool timeLimitEnabled = false;
    bool captureAudio = true;
    bool previewScale = false;
    int quality = 80;
    int audioDelayMs = 0;
    // setVideoFormat() keeps each side within 16..4096.
    int width = 320;
    int height = 240;
    int sampleRate = 44100;
    int channels = 2;
    bool preview = true;
    bool previewAudio = false;
    int useVideoFilter = 0;
    // Any non-zero value turns flipping on.
    int videoFlip = 0;
    bool newFrameEvent = false;
    bool mute = false;
    OverlaySpec overlay;

    QString capFilename;
    bool paused = false;
    // Recorded time is this clock minus pausedMs minus the running pause on pauseClock.
    QElapsedTimer captureClock;
    qint64 pausedMs = 0;
    QElapsedTimer pauseClock;
    QTimer limitTimer;
    // Restarted at 0 by each connect().
    quint64 previewFrames = 0;

private:
    RecordSpec recordSpec(const QString &fileName);
    BroadcastSettings broadcastSettings(int port, int maxViewers) const;
    WmProfile chosenProfile() const;
    bool openLive(QString *error);
    void onLiveFrame();
    void onSourceFailed(const QString &message);
    void onRecordingFailed(const QString &message);
    void checkTimeLimit();
};
