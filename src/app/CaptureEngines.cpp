#include "app/CaptureEngines.h"

#include "capture/engine/CaptureEngine.h"
#include "capture/engine/ui/EngineDialogSet.h"
#include "capture/engine/ui/VideoWidget.h"

#include <QWidget>

#include <functional>

namespace {

QStringList names(int count, const std::function<QString(int)> &name)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << name(i);
    return out;
}

} // namespace

CaptureEngines::CaptureEngines()
    : m_recorder(std::make_unique<CaptureEngine>())
    , m_player(std::make_unique<CaptureEngine>())
{
    m_recorder->setObjectName(QStringLiteral("VCX_RecEngine"));
    m_player->setObjectName(QStringLiteral("VCX1Engine"));
    m_recorderView = new VideoWidget(*m_recorder);
    m_recorderView->setObjectName(QStringLiteral("VCX_Rec"));
    m_playerView = new VideoWidget(*m_player);
    m_playerView->setObjectName(QStringLiteral("VCX1"));
    m_dialogs = std::make_unique<EngineDialogSet>();
    m_recorder->SetDialogs(m_dialogs.get());
    m_player->SetDialogs(m_dialogs.get());
    QObject::connect(m_player.get(), &CaptureEngine::OnPlayerChangeState, m_player.get(),
        [this](int state) { m_playerState = state; });
}

CaptureEngines::~CaptureEngines()
{
    delete m_recorderView.data();
    delete m_playerView.data();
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
    m_recorder->SetCaptureRate(qRound(fps));
}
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
QString CaptureEngines::setProfileData(const QString &profile)
{
    return m_recorder->SetProfileData(profile) ? m_recorder->GetProfileName(-1) : QString();
}
int CaptureEngines::playerState() const
{
    return m_playerState;
}
void CaptureEngines::playerStopAndClose()
{
    m_player->PlayerStop();
    m_player->PlayerClose();
}
void CaptureEngines::setPlayerSize(int width, int height)
{
    m_player->PlayerSetSize(width, height);
}
QStringList CaptureEngines::profileNames() const
{
    return names(
        m_recorder->GetProfileCount(), [this](int i) { return m_recorder->GetProfileName(i); });
}
QStringList CaptureEngines::videoCodecNames() const
{
    return names(m_recorder->GetVideoCodecCount(),
        [this](int i) { return m_recorder->GetVideoCodecName(i); });
}
QStringList CaptureEngines::audioCodecNames() const
{
    return names(m_recorder->GetAudioCodecCount(),
        [this](int i) { return m_recorder->GetAudioCodecName(i); });
}
QStringList CaptureEngines::videoDeviceNames() const
{
    return names(m_recorder->GetVideoDeviceCount(),
        [this](int i) { return m_recorder->GetVideoDeviceName(i); });
}
QStringList CaptureEngines::audioDeviceNames() const
{
    return names(m_recorder->GetAudioDeviceCount(),
        [this](int i) { return m_recorder->GetAudioDeviceName(i); });
}
QWidget *CaptureEngines::recorderWidget() const
{
    return m_recorderView.data();
}
QWidget *CaptureEngines::playerWidget() const
{
    return m_playerView.data();
}
