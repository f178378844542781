/*
 * Implements CaptureEngine's public calls as thin forwards into its Private object d, which holds
 * the settings, device and codec lists, live pipeline, player, broadcaster and recompressor. Most
 * setters only store a value, clamping some ranges, and getters read it back; connecting,
 * capturing and opening files are done by d's own methods. Device lookups refresh the cached lists
 * first: counts accept a list up to a second old, names and inputs one up to a minute old. Player
 * calls are mirrored to a running file webcast, and opening or closing a file first ends a file
 * webcast while a live one keeps running.
 */
#include "CaptureEngine.h"

#include "CaptureEnginePrivate.h"
#include "ColorFormats.h"
#include "DvDeck.h"
#include "EngineDialogs.h"
#include "GstUtil.h"
#include "PlaybackVolume.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThreadPool>

// Private gets a back pointer to this engine, and the unique_ptr makes d its sole owner.
CaptureEngine::CaptureEngine(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{
}

// Fire-and-forget: the task runs on a global thread-pool worker and nothing here waits for it or
// reads its result.
void CaptureEngine::StartMediaFrameworkAhead()
{
    // Initialising is serialised inside the framework: a second caller waits.
    QThreadPool::globalInstance()->start([] { gstutil::ensureInitialised(nullptr); });
}

CaptureEngine::~CaptureEngine()
{
    // Private is shut down explicitly while this QObject is still whole, before the unique_ptr
    // destroys it.
    d->shutdown();
}

// ---- Lists -------------------------------------------------------------------

int CaptureEngine::GetVideoDeviceCount()
{
    // A count accepts a list up to 1000 ms old, so a device plugged in shows up within about a
    // second.
    d->devices.refreshIfOlder(1000);
    return static_cast<int>(d->devices.videoDevices().size());
}

QString CaptureEngine::GetVideoDeviceName(int index)
{
    // Names accept a list up to a minute old, so a count followed by a loop over names reads one
    // list; an index with no device gives an empty string.
    d->devices.refreshIfOlder(60000);
    const CaptureDevice *device = d->devices.video(index);
    return device ? device->name : QString();
}

int CaptureEngine::GetAudioDeviceCount()
{
    d->devices.refreshIfOlder(1000);
    return static_cast<int>(d->devices.audioDevices().size());
}

QString CaptureEngine::GetAudioDeviceName(int index)
{
    d->devices.refreshIfOlder(60000);
    const CaptureDevice *device = d->devices.audio(index);
    return device ? device->name : QString();
}

void CaptureEngine::RefreshDevices()
{
    // Re-reads the lists now, whatever their age.
    d->devices.refresh();
}

void CaptureEngine::ListDevicesAhead()
{
    d->devices.refreshAhead();
}

int CaptureEngine::GetVideoCodecCount() const
{
    return static_cast<int>(d->codecs().videoCodecs().size());
}

QString CaptureEngine::GetVideoCodecName(int index) const
{
    // The passthrough entry is no installed codec: with 3 installed codecs and a camcorder, index
    // 3 is named here instead of looked up. The index >= 0 test stops -1 (uncompressed) from
    // matching the -1 returned for other devices.
    if (index >= 0 && index == DvPassthroughCodecIndex())
        return QStringLiteral("DV (no recompression)");
    const CodecInfo *codec = d->codecs().video(index);
    return codec ? codec->name : QString();
}

int CaptureEngine::DvPassthroughCodecIndex() const
{
    // For a camcorder the passthrough slot is one past the last installed codec, e.g. 3 when
    // codecs 0..2 exist.
    return DeviceType() >= 2 ? GetVideoCodecCount() : -1;
}

int CaptureEngine::GetAudioCodecCount() const
{
    return static_cast<int>(d->codecs().audioCodecs().size());
}

QString CaptureEngine::GetAudioCodecName(int index) const
{
    const CodecInfo *codec = d->codecs().audio(index);
    return codec ? codec->name : QString();
}

int CaptureEngine::GetProfileCount() const
{
    return static_cast<int>(WmProfile::builtIn().size());
}

QString CaptureEngine::GetProfileName(int index) const
{
    // -1 names the parsed custom profile whatever ProfileIndex is; it is empty until a
    // SetProfileData call succeeds.
    if (index == -1)
        return d->customProfile ? d->customProfile->name : QString();
    if (index < 0 || index >= GetProfileCount())
        return {};
    // The size_t cast comes after the bounds check, so a negative index never reaches it.
    return WmProfile::builtIn()[static_cast<size_t>(index)].name;
}

int CaptureEngine::GetVideoInputCount()
{
    d->devices.refreshIfOlder(60000);
    // Inputs belong to the currently chosen device; a device index with no entry gives 0 inputs.
    const CaptureDevice *device = d->devices.video(d->videoDevice);
    return device ? static_cast<int>(device->inputs.size()) : 0;
}

QString CaptureEngine::GetVideoInputName(int index)
{
    // No refresh here: the name comes from the list the matching count call refreshed, and value()
    // gives an empty string for an index out of range.
    const CaptureDevice *device = d->devices.video(d->videoDevice);
    return device ? device->inputs.value(index) : QString();
}

int CaptureEngine::GetAudioInputCount()
{
    d->devices.refreshIfOlder(60000);
    const CaptureDevice *device = d->devices.audio(d->audioDevice);
    return device ? static_cast<int>(device->inputs.size()) : 0;
}

QString CaptureEngine::GetAudioInputName(int index)
{
    const CaptureDevice *device = d->devices.audio(d->audioDevice);
    return device ? device->inputs.value(index) : QString();
}

QStringList CaptureEngine::ColorFormatNames()
{
    return colorformats::names();
}

// ---- Settings ----------------------------------------------------------------

int CaptureEngine::VideoDeviceIndex() const
{
    return d->videoDevice;
}
void CaptureEngine::SetVideoDeviceIndex(int index)
{
    // The device is stored first because DvPassthroughCodecIndex reads the new choice; if the
    // stored codec is the passthrough slot and the new device is no camcorder, the codec falls
    // back to -1.
    d->videoDevice = index;
    // DV passthrough stays chosen only for a camcorder.
    if (d->videoCodec >= 0 && d->videoCodec == GetVideoCodecCount()
        && DvPassthroughCodecIndex() < 0)
        d->videoCodec = -1;
}
int CaptureEngine::AudioDeviceIndex() const
{
    return d->audioDevice;
}
void CaptureEngine::SetAudioDeviceIndex(int index)
{
    d->audioDevice = index;
}
int CaptureEngine::VideoInputIndex() const
{
    return d->videoInput;
}
void CaptureEngine::SetVideoInputIndex(int index)
{
    // Unlike the audio input, the video input goes through Private rather than being only stored.
    d->setVideoInput(index);
}
int CaptureEngine::AudioInputIndex() const
{
    return d->audioInput;
}
void CaptureEngine::SetAudioInputIndex(int index)
{
    d->audioInput = index;
}
int CaptureEngine::VideoCodecIndex() const
{
    return d->videoCodec;
}
void CaptureEngine::SetVideoCodecIndex(int index)
{
    // Passthrough asked for with a non-camcorder device becomes -1; any other index, even out of
    // range, is stored as given.
    const bool passthrough = index >= 0 && index == GetVideoCodecCount();
    d->videoCodec = passthrough && DvPassthroughCodecIndex() < 0 ? -1 : index;
}
int CaptureEngine::AudioCodecIndex() const
{
    return d->audioCodec;
}
void CaptureEngine::SetAudioCodecIndex(int index)
{
    d->audioCodec = index;
}
int CaptureEngine::ProfileIndex() const
{
    return d->profileIndex;
}

void CaptureEngine::SetProfileIndex(int index)
{
    // Any index of -1 or above drops the custom profile; values below -1 leave useCustomProfile as
    // it was, so ProfileData is used only if one was set.
    d->profileIndex = index;
    if (index >= -1)
        d->useCustomProfile = false;
}

QString CaptureEngine::ProfileData() const
{
    return d->profileData;
}

bool CaptureEngine::SetProfileData(const QString &text)
{
    QString error;
    std::optional<WmProfile> profile = WmProfile::parse(text, &error);
    // A text that fails to parse leaves profileData, customProfile and useCustomProfile untouched
    // and reports the parser's message through fail.
    if (!profile) {
        d->fail(error);
        return false;
    }
    // The text, the parsed profile and the flag change together, only after a successful parse.
    d->profileData = text;
    d->customProfile = std::move(profile);
    d->useCustomProfile = true;
    return true;
}

int CaptureEngine::ColorFormat() const
{
    return d->colorFormat;
}
void CaptureEngine::SetColorFormat(int index)
{
    d->colorFormat = index;
}
int CaptureEngine::CaptureRate() const
{
    return d->fps;
}
void CaptureEngine::SetCaptureRate(int fps)
{
    // Clamped to 1..120: 0 becomes 1, 240 becomes 120.
    d->fps = std::clamp(fps, 1, 120);
}
int CaptureEngine::CapTimeLimit() const
{
    // Integer division drops partial minutes: 90000 ms reads back as 1.
    return static_cast<int>(d->timeLimitMs / 60000);
}
void CaptureEngine::SetCapTimeLimit(int minutes)
{
    // Negative minutes become 0; widening to qint64 before multiplying keeps large counts from
    // overflowing int, e.g. 40000 minutes is 2400000000 ms.
    d->timeLimitMs = qint64(std::max(minutes, 0)) * 60000;
}
qint64 CaptureEngine::CapTimeLimitMilliseconds() const
{
    return d->timeLimitMs;
}
void CaptureEngine::SetCapTimeLimitMilliseconds(qint64 ms)
{
    // Negative values become 0, which turns no limit on or off by itself.
    d->timeLimitMs = std::max<qint64>(ms, 0);
}
int CaptureEngine::CapSyncIntervalMilliseconds() const
{
    return d->syncIntervalMs;
}
void CaptureEngine::SetCapSyncIntervalMilliseconds(int ms)
{
    // Capped at one hour; negative values become 0.
    d->syncIntervalMs = std::clamp(ms, 0, 3600000);
}
bool CaptureEngine::CapTimeLimitEnabled() const
{
    return d->timeLimitEnabled;
}
void CaptureEngine::SetCapTimeLimitEnabled(bool enabled)
{
    d->timeLimitEnabled = enabled;
}
bool CaptureEngine::CaptureAudio() const
{
    return d->captureAudio;
}
void CaptureEngine::SetCaptureAudio(bool enabled)
{
    d->captureAudio = enabled;
}
bool CaptureEngine::PreviewScale() const
{
    return d->previewScale;
}
void CaptureEngine::SetPreviewScale(bool enabled)
{
    d->previewScale = enabled;
}
int CaptureEngine::VideoCodecQuality() const
{
    return d->quality;
}
void CaptureEngine::SetVideoCodecQuality(int quality)
{
    // Clamped to 0..100.
    d->quality = std::clamp(quality, 0, 100);
}
void CaptureEngine::SetAudioDelay(int milliseconds)
{
    // Stored unclamped; a negative value moves the sound earlier.
    d->audioDelayMs = milliseconds;
}
int CaptureEngine::AudioDelay() const
{
    return d->audioDelayMs;
}

bool CaptureEngine::SetVideoFormat(int width, int height)
{
    return d->setVideoFormat(width, height);
}

int CaptureEngine::VideoWidth() const
{
    return d->width;
}
int CaptureEngine::VideoHeight() const
{
    return d->height;
}

// ---- Connection --------------------------------------------------------------

bool CaptureEngine::Connected() const
{
    // Connected means a live pipeline object exists.
    return d->live != nullptr;
}

bool CaptureEngine::SetConnected(bool connected)
{
    // Disconnecting cannot fail, so the comma expression yields true after disconnect runs.
    return connected ? d->connect() : (d->disconnect(), true);
}

bool CaptureEngine::Preview() const
{
    return d->preview;
}
void CaptureEngine::SetPreview(bool enabled)
{
    // Only stored; CurrentPicture reads it to hide the live picture.
    d->preview = enabled;
}
bool CaptureEngine::PreviewAudio() const
{
    return d->previewAudio;
}
void CaptureEngine::SetPreviewAudio(bool enabled)
{
    d->previewAudio = enabled;
}
int CaptureEngine::UseVideoFilter() const
{
    return d->useVideoFilter;
}
void CaptureEngine::SetUseVideoFilter(int value)
{
    d->useVideoFilter = value;
}
int CaptureEngine::VideoFlip() const
{
    return d->videoFlip;
}
void CaptureEngine::SetVideoFlip(int value)
{
    d->videoFlip = value;
}
int CaptureEngine::DeviceType() const
{
    const CaptureDevice *device = d->devices.video(d->videoDevice);
    // Any device entry carrying a DV deck counts as a camcorder (2); other devices, and an index
    // with no device, give 0.
    return device && device->deck ? 2 : 0;
}
bool CaptureEngine::EnableNewFrameEvent() const
{
    return d->newFrameEvent;
}
void CaptureEngine::SetEnableNewFrameEvent(bool enabled)
{
    d->newFrameEvent = enabled;
}

// ---- Capture -----------------------------------------------------------------

QString CaptureEngine::CapFilename() const
{
    return d->capFilename;
}
void CaptureEngine::SetCapFilename(const QString &fileName)
{
    d->setCapFilename(fileName);
}
bool CaptureEngine::StartCapture()
{
    return d->startCapture();
}
void CaptureEngine::StopCapture()
{
    d->stopCapture();
}
void CaptureEngine::PauseCapture()
{
    // Pause and resume share one Private call, told apart by the flag.
    d->setPaused(true);
}
void CaptureEngine::ResumeCapture()
{
    d->setPaused(false);
}
bool CaptureEngine::IsCapturing() const
{
    // Recording is a state of the live pipeline, so it reads false whenever there is no
    // connection.
    return d->live && d->live->isRecording();
}
bool CaptureEngine::IsCapturePaused() const
{
    // The paused flag counts only while recording, so a flag left from an ended capture reads
    // false.
    return IsCapturing() && d->paused;
}

// ---- Frames, overlay, motion -------------------------------------------------

bool CaptureEngine::CopyFrame()
{
    const QImage frame = CurrentFrame();
    // qobject_cast fails in a plain QCoreApplication, which has no clipboard to use.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (frame.isNull() || !app) {
        d->fail(QStringLiteral("There is no picture to copy."));
        return false;
    }
    // A deep copy: the clipboard must not hold on to the pipeline's buffer.
    QGuiApplication::clipboard()->setImage(frame.copy());
    return true;
}

