#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

class DvDeck;
class EngineDialogs;
class PlaybackVolume;

// The capture, preview, recording, playback and recompression engine.
//
// Every use in the program has its own independent instance (the recorder, the
// player, the two sequential-play engines, the import wizard's). An instance is
// a plain QObject on the Qt thread; the picture is shown by a VideoWidget
// (capture/engine/ui) that paints CurrentPicture() whenever PictureChanged()
// fires and forwards mouse clicks through NotifyClick()/NotifyDblClick().
//
// Indexes count from 0. Failures come back as the documented return values;
// the reason is in LastError() and is also sent through OnError().
class CaptureEngine : public QObject {
    Q_OBJECT

public:
    // Why the engine ended a capture by itself (OnCaptureEnded).
    enum CaptureEndReason {
        TimeLimitReached = 1,
        DeviceLost = 2,
        WriteFailed = 3,
    };

    // Values of OnPlayerChangeState.
    enum PlayerState {
        PlayerClosed = 0,
        PlayerStopped = 1,
        PlayerPlaying = 2,
    };

    explicit CaptureEngine(QObject *parent = nullptr);
    ~CaptureEngine() override;

    // ---- Lists --------------------------------------------------------------
    // The device lists are re-read from the system when RefreshDevices() runs
    // and, at most once a second, when a count is asked for.
    int GetVideoDeviceCount();
    QString GetVideoDeviceName(int index);
    int GetAudioDeviceCount();
    QString GetAudioDeviceName(int index);
    void RefreshDevices();

    // Installed encoders that the AVI container accepts, in a stable order.
    // ("Uncompressed" is the caller's own item; the engine's index -1.)
    int GetVideoCodecCount() const;
    QString GetVideoCodecName(int index) const;
    // While the chosen video device is a DV camcorder, one more video codec
    // follows the installed ones: DV passthrough, which records the
    // camcorder's own DV frames (and its sound as PCM) without decoding or
    // recompressing them; overlays are not in such files. Its index (the
    // installed codecs' count), or -1 for any other device, which cannot
    // choose it.
    int DvPassthroughCodecIndex() const;
    int GetAudioCodecCount() const;
    QString GetAudioCodecName(int index) const;

    // Windows Media profiles. GetProfileName(-1) is the name read from
    // ProfileData ("" when no usable profile text was given).
    int GetProfileCount() const;
    QString GetProfileName(int index) const;

    // Inputs of the chosen devices (readable once connected; before that the
    // device's known inputs, if any).
    int GetVideoInputCount();
    QString GetVideoInputName(int index);
    int GetAudioInputCount();
    QString GetAudioInputName(int index);

    // The colour formats ColorFormat indexes, in order (item 0 "RGB24 (default)").
    static QStringList ColorFormatNames();

    // Starts the media framework (reading its plugin registry takes a while)
    // on a worker thread, so that it is ready when the first engine is made;
    // an engine made earlier waits for it.
    static void StartMediaFrameworkAhead();
    // Reads the device lists on a worker thread; the next call that needs
    // them waits for them.
    void ListDevicesAhead();

    // ---- Settings -----------------------------------------------------------
    int VideoDeviceIndex() const;
    void SetVideoDeviceIndex(int index);
    int AudioDeviceIndex() const;
    void SetAudioDeviceIndex(int index);
    int VideoInputIndex() const;
    void SetVideoInputIndex(int index);
    int AudioInputIndex() const;
    void SetAudioInputIndex(int index);
    // -1: uncompressed.
    int VideoCodecIndex() const;
    void SetVideoCodecIndex(int index);
    // -1: uncompressed PCM.
    int AudioCodecIndex() const;
    void SetAudioCodecIndex(int index);
    // >= 0: a built-in profile; -1: the default profile; below -1: the profile
    // given as ProfileData (the default profile when there is none).
    // Setting ProfileData makes it the profile in use until ProfileIndex is set
    // to -1 or above.
    int ProfileIndex() const;
    void SetProfileIndex(int index);
    QString ProfileData() const;
    // Returns false (and keeps the previous profile) when the text is not a
    // usable profile.
    bool SetProfileData(const QString &text);
    // Index into ColorFormatNames(); a format the device lacks falls back to
    // one it has.
    int ColorFormat() const;
    void SetColorFormat(int index);
    // Frames per second.
    int CaptureRate() const;
    void SetCaptureRate(int fps);
    // Minutes.
    int CapTimeLimit() const;
    void SetCapTimeLimit(int minutes);
    // The same limit in milliseconds (CapTimeLimit sets minutes × 60000).
    qint64 CapTimeLimitMilliseconds() const;
    void SetCapTimeLimitMilliseconds(qint64 milliseconds);
    bool CapTimeLimitEnabled() const;
    // How often a recording's data is forced onto the disk, so that a power
    // cut loses at most about this much (0: left to the system).
    int CapSyncIntervalMilliseconds() const;
    void SetCapSyncIntervalMilliseconds(int milliseconds);
    void SetCapTimeLimitEnabled(bool enabled);
    bool CaptureAudio() const;
    void SetCaptureAudio(bool enabled);
    // Whether the shown picture follows the widget's size (true) or keeps the
    // capture size (false).
    bool PreviewScale() const;
    void SetPreviewScale(bool enabled);
    // 0..100.
    int VideoCodecQuality() const;
    void SetVideoCodecQuality(int quality);
    // Milliseconds the sound is moved later (negative: earlier) against the
    // picture in recordings.
    void SetAudioDelay(int milliseconds);
    int AudioDelay() const;
    // The capture size. While connected the pipeline is rebuilt with the new
    // size; false when the size is unusable or the device refuses it (the
    // previous size stays).
    bool SetVideoFormat(int width, int height);
    int VideoWidth() const;
    int VideoHeight() const;

