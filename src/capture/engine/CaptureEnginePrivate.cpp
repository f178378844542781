/*
 * Runs the engine's work behind the public calls: connecting the capture device through a
 * LiveSession, recording with a clock that leaves out paused time, the player, and recompression.
 * Sessions are created on demand and kept in the Private members, and their signals are connected
 * with the engine as context. Every error goes through fail(), which stores lastError and emits
 * OnError. Changing the size or input of a connected device destroys the live session and opens a
 * new one; if that fails the old value is restored and reopened, and ConnectedChanged(false) is
 * emitted only when even that fails.
 */
#include "CaptureEnginePrivate.h"

#include "GstUtil.h"
#include "PlaybackVolume.h"

// The volume object is parented to the owner, so Qt deletes it with the engine; volume uses it
// until setVolume() hands in a shared one.
CaptureEngine::Private::Private(CaptureEngine *owner)
    : q(owner)
{
    // The media framework starts where it is first used (lists, sessions):
    // at start-up it is still starting on a worker, and the windows are built
    // meanwhile.
    ownVolume = new PlaybackVolume(owner);
    volume = ownVolume;
    // Every 200 ms the limit is checked, so a time limit can be passed by up to that much;
    // startCapture() starts the timer and nothing else does.
    limitTimer.setInterval(200);
    QObject::connect(&limitTimer, &QTimer::timeout, owner, [this] { checkTimeLimit(); });
}

CaptureEngine::Private::~Private() = default;

// The webcast is stopped before the live session is reset because a live webcast is fed from that
// session's pipeline and tees; a running recording is ended before its session is destroyed.
void CaptureEngine::Private::shutdown()
{
    limitTimer.stop();
    stopBroadcast();
    recompressor.reset();
    player.reset();
    if (live) {
        if (live->isRecording())
            live->stopRecording();
        live.reset();
    }
}

// Only records and reports: nothing is stopped or rolled back here, so each caller returns its own
// failure value after calling it.
void CaptureEngine::Private::fail(const QString &message)
{
    lastError = message;
    emit q->OnError(message);
}

// The catalog is built on the first call and then kept for the engine's lifetime.
const CodecCatalog &CaptureEngine::Private::codecs()
{
    if (!codecCatalog)
        codecCatalog = std::make_unique<CodecCatalog>();
    return *codecCatalog;
}

// ---- Connection --------------------------------------------------------------

bool CaptureEngine::Private::openLive(QString *error)
{
    // The list is rescanned only when older than the given age, so repeated reconnects don't
    // rebuild it each time.
    devices.refreshIfOlder(60000);
    const CaptureDevice *video = devices.video(videoDevice);
    if (!video) {
        *error = QStringLiteral("No video hardware found.");
        return false;
    }
    LiveConfig config;
    config.videoDevice = video;
    config.videoInput = videoInput;
    config.audioDevice = devices.audio(audioDevice);
    config.audioInput = audioInput;
    config.width = width;
    config.height = height;
    config.fps = fps;
    config.colorFormat = colorFormat;
    config.flip = videoFlip != 0;
    config.sampleRate = sampleRate;
    config.channels = channels;
    // The media framework is initialised here on first use, after the device lookup, so a missing
    // device fails without starting it.
    if (!gstutil::ensureInitialised(error))
        return false;
    auto session = std::make_unique<LiveSession>();
    if (!session->open(config, error))
        return false;
    // The engine is the context object, so these handlers are dropped with the engine or with the
    // session.
    QObject::connect(session.get(), &LiveSession::frameArrived, q, [this] { onLiveFrame(); });
    QObject::connect(session.get(), &LiveSession::sourceFailed, q,
        [this](const QString &m) { onSourceFailed(m); });
    QObject::connect(session.get(), &LiveSession::recordingFailed, q,
        [this](const QString &m) { onRecordingFailed(m); });
    session->setOverlay(overlay);
    // live is assigned only after a successful open, so a failed open leaves it as it was (null in
    // every caller); the motion meter restarts so it does not compare frames across sessions.
    live = std::move(session);
    motion.reset();
    return true;
}

