#pragma once

#include "GstRef.h"

#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <vector>

class SimulatedTuner;

// One capture device as the engine lists it.
struct CaptureDevice {
    enum Kind {
        SimulatedCamera,
        SimulatedMicrophone,
        SystemDevice,
        SimulatedTvCard,
        SimulatedCamcorder,
        FireWireCamcorder,
    };
    QString name;
    Kind kind = SystemDevice;
    QStringList inputs;
    // V4L2 device node, when known (inputs are switched through it).
    QString v4l2Path;
    GstRef<GstDevice> device;
    // The simulated TV card's tuner (kept across re-readings of the lists).
    std::shared_ptr<::SimulatedTuner> simulatedTuner;
    // The tape transport of a DV camcorder (null for other devices).
    std::shared_ptr<class DvDeck> deck;
};

// Video and audio capture devices: the system's (GstDeviceMonitor) and, when
// FRAMEWARDEN_SIMULATED_DEVICES=1, simulated ones listed first.
class DeviceCatalog {
public:
    DeviceCatalog();
    ~DeviceCatalog();
    DeviceCatalog(const DeviceCatalog &) = delete;
    DeviceCatalog &operator=(const DeviceCatalog &) = delete;

    void refresh();
    // Re-reads the lists when the last reading is older than maxAgeMs.
    void refreshIfOlder(qint64 maxAgeMs);
    // Reads the lists on a worker thread (asking the system for its devices
    // takes a while); the next use of the catalogue waits for them.
    void refreshAhead();

    const std::vector<CaptureDevice> &videoDevices() const;
    const std::vector<CaptureDevice> &audioDevices() const;
    const CaptureDevice *video(int index) const;
    const CaptureDevice *audio(int index) const;

    // A new source element for the device and input; nullptr (with a reason in
    // *error) when it cannot be created.
    static GstElement *createVideoSource(const CaptureDevice &device, int input, QString *error);
    static GstElement *createAudioSource(const CaptureDevice &device, int input, QString *error);

    static bool simulatedDevicesEnabled();

private:
    static void simulateUnplug(GstElement *source);
    void addSimulated();
    void addSystemDevices();

    // Takes over the lists read ahead, once they are there.
    void settle() const;

    mutable std::vector<CaptureDevice> m_video;
    mutable std::vector<CaptureDevice> m_audio;
    mutable qint64 m_readAtMs = -1;
    mutable std::future<DeviceCatalog *> m_ahead;
    mutable std::shared_ptr<::SimulatedTuner> m_simulatedTuner;
    // The simulated camcorder keeps its tape across re-readings of the lists.
    mutable std::shared_ptr<class SimulatedCamcorder> m_camcorder;
};