    // ---- Connection ---------------------------------------------------------
    bool Connected() const;
    // true opens the chosen devices and starts the preview; false closes them.
    // Returns false when connecting failed (see LastError()).
    bool SetConnected(bool connected);
    bool Preview() const;
    void SetPreview(bool enabled);
    // Kept for callers. Live sound is not played back while previewing: with
    // a microphone near the speakers it would howl.
    bool PreviewAudio() const;
    void SetPreviewAudio(bool enabled);
    // Kept for callers; GStreamer has no separate filter graph to switch.
    int UseVideoFilter() const;
    void SetUseVideoFilter(int value);
    // Non-zero: the picture is flipped upside down (applied on connect).
    int VideoFlip() const;
    void SetVideoFlip(int value);
    // 2: the chosen video device is a DV camcorder; 0 otherwise.
    int DeviceType() const;
    bool EnableNewFrameEvent() const;
    void SetEnableNewFrameEvent(bool enabled);

    // ---- Capture ------------------------------------------------------------
    QString CapFilename() const;
    // While capturing the recording continues in the new file: the source
    // keeps running and no frame is lost between the two files.
    void SetCapFilename(const QString &fileName);
    // ".wmv" (any case) records Windows Media with the chosen profile;
    // anything else records AVI with the chosen codecs.
    bool StartCapture();
    void StopCapture();
    void PauseCapture();
    void ResumeCapture();
    bool IsCapturing() const;
    bool IsCapturePaused() const;

    // ---- Frames, overlay, motion ---------------------------------------------
    // Puts the current frame (live picture or player picture) on the system
    // clipboard. False when there is no frame yet.
    bool CopyFrame();
    // The current frame at its own size (null when there is none).
    QImage CurrentFrame() const;
    // Motion amount 0..100 since the previous call (0: still picture).
    int DetectMotion();
    // One slot (0). An empty text removes the overlay. Returns false for an
    // unknown slot. Set while disconnected, it shows once connected.
    bool SetTextOverlay(int slot, const QString &text, int x, int y, const QString &fontName,
        int fontSize, const QColor &colour, int reserved = -1);

    // ---- TV tuner -------------------------------------------------------------
    // Works the connected device's tuner. channel -1 reads the tuned channel;
    // otherwise tunes it and returns it. Below 0: -1 not connected, -2 the
    // device has no tuner, -3 the tuned frequency is no channel (reading),
    // -4 no such channel in the plan or the tuner refused it.
    // Channel numbers follow the plan of the country and the reception.
    int SetTunerChannel(int channel);
    // Non-zero: a station is received. A tuner needs TunerLockMilliseconds()
    // after tuning before it reports one.
    int GetTunerSignal();
    int TunerLockMilliseconds() const;
    // 1 cable, 2 antenna.
    bool SetTunerInputType(int type);
    // The country's telephone code, as the country list gives it.
    bool SetTunerCountryCode(int code);
    // A value of the TV format list (NTSC_M 0x1 ... PAL_N_COMBO 0x100000).
    bool SetTVFormat(int format);
    // What the tuner was last given.
    int TunerCountryCode() const;
    int TunerInputType() const;
    int TVFormat() const;

    // ---- DV tape ------------------------------------------------------------
    // The chosen camcorder's transport (DvDeck::mode): 0 reads the state, -1
    // when the chosen device is no camcorder or does not answer.
    int VCRSetMode(int mode);
    // BCD 0xHHMMSSFF (0 without a camcorder or a tape).
    quint32 GetTimecode();
    // The chosen camcorder (null for other devices), for its own controls.
    DvDeck *Camcorder();

