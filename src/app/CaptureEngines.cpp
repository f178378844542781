/*
 * Builds and holds the main window's four capture engines and carries out EngineAccess by
 * forwarding each call to the recorder or player engine. The constructor creates the engines as
 * QObject children of this object. It then tracks the player's state through its state-change
 * signal, turns on new-frame events and early device listing on the recorder, and gives every
 * engine one shared EngineDialogSet. Finally it makes parentless VideoWidgets for the player and
 * recorder. Those widgets are held through QPointer, and the destructor deletes only the ones no
 * window has adopted.
 */
#include "app/CaptureEngines.h"

#include "capture/engine/CaptureEngine.h"
#include "capture/engine/ui/EngineDialogSet.h"
#include "capture/engine/ui/VideoWidget.h"

#include <cmath>

// The initializer list runs in the header's declaration order, which is the same order written
// here. Each engine is a child of this object and is deleted with it.
CaptureEngines::CaptureEngines(QObject *parent)
    : QObject(parent)
    , m_seq1(make("VCX_Seq1"))
    , m_seq2(make("VCX_Seq2"))
    , m_player(make("VCX1"))
    , m_recorder(make("VCX_Rec"))
{
    setObjectName(QStringLiteral("CaptureEngines"));
    // The stored state stays 0 until the player first reports a change.
    connect(m_player, &CaptureEngine::OnPlayerChangeState, this,
        [this](int state) { m_playerState = state; });
    // The time-stamp overlay follows every new frame of the live picture.
    m_recorder->SetEnableNewFrameEvent(true);
    // The loading sequence lists the recorder's devices.
    m_recorder->ListDevicesAhead();
    // The engines' own dialogs and the widgets that show them (the main
    // window takes the widgets into its display area).
    m_dialogs = std::make_unique<EngineDialogSet>();
    for (CaptureEngine *engine : { m_seq1, m_seq2, m_player, m_recorder })
        engine->SetDialogs(m_dialogs.get());
    // Both widgets start without a parent and take their engine's object name. Until a window
    // reparents them, the destructor owns them.
    auto *player = new VideoWidget(*m_player);
    player->setObjectName(QStringLiteral("VCX1"));
    auto *recorder = new VideoWidget(*m_recorder);
    recorder->setObjectName(QStringLiteral("VCX_Rec"));
    setWidgets(player, recorder);
}

// The QPointer check skips widgets that were already deleted elsewhere, and widgets that have a
// parent are left for that parent to delete.
CaptureEngines::~CaptureEngines()
{
    // Widgets still without a window are ours to delete.
    for (QWidget *w : { m_playerWidget.data(), m_recorderWidget.data() })
        if (w && !w->parent())
            delete w;
}

CaptureEngine *CaptureEngines::make(const char *name)
{
    auto *engine = new CaptureEngine(this);
    engine->setObjectName(QLatin1String(name));
    return engine;
}

// Only replaces the stored pointers; the widgets held before are neither deleted nor reparented
// here.
void CaptureEngines::setWidgets(QWidget *player, QWidget *recorder)
{
    m_playerWidget = player;
    m_recorderWidget = recorder;
}

bool CaptureEngines::recorderCapturing() const
{
    return m_recorder->IsCapturing();
}

bool CaptureEngines::recorderConnected() const
{
    return m_recorder->Connected();
}

void CaptureEngines::disconnectRecorder()
{
    m_recorder->SetConnected(false);
}

void CaptureEngines::setServerMode(bool on)
{
    m_recorder->SetServerMode(on);
}

QSize CaptureEngines::recorderVideoSize() const
{
    return { m_recorder->VideoWidth(), m_recorder->VideoHeight() };
}

bool CaptureEngines::setRecorderVideoFormat(int width, int height)
{
    return m_recorder->SetVideoFormat(width, height);
}

void CaptureEngines::setVideoDeviceIndex(int index)
{
    m_recorder->SetVideoDeviceIndex(index);
}

void CaptureEngines::setVideoInputIndex(int index)
{
    m_recorder->SetVideoInputIndex(index);
}

void CaptureEngines::setAudioDeviceIndex(int index)
{
    m_recorder->SetAudioDeviceIndex(index);
}

void CaptureEngines::setAudioInputIndex(int index)
{
    m_recorder->SetAudioInputIndex(index);
}

void CaptureEngines::setCaptureRate(double fps)
{
    m_recorder->SetCaptureRate(static_cast<int>(std::lround(fps)));
}

// The minute count is passed on even when the limit is disabled, so it is kept for later enabling.
void CaptureEngines::setCapTimeLimit(int minutes, bool enabled)
{
    m_recorder->SetCapTimeLimit(minutes);
    m_recorder->SetCapTimeLimitEnabled(enabled);
}

void CaptureEngines::setCaptureAudio(bool on)
{
    m_recorder->SetCaptureAudio(on);
}

void CaptureEngines::setColorFormat(int index)
{
    m_recorder->SetColorFormat(index);
}

void CaptureEngines::setAudioDelay(int ms)
{
    m_recorder->SetAudioDelay(ms);
}

// An empty result means the engine refused the profile data; otherwise the result is the name the
// engine gives for index -1.
QString CaptureEngines::setProfileData(const QString &profile)
{
    if (!m_recorder->SetProfileData(profile))
        return {};
    return m_recorder->GetProfileName(-1);
}

// Stops playback before closing the player.
void CaptureEngines::playerStopAndClose()
{
    m_player->PlayerStop();
    m_player->PlayerClose();
}

void CaptureEngines::setPlayerSize(int width, int height)
{
    m_player->PlayerSetSize(width, height);
}

namespace {
// Calls count once, then name(i) for 0 to n-1; a count of zero or less gives an empty list.
template<class Count, class Name> QStringList names(Count count, Name name)
{
    QStringList out;
    const int n = count();
    for (int i = 0; i < n; ++i)
        out << name(i);
    return out;
}
} // namespace

QStringList CaptureEngines::profileNames() const
{
    return names([this] { return m_recorder->GetProfileCount(); },
        [this](int i) { return m_recorder->GetProfileName(i); });
}

QStringList CaptureEngines::videoCodecNames() const
{
    return names([this] { return m_recorder->GetVideoCodecCount(); },
        [this](int i) { return m_recorder->GetVideoCodecName(i); });
}

QStringList CaptureEngines::audioCodecNames() const
{
    return names([this] { return m_recorder->GetAudioCodecCount(); },
        [this](int i) { return m_recorder->GetAudioCodecName(i); });
}

QStringList CaptureEngines::videoDeviceNames() const
{
    return names([this] { return m_recorder->GetVideoDeviceCount(); },
        [this](int i) { return m_recorder->GetVideoDeviceName(i); });
}

QStringList CaptureEngines::audioDeviceNames() const
{
    return names([this] { return m_recorder->GetAudioDeviceCount(); },
        [this](int i) { return m_recorder->GetAudioDeviceName(i); });
}

// Only the player and the recorder are connected, not the two sequence engines. Every call adds
// another connection, so calling this twice runs the action twice per double click.
void CaptureEngines::onDoubleClick(const std::function<void()> &action)
{
    connect(m_player, &CaptureEngine::OnDblClick, this, action);
    connect(m_recorder, &CaptureEngine::OnDblClick, this, action);
}