QImage CaptureEngine::CurrentFrame() const
{
    // An open player's picture wins over the live source, even while connected.
    if (d->player && d->player->isOpen())
        return d->player->latestFrame();
    return d->live ? d->live->latestFrame() : QImage();
}

int CaptureEngine::DetectMotion()
{
    // Only the live picture is measured, never the player's; when disconnected a null image is
    // passed.
    return d->motion.measure(d->live ? d->live->latestFrame() : QImage());
}

bool CaptureEngine::SetTextOverlay(int slot, const QString &text, int x, int y,
    const QString &fontName, int fontSize, const QColor &colour, int)
{
    // Only slot 0 exists; the unnamed last parameter is ignored.
    if (slot != 0)
        return false;
    // An empty font name falls back to Sans and a size of 0 or less to 14. The overlay is stored
    // in any case for the next connect, and pushed at once when live.
    d->overlay = { text, x, y, fontName.isEmpty() ? QStringLiteral("Sans") : fontName,
        fontSize > 0 ? fontSize : 14, colour };
    if (d->live)
        d->live->setOverlay(d->overlay);
    return true;
}

// ---- TV tuner -----------------------------------------------------------------

int CaptureEngine::SetTunerChannel(int channel)
{
    // The tuner's message is copied to lastError only for a negative result with a non-empty
    // message, so an earlier message otherwise stays.
    const int result = d->tuner.setChannel(d->connectedVideo(), channel);
    if (result < 0 && !d->tuner.lastError().isEmpty())
        d->lastError = d->tuner.lastError();
    return result;
}
int CaptureEngine::GetTunerSignal()
{
    return d->tuner.signal(d->connectedVideo());
}
bool CaptureEngine::SetTunerInputType(int type)
{
    return d->tuner.setInputType(type);
}
bool CaptureEngine::SetTunerCountryCode(int code)
{
    return d->tuner.setCountryCode(code);
}
bool CaptureEngine::SetTVFormat(int format)
{
    const bool ok = d->tuner.setFormat(d->connectedVideo(), static_cast<quint32>(format));
    // Unlike SetTunerChannel, any failure overwrites lastError, even with an empty message.
    if (!ok)
        d->lastError = d->tuner.lastError();
    return ok;
}
int CaptureEngine::TunerCountryCode() const
{
    return d->tuner.countryCode();
}
int CaptureEngine::TunerInputType() const
{
    return d->tuner.inputType();
}
int CaptureEngine::TVFormat() const
{
    return static_cast<int>(d->tuner.format());
}
int CaptureEngine::TunerLockMilliseconds() const
{
    return TunerControl::LockMilliseconds;
}