// Calling it while connected changes nothing; ConnectedChanged(true) is emitted only on a new
// connection, and the frame count restarts from 0.
bool CaptureEngine::Private::connect()
{
    if (live)
        return true;
    QString error;
    if (!openLive(&error)) {
        fail(error);
        return false;
    }
    previewFrames = 0;
    emit q->ConnectedChanged(true);
    return true;
}

// A recording is ended and a live webcast stopped, but a file webcast keeps running because it
// does not use the device; PictureChanged lets views drop the last frame.
void CaptureEngine::Private::disconnect()
{
    if (!live)
        return;
    if (live->isRecording())
        stopCapture();
    if (broadcasting() && broadcaster->isLive())
        stopBroadcast();
    live.reset();
    emit q->ConnectedChanged(false);
    emit q->PictureChanged();
}

// Each side must be 16..4096, so 8 × 240 fails. The same size returns true with no reopen, and
// while disconnected the size is only stored for the next connect. Recording and a live webcast
// block the change; otherwise the session is reopened, and on failure the old size is restored and
// reopened.
bool CaptureEngine::Private::setVideoFormat(int w, int h)
{
    if (w < 16 || h < 16 || w > 4096 || h > 4096) {
        fail(QStringLiteral("Invalid video size %1 × %2.").arg(w).arg(h));
        return false;
    }
    if (w == width && h == height)
        return true;
    if (!live) {
        width = w;
        height = h;
        return true;
    }
    if (live->isRecording()) {
        fail(QStringLiteral("The video size cannot change while recording."));
        return false;
    }
    if (broadcasting() && broadcaster->isLive()) {
        fail(QStringLiteral("The video size cannot change while webcasting."));
        return false;
    }
    const int oldWidth = width;
    const int oldHeight = height;
    // The old session is destroyed before the new one opens the same device.
    live.reset();
    width = w;
    height = h;
    QString error;
    if (openLive(&error))
        return true;
    width = oldWidth;
    height = oldHeight;
    QString again;
    if (!openLive(&again))
        emit q->ConnectedChanged(false);
    fail(error);
    return false;
}

// ---- Inputs and the tuner ----------------------------------------------------

bool CaptureEngine::Private::setVideoInput(int index)
{
    // No range check is made on index; an index the device lacks shows up as a failed reopen,
    // after which the previous input is restored.
    if (index == videoInput)
        return true;
    if (!live) {
        videoInput = index;
        return true;
    }
    if (live->isRecording()) {
        fail(QStringLiteral("The video input cannot change while recording."));
        return false;
    }
    const int oldInput = videoInput;
    live.reset();
    videoInput = index;
    QString error;
    if (openLive(&error))
        return true;
    videoInput = oldInput;
    QString again;
    if (!openLive(&again))
        emit q->ConnectedChanged(false);
    fail(error);
    return false;
}

const CaptureDevice *CaptureEngine::Private::connectedVideo() const
{
    return live ? devices.video(videoDevice) : nullptr;
}

// Frames are counted even when preview is off; the two signals are sent only when preview and
// newFrameEvent ask for them.
void CaptureEngine::Private::onLiveFrame()
{
    ++previewFrames;
    if (preview)
        emit q->PictureChanged();
    if (newFrameEvent)
        emit q->OnNewFrame();
}

// OnCaptureEnded(DeviceLost) is sent only when a recording was running, and after the error, so
// listeners see the cause first.
void CaptureEngine::Private::onSourceFailed(const QString &message)
{
    const bool wasRecording = live && live->isRecording();
    if (wasRecording)
        stopCapture();
    if (broadcasting() && broadcaster->isLive())
        stopBroadcast();
    live.reset();
    emit q->ConnectedChanged(false);
    emit q->PictureChanged();
    fail(QStringLiteral("The capture device stopped: %1").arg(message));
    if (wasRecording)
        emit q->OnCaptureEnded(CaptureEngine::DeviceLost);
}

