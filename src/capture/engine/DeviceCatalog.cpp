/*
 * Keeps the lists of video and audio capture devices and makes GStreamer source elements for their
 * entries. refresh rebuilds both lists: simulated devices first when they are enabled, then the
 * device monitor's video sources sorted by name, then FireWire camcorders, and the monitor's audio
 * sources sorted by name. refreshAhead does the same reading into a separate catalogue on a worker
 * thread. settle, called first by every accessor, by every refresh and by the destructor, waits
 * for that reading and moves its lists in. Source creation is static and uses only the
 * CaptureDevice passed to it.
 */
#include "DeviceCatalog.h"

#include "FireWireDecks.h"
#include "GstUtil.h"
#include "SimulatedTuner.h"
#include "SimulatedCamcorder.h"

#include <QDateTime>
#include <QFile>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>

namespace {

// Display names of the simulated devices as they appear in the lists.
const char *const kSimulatedCamera = "Framewarden Test Camera";
const char *const kSimulatedMicrophone = "Framewarden Test Microphone";
const char *const kSimulatedTuner = "Framewarden Test TV Card";
const char *const kSimulatedCamcorder = "Framewarden Test Camcorder";

// A file descriptor closed on scope exit.
class Fd {
public:
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    // Only a valid descriptor is closed, so holding the −1 of a failed open does nothing harmful.
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copying is forbidden so each descriptor is closed exactly once.
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads one string field from the device's property structure. It gives an empty string when the
// device has no properties, the key is absent or the value is not a string.
QString stringProperty(GstDevice *device, const char *key)
{
    StructureRef props(gst_device_get_properties(device));
    if (!props)
        return {};
    const gchar *value = gst_structure_get_string(props.get(), key);
    return value ? QString::fromUtf8(value) : QString();
}

// Asks the driver for input 0, 1, 2 … until it refuses, up to 64, so a list index equals the V4L2
// input index later passed to VIDIOC_S_INPUT. An empty path or a failed open gives an empty list.
QStringList v4l2Inputs(const QString &path)
{
    QStringList names;
    Fd fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK));
    if (fd.get() < 0)
        return names;
    for (int i = 0; i < 64; ++i) {
        v4l2_input input {};
        input.index = static_cast<__u32>(i);
        if (::ioctl(fd.get(), VIDIOC_ENUMINPUT, &input) != 0)
            break;
        names << QString::fromUtf8(reinterpret_cast<const char *>(input.name));
    }
    return names;
}

// Opens its own descriptor, selects the input and closes it again, so the selection is made before
// the capture element opens the node. It returns false when either the open or the ioctl fails.
bool selectV4l2Input(const QString &path, int index)
{
    Fd fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK));
    if (fd.get() < 0)
        return false;
    int value = index;
    return ::ioctl(fd.get(), VIDIOC_S_INPUT, &value) == 0;
}

} // namespace

DeviceCatalog::DeviceCatalog() = default;

DeviceCatalog::~DeviceCatalog()
{
    // The pending result is also taken over, so the catalogue the worker allocated is deleted
    // here.
    settle(); // a reading still under way is waited for
}

bool DeviceCatalog::simulatedDevicesEnabled()
{
    // Only the exact value "1" enables the simulated devices; any other value or an unset variable
    // disables them.
    return qEnvironmentVariable("FRAMEWARDEN_SIMULATED_DEVICES") == QLatin1String("1");
}

// Settling first takes over any earlier read-ahead, so its result is not lost when the future is
// replaced.
void DeviceCatalog::refreshAhead()
{
    settle();
    m_ahead = std::async(std::launch::async, [] {
        // The worker initialises GStreamer itself because addSystemDevices needs it. Its fresh
        // catalogue creates its own simulated tuner and camcorder, which settle keeps only when
        // this catalogue has none yet.
        gstutil::ensureInitialised(nullptr);
        auto *lists = new DeviceCatalog;
        lists->refresh();
        return lists;
    });
}

