// The engine's webcast: the live picture of a connected device, or a file
// played by the player, served to network viewers.
#include "CaptureEngine.h"
#include "CaptureEnginePrivate.h"
#include "GstUtil.h"

// Port and viewer limit come from the caller; everything else is copied from the engine's current
// settings, so changes made during a webcast apply only to the next one.
BroadcastSettings CaptureEngine::Private::broadcastSettings(int port, int maxViewers) const
{
    BroadcastSettings s;
    s.port = port;
    s.maxViewers = maxViewers;
    s.allInterfaces = broadcastAllInterfaces;
    s.password = broadcastPassword;
    s.profile = chosenProfile();
    s.fps = fps;
    s.withAudio = captureAudio;
    return s;
}

// Any running webcast is stopped first, so calling it again restarts with new settings. The device
// must be connected. The broadcaster is made once and kept; its failures go through fail() to
// lastError and OnError.
bool CaptureEngine::Private::startBroadcast(int port, int maxViewers)
{
    stopBroadcast();
    if (!live) {
        fail(QStringLiteral("The capture device is not connected."));
        return false;
    }
    if (!broadcaster) {
        broadcaster = std::make_unique<Broadcaster>();
        QObject::connect(broadcaster.get(), &Broadcaster::failed, q,
            [this](const QString &message) { fail(message); });
    }
    BroadcastSettings settings = broadcastSettings(port, maxViewers);
    // The webcast copy is written under the current recording file name, which is why
    // startCapture() refuses that same name while a webcast runs.
    settings.copyFile = capFilename;
    QString error;
    // The broadcaster is hung on the live pipeline's video and audio tees, so viewers get the same
    // stream the preview shows.
    if (!broadcaster->startLive(live->pipeline(), live->videoTee(), live->audioTee(), width, height,
            settings, &error)) {
        fail(error);
        return false;
    }
    return true;
}

// Returns 0 on success and -1 on failure. The file is opened in the player first; if the webcast
// then cannot start, the player is closed again so it is not left playing without one.
int CaptureEngine::Private::playerOpenBroadcast(const QString &fileName, int port, int maxViewers)
{
    stopBroadcast();
    if (playerOpen(fileName) != 0)
        return -1;
    if (!broadcaster) {
        broadcaster = std::make_unique<Broadcaster>();
        QObject::connect(broadcaster.get(), &Broadcaster::failed, q,
            [this](const QString &message) { fail(message); });
    }
    QString error;
    if (!broadcaster->startFile(fileName, broadcastSettings(port, maxViewers), &error)) {
        player->close();
        fail(error);
        return -1;
    }
    // A webcast of a player that is not yet playing starts paused and later follows the player
    // through followPlayerForBroadcast().
    if (player->isPlaying())
        broadcaster->setFilePlaying(true);
    return 0;
}

// Does nothing when no webcast runs; the broadcaster is kept for the next start. The copy's name
// is read first so the warning can name it.
void CaptureEngine::Private::stopBroadcast()
{
    if (!broadcaster || !broadcaster->isRunning())
        return;
    const QString copy = broadcaster->copyFile();
    if (!broadcaster->stop())
        fail(QStringLiteral("The webcast copy \"%1\" may be incomplete.").arg(copy));
}

// ---- public ------------------------------------------------------------------

bool CaptureEngine::StartBroadcast(int port, int maxViewers)
{
    return d->startBroadcast(port, maxViewers);
}

void CaptureEngine::StopBroadcast()
{
    d->stopBroadcast();
}

bool CaptureEngine::ServerMode() const
{
    return d->broadcasting();
}

// Turning the mode on does nothing here; only StartBroadcast() or PlayerOpenBroadcast() starts a
// server.
void CaptureEngine::SetServerMode(bool enabled)
{
    // The server comes up with a webcast; switching it off ends the webcast.
    if (!enabled)
        d->stopBroadcast();
}

int CaptureEngine::PlayerOpenBroadcast(const QString &fileName, int port, int maxViewers)
{
    return d->playerOpenBroadcast(fileName, port, maxViewers);
}

void CaptureEngine::SetBroadcastAllInterfaces(bool all)
{
    d->broadcastAllInterfaces = all;
}

bool CaptureEngine::BroadcastAllInterfaces() const
{
    return d->broadcastAllInterfaces;
}

void CaptureEngine::SetBroadcastPassword(const QString &password)
{
    d->broadcastPassword = password;
}

int CaptureEngine::BroadcastPort() const
{
    // 0 when no webcast runs.
    return d->broadcasting() ? d->broadcaster->port() : 0;
}

int CaptureEngine::BroadcastViewerCount() const
{
    return d->broadcasting() ? d->broadcaster->viewerCount() : 0;
}

int CaptureEngine::BroadcastRefusedCount() const
{
    // Read from a stopped broadcaster too, so the last webcast's count stays available until the
    // engine starts another.
    return d->broadcaster ? d->broadcaster->refusedCount() : 0;
}

void CaptureEngine::Private::followPlayerForBroadcast(bool playing)
{
    // A live webcast ignores the player; only a file webcast follows it.
    if (broadcasting() && !broadcaster->isLive())
        broadcaster->setFilePlaying(playing);
}

void CaptureEngine::Private::followPlayerSeekForBroadcast(qint64 ms)
{
    if (broadcasting() && !broadcaster->isLive())
        broadcaster->seekFile(ms);
}

void CaptureEngine::Private::followPlayerFrameForBroadcast(int frame)
{
    // Example: frame 10 at 25 fps gives (10 + 0.5) × 1000 / 25 = 420 ms; a negative frame counts
    // as 0, and with no player or an unknown rate 25 fps is assumed.
    const double fps = player ? player->framesPerSecond() : 0;
    // The middle of the frame, where the player aims too.
    followPlayerSeekForBroadcast(
        qRound64((std::max(frame, 0) + 0.5) * 1000.0 / (fps > 0 ? fps : 25)));
}
