#pragma once

#include "GstRef.h"

#include <QString>
#include <QStringList>

#include <vector>

// One capture device as the engine lists it.
struct CaptureDevice {
    enum Kind {
        SimulatedCamera,
        SimulatedMicrophone,
        SystemDevice,
    };
    QString name;
    Kind kind = SystemDevice;
    QStringList inputs;
    // V4L2 device node, when known (inputs are switched through it).
    QString v4l2Path;
    GstRef<GstDevice> device;
};

// Video and audio capture devices: the system's (GstDeviceMonitor) and, when
// FRAMEWARDEN_SIMULATED_DEVICES=1, simulated ones listed first.
class DeviceCatalog {
public:
    DeviceCatalog();

    void refresh();
    // Re-reads the lists when the last reading is older than maxAgeMs.
    void refreshIfOlder(qint64 maxAgeMs);

    const std::vector<CaptureDevice> &videoDevices() const { return m_video; }
    const std::vector<CaptureDevice> &audioDevices() const { return m_audio; }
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

    std::vector<CaptureDevice> m_video;
    std::vector<CaptureDevice> m_audio;
    qint64 m_readAtMs = -1;
};