// ---- DV tape ------------------------------------------------------------------

DvDeck *CaptureEngine::Camcorder()
{
    const CaptureDevice *device = d->devices.video(d->videoDevice);
    // The returned pointer is borrowed from the device entry's deck, which keeps ownership.
    return device ? device->deck.get() : nullptr;
}
int CaptureEngine::VCRSetMode(int mode)
{
    DvDeck *deck = Camcorder();
    // -1 when the chosen device has no deck.
    return deck ? deck->mode(mode) : -1;
}
quint32 CaptureEngine::GetTimecode()
{
    DvDeck *deck = Camcorder();
    return deck ? deck->timecode() : 0;
}

// ---- Player ------------------------------------------------------------------

int CaptureEngine::PlayerOpen(const QString &fileName)
{
    // A file webcast streams the file that is open, so opening another ends it first; a live
    // webcast is left running.
    if (d->broadcasting() && !d->broadcaster->isLive())
        d->stopBroadcast();
    return d->playerOpen(fileName);
}

void CaptureEngine::PlayerStart()
{
    if (d->player)
        d->player->play();
    // Mirrors play onto a file webcast; called even when no player exists.
    d->followPlayerForBroadcast(true);
}

void CaptureEngine::PlayerStop()
{
    if (d->player)
        d->player->pause();
    d->followPlayerForBroadcast(false);
}