// The live session stays connected; only the timer and the pause state are reset.
void CaptureEngine::Private::onRecordingFailed(const QString &message)
{
    limitTimer.stop();
    paused = false;
    fail(QStringLiteral("The recording could not be written: %1").arg(message));
    emit q->OnCaptureEnded(CaptureEngine::WriteFailed);
}

// ---- Recording ---------------------------------------------------------------

WmProfile CaptureEngine::Private::chosenProfile() const
{
    // The order is: a built-in profile when profileIndex is in range, then the custom one when
    // enabled and present, then the default; profileIndex -1 with useCustomProfile set gives the
    // custom profile.
    const auto &builtIn = WmProfile::builtIn();
    if (profileIndex >= 0 && profileIndex < static_cast<int>(builtIn.size()))
        return builtIn[static_cast<size_t>(profileIndex)];
    if (useCustomProfile && customProfile)
        return *customProfile;
    return WmProfile::defaultProfile();
}

RecordSpec CaptureEngine::Private::recordSpec(const QString &fileName)
{
    RecordSpec spec;
    spec.fileName = fileName;
    spec.wmv = RecordSpec::isWmvName(fileName);
    // The index one past the last video codec means passthrough: with 5 codecs, videoCodec 5
    // selects it, and never for a WMV file name.
    spec.dvPassthrough = !spec.wmv && videoCodec >= 0
        && videoCodec == static_cast<int>(codecs().videoCodecs().size());
    if (const CodecInfo *codec = codecs().video(videoCodec))
        spec.videoEncoder = codec->factory;
    if (const CodecInfo *codec = codecs().audio(audioCodec))
        spec.audioEncoder = codec->factory;
    spec.quality = quality;
    spec.width = width;
    spec.height = height;
    spec.fps = fps;
    spec.withAudio = captureAudio;
    spec.profile = chosenProfile();
    spec.syncIntervalMs = syncIntervalMs;
    return spec;
}

// While recording, a new name switches the running recording to that file; if the switch fails the
// error is reported and capFilename keeps the old name.
void CaptureEngine::Private::setCapFilename(const QString &fileName)
{
    if (live && live->isRecording() && fileName != capFilename) {
        QString error;
        if (!live->switchRecording(recordSpec(fileName), &error)) {
            fail(error);
            return;
        }
        // The clocks restart so recordedMs and the time limit count from the new file; during a
        // pause the pause clock restarts too, so recordedMs is about 0 until resumed.
        captureClock.restart();
        pausedMs = 0;
        if (paused)
            pauseClock.restart();
    }
    capFilename = fileName;
}

// A running recording returns true untouched; an empty file name, or the file the webcast is
// already copying to, is refused.
bool CaptureEngine::Private::startCapture()
{
    if (!live) {
        fail(QStringLiteral("The capture device is not connected."));
        return false;
    }
    if (live->isRecording())
        return true;
    if (capFilename.isEmpty()) {
        fail(QStringLiteral("No file name is given for the recording."));
        return false;
    }
    if (broadcasting() && broadcaster->copyFile() == capFilename) {
        fail(QStringLiteral("The webcast is writing \"%1\" already.").arg(capFilename));
        return false;
    }
    QString error;
    if (!live->startRecording(recordSpec(capFilename), audioDelayMs, &error)) {
        fail(error);
        return false;
    }
    // The pause time and clock are reset only after the recording has really started, so a failed
    // start leaves the previous values.
    paused = false;
    pausedMs = 0;
    captureClock.start();
    limitTimer.start();
    return true;
}

// Can be called when nothing records: the timer is stopped and paused cleared either way, and only
// a failed stop of a real recording is reported.
void CaptureEngine::Private::stopCapture()
{
    limitTimer.stop();
    paused = false;
    if (live && live->isRecording() && !live->stopRecording())
        fail(QStringLiteral("The recording \"%1\" may be incomplete.").arg(capFilename));
}