// get() blocks until the worker finishes and leaves the future invalid, so later calls return at
// once. The unique_ptr deletes the worker's catalogue after its lists are moved out; that
// catalogue's own future is invalid, so its destructor does not wait.
void DeviceCatalog::settle() const
{
    if (!m_ahead.valid())
        return;
    const std::unique_ptr<DeviceCatalog> lists(m_ahead.get());
    m_video = std::move(lists->m_video);
    m_audio = std::move(lists->m_audio);
    m_readAtMs = lists->m_readAtMs;
    // The simulated card keeps its tuning across readings, as a driver does.
    if (m_simulatedTuner) {
        // The worker's TV card entries are re-pointed at the tuner this catalogue already had, so
        // their tuning carries over.
        for (auto &d : m_video)
            if (d.kind == CaptureDevice::SimulatedTvCard)
                d.simulatedTuner = m_simulatedTuner;
    } else {
        m_simulatedTuner = lists->m_simulatedTuner;
    }
    if (!m_camcorder)
        m_camcorder = lists->m_camcorder;
}

// The returned reference stays valid until the lists are next rebuilt or taken over, since both
// clear or replace the vector.
const std::vector<CaptureDevice> &DeviceCatalog::videoDevices() const
{
    settle();
    return m_video;
}

const std::vector<CaptureDevice> &DeviceCatalog::audioDevices() const
{
    settle();
    return m_audio;
}

const CaptureDevice *DeviceCatalog::video(int index) const
{
    settle();
    if (index < 0 || index >= static_cast<int>(m_video.size()))
        return nullptr;
    return &m_video[static_cast<size_t>(index)];
}

const CaptureDevice *DeviceCatalog::audio(int index) const
{
    settle();
    if (index < 0 || index >= static_cast<int>(m_audio.size()))
        return nullptr;
    return &m_audio[static_cast<size_t>(index)];
}

// m_readAtMs is −1 before any reading, so the first call always reads. For example, with maxAgeMs
// 5000, a reading at 10000 and now at 16000, the age is 6000, which is over the limit, so the
// lists are read again. Settling first lets a finished read-ahead count as the latest reading.
void DeviceCatalog::refreshIfOlder(qint64 maxAgeMs)
{
    settle();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_readAtMs < 0 || now - m_readAtMs > maxAgeMs)
        refresh();
}

// Clearing invalidates every pointer and reference earlier accessors returned.
void DeviceCatalog::refresh()
{
    settle();
    m_video.clear();
    m_audio.clear();
    if (simulatedDevicesEnabled())
        addSimulated();
    addSystemDevices();
    m_readAtMs = QDateTime::currentMSecsSinceEpoch();
}

// The video list gains the camera, the TV card and the camcorder in that order; the microphone
// goes into the audio list. An existing tuner or camcorder is reused, so refreshing the same
// catalogue keeps their state.
void DeviceCatalog::addSimulated()
{
    CaptureDevice camera;
    camera.name = QString::fromUtf8(kSimulatedCamera);
    camera.kind = CaptureDevice::SimulatedCamera;
    camera.inputs = { QStringLiteral("Moving picture"), QStringLiteral("Still picture") };
    m_video.push_back(std::move(camera));

    // --- simulated TV card: a camera input and a TV input -------------------
    if (!m_simulatedTuner)
        m_simulatedTuner = std::make_shared<::SimulatedTuner>();
    CaptureDevice tvCard;
    tvCard.name = QString::fromUtf8(kSimulatedTuner);
    tvCard.kind = CaptureDevice::SimulatedTvCard;
    tvCard.inputs = { QStringLiteral("Camera"), QStringLiteral("Television") };
    tvCard.simulatedTuner = m_simulatedTuner;
    m_video.push_back(std::move(tvCard));

    CaptureDevice microphone;
    microphone.name = QString::fromUtf8(kSimulatedMicrophone);
    microphone.kind = CaptureDevice::SimulatedMicrophone;
    microphone.inputs = { QStringLiteral("Tone"), QStringLiteral("Silence") };
    m_audio.push_back(std::move(microphone));

    if (!m_camcorder)
        m_camcorder = std::make_shared<SimulatedCamcorder>();
    CaptureDevice camcorder;
    camcorder.name = QString::fromUtf8(kSimulatedCamcorder);
    camcorder.kind = CaptureDevice::SimulatedCamcorder;
    camcorder.inputs = { QStringLiteral("DV") };
    camcorder.deck = m_camcorder;
    m_video.push_back(std::move(camcorder));
}