    // ---- Webcast -------------------------------------------------------------
    // An HTTP server on the port streams Windows Media (ASF with WMV and WMA
    // from the chosen profile) at "/", and WebM (VP8, Vorbis) for browsers at
    // "/webm" with a page to watch it at "/watch", to at most maxViewers
    // viewers together; one more gets "503". Encoded once for all viewers.
    // StartBroadcast streams the live picture (connected only); a non-empty
    // CapFilename gets a Windows Media copy, finished by StopBroadcast.
    bool StartBroadcast(int port, int maxViewers);
    void StopBroadcast();
    // Whether a webcast is being served; false ends it.
    bool ServerMode() const;
    void SetServerMode(bool enabled);
    // PlayerOpen, and the file streamed while the player plays (0, or -1
    // when it cannot be opened or broadcast).
    int PlayerOpenBroadcast(const QString &fileName, int port, int maxViewers);
    // false: only this computer can connect. Applies from the next start.
    void SetBroadcastAllInterfaces(bool all);
    bool BroadcastAllInterfaces() const;
    // Viewers must give it (HTTP Basic, any user name, or "?key=") when set.
    void SetBroadcastPassword(const QString &password);
    int BroadcastPort() const;
    int BroadcastViewerCount() const;
    // Requests refused so far (password, limit, garbage, time-outs).
    int BroadcastRefusedCount() const;

    // ---- Player -------------------------------------------------------------
    // 0 on success, -1 when the file cannot be played. The file is opened
    // paused at its first frame.
    int PlayerOpen(const QString &fileName);
    void PlayerStart();
    void PlayerStop();
    void PlayerClose();
    int PlayerGetLenMS();
    int PlayerGetPos();
    void PlayerSetPos(int milliseconds);
    int PlayerGetFrame();
    void PlayerSetFrame(int frame);
    void PlayerGetVideoSize(int &width, int &height);
    void PlayerSetSize(int width, int height);
    void PlayerSetFullScreen(bool fullScreen);
    void PlayerSetMute(bool mute);
    bool PlayerMuted() const;

    // Re-encodes source into destination (AVI with the chosen codecs and
    // VideoCodecQuality) on a worker thread; OnRecompressCompleted tells the
    // outcome. False when a recompression is already running.
    bool Recompress(const QString &source, const QString &destination);
    bool IsRecompressing() const;

    // ---- Dialogs ------------------------------------------------------------
    // Provided by the UI layer (capture/engine/ui); without one they return 0.
    void SetDialogs(EngineDialogs *dialogs);
    int ShowVideoSourceDlg();
    int ShowAudioSourceDlg();
    int ShowVideoCodecDlg();
    int ShowAudioCodecDlg();
    // > 0: the capture size was changed.
    int ShowVideoFormatDlg();
    int ShowAudioFormatDlg();
    int ShowTunerDlg();

    // Line 4 is the program's playback volume 0..100; -1 reads it. Returns the
    // volume after the call, or -1 for another line.
    int SetMasterAudioVolume(int line, int value);
    // Shares one volume between instances (the composition root hands the
    // same object to every engine). Without one the engine keeps its own.
    void SetPlaybackVolume(PlaybackVolume *volume);

    // Audio format used for capture (ShowAudioFormatDlg edits it).
    int AudioSampleRate() const;
    void SetAudioSampleRate(int rate);
    int AudioChannels() const;
    void SetAudioChannels(int channels);

    // ---- For the video widget -----------------------------------------------
    // The latest picture to show (preview or player).
    QImage CurrentPicture() const;
    void NotifyClick();
    void NotifyDblClick();

    // Preview frames shown since connecting (for measurements).
    quint64 PreviewFrameCount() const;
    // Frames the recording dropped since StartCapture.
    quint64 DroppedFrameCount() const;

    QString LastError() const;

signals:
    void OnNewFrame();
    void OnClick();
    void OnDblClick();
    void OnPlayerChangeState(int state);
    void OnPlayerEnd();
    void OnRecompressCompleted(bool ok);
    // The engine stopped a capture by itself (CaptureEndReason).
    void OnCaptureEnded(int reason);
    // Something failed that the caller may show (already plain text).
    void OnError(const QString &message);

    // For the video widget.
    void PictureChanged();
    void FullScreenRequested(bool fullScreen);
    void PictureSizeRequested(int width, int height);
    void ConnectedChanged(bool connected);

private:
    class Private;
    std::unique_ptr<Private> d;
};