void CaptureEngine::PlayerClose()
{
    if (d->broadcasting() && !d->broadcaster->isLive())
        d->stopBroadcast();
    if (d->player)
        d->player->close();
}

int CaptureEngine::PlayerGetLenMS()
{
    // The length is narrowed to int, which holds up to about 24 days of milliseconds.
    return d->player ? static_cast<int>(d->player->lengthMs()) : 0;
}

int CaptureEngine::PlayerGetPos()
{
    return d->player ? static_cast<int>(d->player->positionMs()) : 0;
}

void CaptureEngine::PlayerSetPos(int milliseconds)
{
    if (d->player)
        d->player->seekMs(milliseconds);
    // The seek is passed on to the webcast even when no player exists.
    d->followPlayerSeekForBroadcast(milliseconds);
}

int CaptureEngine::PlayerGetFrame()
{
    return d->player ? d->player->frame() : 0;
}

void CaptureEngine::PlayerSetFrame(int frame)
{
    // Unlike PlayerSetPos, nothing is forwarded to the webcast without a player.
    if (!d->player)
        return;
    d->player->setFrame(frame);
    d->followPlayerFrameForBroadcast(frame);
}

void CaptureEngine::PlayerGetVideoSize(int &width, int &height)
{
    const QSize size = d->player ? d->player->nativeSize() : QSize();
    // An absent or invalid size reports 0 by 0.
    width = size.isValid() ? size.width() : 0;
    height = size.isValid() ? size.height() : 0;
}