void DeviceCatalog::addSystemDevices()
{
    // Without GStreamer no system devices are added, and FireWire camcorders are skipped as well,
    // since they are added further down this function.
    if (!gstutil::ensureInitialised(nullptr))
        return;
    GstRef<GstDeviceMonitor> monitor(gst_device_monitor_new());
    gst_device_monitor_add_filter(monitor.get(), "Video/Source", nullptr);
    gst_device_monitor_add_filter(monitor.get(), "Audio/Source", nullptr);
    GList *list = gst_device_monitor_get_devices(monitor.get());
    // The monitor lists newest first; keep the system's order stable by name.
    std::vector<CaptureDevice> video;
    std::vector<CaptureDevice> audio;
    for (GList *l = list; l; l = l->next) {
        auto *device = GST_DEVICE(l->data);
        CaptureDevice entry;
        entry.device = GstRef<GstDevice>(device); // takes the list's reference
        GStringRef name(gst_device_get_display_name(device));
        entry.name = QString::fromUtf8(name.get());
        if (gst_device_has_classes(device, "Video/Source")) {
            // Prefers the V4L2-specific path property and falls back to device.path; both may be
            // missing, which leaves the path empty.
            entry.v4l2Path = stringProperty(device, "api.v4l2.path");
            if (entry.v4l2Path.isEmpty())
                entry.v4l2Path = stringProperty(device, "device.path");
            entry.inputs = v4l2Inputs(entry.v4l2Path);
            // A device without enumerable inputs still gets one input, so input index 0 always
            // exists.
            if (entry.inputs.isEmpty())
                entry.inputs << QStringLiteral("Camera");
            video.push_back(std::move(entry));
        } else {
            entry.inputs << QStringLiteral("Default");
            audio.push_back(std::move(entry));
        }
    }
    // Only the list nodes are freed; each device's reference now belongs to its entry.
    g_list_free(list);
    auto byName = [](const CaptureDevice &a, const CaptureDevice &b) { return a.name < b.name; };
    // stable_sort keeps the monitor's relative order among devices with equal names.
    std::stable_sort(video.begin(), video.end(), byName);
    std::stable_sort(audio.begin(), audio.end(), byName);
    for (auto &d : video)
        m_video.push_back(std::move(d));
    // FireWire camcorders follow the system video devices in their own order, unsorted.
    for (auto &d : firewire::camcorders())
        m_video.push_back(std::move(d));
    for (auto &d : audio)
        m_audio.push_back(std::move(d));
}