// Ignored when not recording or when already in the asked state. Example: record 10 s, pause for 3
// s, resume; pausedMs becomes 3000, so at 15 s on captureClock recordedMs is 12000.
void CaptureEngine::Private::setPaused(bool pause)
{
    if (!live || !live->isRecording() || pause == paused)
        return;
    paused = pause;
    live->setPaused(pause);
    if (pause)
        pauseClock.start();
    else
        pausedMs += pauseClock.elapsed();
}

// 0 before the first recording. Example: captureClock 20000, pausedMs 3000, and paused now for
// 2000 gives 15000.
qint64 CaptureEngine::Private::recordedMs() const
{
    if (!captureClock.isValid())
        return 0;
    return captureClock.elapsed() - pausedMs - (paused ? pauseClock.elapsed() : 0);
}

// The timer stops itself once no recording runs; a limit counts only when enabled and above 0.
void CaptureEngine::Private::checkTimeLimit()
{
    if (!live || !live->isRecording()) {
        limitTimer.stop();
        return;
    }
    if (timeLimitEnabled && timeLimitMs > 0 && recordedMs() >= timeLimitMs) {
        stopCapture();
        emit q->OnCaptureEnded(CaptureEngine::TimeLimitReached);
    }
}

// ---- Player and recompression ------------------------------------------------

int CaptureEngine::Private::playerOpen(const QString &fileName)
{
    // Returns 0 on success and -1 on failure, matching playerOpenBroadcast().
    QString error;
    if (!gstutil::ensureInitialised(&error)) {
        fail(error);
        return -1;
    }
    // The player and its connections are made once and reused for each file.
    if (!player) {
        player = std::make_unique<PlayerSession>();
        QObject::connect(player.get(), &PlayerSession::frameArrived, q, [this] {
            emit q->PictureChanged();
            if (newFrameEvent)
                emit q->OnNewFrame();
        });
        QObject::connect(player.get(), &PlayerSession::stateChanged, q,
            [this](int state) { emit q->OnPlayerChangeState(state); });
        QObject::connect(
            player.get(), &PlayerSession::endOfStream, q, [this] { emit q->OnPlayerEnd(); });
        QObject::connect(
            player.get(), &PlayerSession::failed, q, [this](const QString &m) { fail(m); });
    }
    // Volume and mute are applied before each open; if the volume object has been deleted the
    // QPointer is null and 100 is used.
    player->setVolume(volume ? volume->value() : 100);
    player->setMute(mute);
    if (!player->open(fileName, &error)) {
        fail(error);
        return -1;
    }
    return 0;
}

bool CaptureEngine::Private::recompress(const QString &source, const QString &destination)
{
    // The spec is built from the current recording settings, with WMV output and passthrough
    // turned off.
    if (QString startError; !gstutil::ensureInitialised(&startError)) {
        fail(startError);
        return false;
    }
    if (!recompressor) {
        recompressor = std::make_unique<Recompressor>();
        // A failed run is first reported through fail(), then OnRecompressCompleted(false)
        // follows.
        QObject::connect(
            recompressor.get(), &Recompressor::finished, q, [this](bool ok, const QString &error) {
                if (!ok)
                    fail(error);
                emit q->OnRecompressCompleted(ok);
            });
    }
    RecordSpec spec = recordSpec(destination);
    spec.wmv = false;
    spec.dvPassthrough = false; // files are decoded: there are no camcorder frames
    // A false start is taken to mean a run is in progress; the new request is dropped.
    if (!recompressor->start(source, destination, spec)) {
        fail(QStringLiteral("A recompression is already running."));
        return false;
    }
    return true;
}

// The old source is disconnected from the engine so two sources never drive the player; a null
// shared source falls back to ownVolume, and the player gets the new value at once.
void CaptureEngine::Private::setVolume(PlaybackVolume *shared)
{
    if (volume)
        QObject::disconnect(volume, nullptr, q, nullptr);
    volume = shared ? shared : ownVolume;
    QObject::connect(volume, &PlaybackVolume::changed, q, [this](int value) {
        if (player)
            player->setVolume(value);
    });
    if (player)
        player->setVolume(volume->value());
}