void CaptureEngine::PlayerSetSize(int width, int height)
{
    // The engine resizes nothing itself; the video widget acts on the signal.
    emit PictureSizeRequested(width, height);
}

void CaptureEngine::PlayerSetFullScreen(bool fullScreen)
{
    emit FullScreenRequested(fullScreen);
}

void CaptureEngine::PlayerSetMute(bool mute)
{
    // Kept in d as well as applied, so PlayerMuted answers even when no player exists.
    d->mute = mute;
    if (d->player)
        d->player->setMute(mute);
}

bool CaptureEngine::PlayerMuted() const
{
    return d->mute;
}

bool CaptureEngine::Recompress(const QString &source, const QString &destination)
{
    return d->recompress(source, destination);
}

bool CaptureEngine::IsRecompressing() const
{
    return d->recompressor && d->recompressor->isRunning();
}

// ---- Dialogs -----------------------------------------------------------------

void CaptureEngine::SetDialogs(EngineDialogs *dialogs)
{
    d->dialogs = dialogs;
}
int CaptureEngine::ShowVideoSourceDlg()
{
    // Without a dialogs provider every dialog call returns 0.
    return d->dialogs ? d->dialogs->showVideoSource(*this) : 0;
}
int CaptureEngine::ShowAudioSourceDlg()
{
    return d->dialogs ? d->dialogs->showAudioSource(*this) : 0;
}
int CaptureEngine::ShowVideoCodecDlg()
{
    return d->dialogs ? d->dialogs->showVideoCodec(*this) : 0;
}
int CaptureEngine::ShowAudioCodecDlg()
{
    return d->dialogs ? d->dialogs->showAudioCodec(*this) : 0;
}
int CaptureEngine::ShowVideoFormatDlg()
{
    return d->dialogs ? d->dialogs->showVideoFormat(*this) : 0;
}
int CaptureEngine::ShowAudioFormatDlg()
{
    return d->dialogs ? d->dialogs->showAudioFormat(*this) : 0;
}
int CaptureEngine::ShowTunerDlg()
{
    return d->dialogs ? d->dialogs->showTuner(*this) : 0;
}