// FRAMEWARDEN_SIMULATED_UNPLUG_MS=n: the simulated camera is pulled out n ms
// after it starts. It fails the way a capture driver does when its device is
// gone: a read error on the bus and the end of its stream.
void DeviceCatalog::simulateUnplug(GstElement *source)
{
    bool ok = false;
    const qint64 afterMs = qEnvironmentVariableIntValue("FRAMEWARDEN_SIMULATED_UNPLUG_MS", &ok);
    // A variable that is unset, unparsable, zero or negative leaves the source untouched.
    if (!ok || afterMs <= 0)
        return;
    GstRef<GstPad> pad(gst_element_get_static_pad(source, "src"));
    gst_pad_add_probe(
        pad.get(), GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad *pad, GstPadProbeInfo *info, gpointer data) -> GstPadProbeReturn {
            const GstClockTime pts = GST_BUFFER_PTS(GST_PAD_PROBE_INFO_BUFFER(info));
            const auto limit = static_cast<GstClockTime>(GPOINTER_TO_SIZE(data)) * GST_MSECOND;
            // Buffers without a valid timestamp always pass.
            if (!GST_CLOCK_TIME_IS_VALID(pts) || pts < limit)
                return GST_PAD_PROBE_OK;
            GstRef<GstElement> element(gst_pad_get_parent_element(pad));
            GST_ELEMENT_ERROR(element.get(), RESOURCE, READ, ("The device has been disconnected."),
                ("simulated unplug"));
            // Returning HANDLED means the probe owns the buffer, so it must release it. The flow
            // return of ERROR then reaches the source's push and ends its stream.
            gst_buffer_unref(GST_PAD_PROBE_INFO_BUFFER(info));
            GST_PAD_PROBE_INFO_FLOW_RETURN(info) = GST_FLOW_ERROR;
            return GST_PAD_PROBE_HANDLED;
        },
        GSIZE_TO_POINTER(static_cast<gsize>(afterMs)), nullptr);
}

// Entries are tried in this order: simulated camera, simulated TV card with a tuner, any entry
// with a deck (FireWire or simulated camcorder), and finally a system device.
GstElement *DeviceCatalog::createVideoSource(const CaptureDevice &device, int input, QString *error)
{
    if (device.kind == CaptureDevice::SimulatedCamera) {
        GstElement *src = gstutil::make("videotestsrc", error);
        if (!src)
            return nullptr;
        // Input 1 is a still picture; input 0 a moving ball.
        g_object_set(src, "is-live", TRUE, nullptr);
        // Any input other than 1 gives the moving ball.
        gst_util_set_object_arg(G_OBJECT(src), "pattern", input == 1 ? "smpte100" : "ball");
        simulateUnplug(src);
        return src;
    }
    if (device.kind == CaptureDevice::SimulatedTvCard && device.simulatedTuner) {
        // Input 1 is the tuner; input 0 a camera.
        GstElement *src = input == 1 ? device.simulatedTuner->createSource(error)
                                     : gstutil::make("videotestsrc", error);
        if (src && input != 1) {
            g_object_set(src, "is-live", TRUE, nullptr);
            gst_util_set_object_arg(G_OBJECT(src), "pattern", "ball");
        }
        // The unplug simulation covers both inputs of the TV card.
        if (src)
            simulateUnplug(src);
        return src;
    }
    if (device.deck)
        return device.deck->createSource(error);
    if (!device.device) {
        if (error)
            *error = QStringLiteral("The video device is no longer available.");
        return nullptr;
    }
    // The input is switched only for a known node and a listed index; the element is created
    // whatever the switch's outcome.
    if (!device.v4l2Path.isEmpty() && input >= 0 && input < device.inputs.size())
        selectV4l2Input(device.v4l2Path, input);
    GstElement *src = gst_device_create_element(device.device.get(), nullptr);
    if (!src && error)
        *error = QStringLiteral("The video device \"%1\" cannot be opened.").arg(device.name);
    return src;
}

GstElement *DeviceCatalog::createAudioSource(const CaptureDevice &device, int input, QString *error)
{
    if (device.kind == CaptureDevice::SimulatedMicrophone) {
        GstElement *src = gstutil::make("audiotestsrc", error);
        if (!src)
            return nullptr;
        // Input 1 gives silence; every other input gives the 440 Hz tone at half volume.
        g_object_set(src, "is-live", TRUE, "freq", 440.0, "volume", 0.5, nullptr);
        if (input == 1)
            gst_util_set_object_arg(G_OBJECT(src), "wave", "silence");
        return src;
    }
    if (!device.device) {
        if (error)
            *error = QStringLiteral("The audio device is no longer available.");
        return nullptr;
    }
    GstElement *src = gst_device_create_element(device.device.get(), nullptr);
    if (!src && error)
        *error = QStringLiteral("The audio device \"%1\" cannot be opened.").arg(device.name);
    return src;
}