int CaptureEngine::SetMasterAudioVolume(int line, int value)
{
    if (line != 4)
        return -1;
    // -1 only reads; any other value goes to the shared volume object, which sets its own range.
    if (value != -1)
        d->volume->setValue(value);
    return d->volume->value();
}

void CaptureEngine::SetPlaybackVolume(PlaybackVolume *volume)
{
    d->setVolume(volume);
}

int CaptureEngine::AudioSampleRate() const
{
    return d->sampleRate;
}
void CaptureEngine::SetAudioSampleRate(int rate)
{
    // Clamped to 8000..96000 Hz: 4000 becomes 8000.
    d->sampleRate = std::clamp(rate, 8000, 96000);
}
int CaptureEngine::AudioChannels() const
{
    return d->channels;
}
void CaptureEngine::SetAudioChannels(int channels)
{
    // Mono or stereo only: 6 becomes 2, 0 becomes 1.
    d->channels = std::clamp(channels, 1, 2);
}

// ---- For the video widget ----------------------------------------------------

QImage CaptureEngine::CurrentPicture() const
{
    if (d->player && d->player->isOpen())
        return d->player->latestFrame();
    // Unlike CurrentFrame, the live picture is withheld while preview is off.
    return d->live && d->preview ? d->live->latestFrame() : QImage();
}

void CaptureEngine::NotifyClick()
{
    emit OnClick();
}
void CaptureEngine::NotifyDblClick()
{
    emit OnDblClick();
}
quint64 CaptureEngine::PreviewFrameCount() const
{
    return d->previewFrames;
}
quint64 CaptureEngine::DroppedFrameCount() const
{
    // 0 when not connected, since the count belongs to the live pipeline.
    return d->live ? d->live->droppedFrames() : 0;
}
QString CaptureEngine::LastError() const
{
    return d->lastError;
}
