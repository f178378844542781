#pragma once

#include "ChannelPlans.h"

#include <QString>

#include <memory>

struct CaptureDevice;
class TunerBackend;
class V4l2Tuner;

// The engine's tuner operations: the country and the reception choose the
// channel plan, channel numbers become carriers on the connected device's
// tuner, and the TV format goes to the tuner before its first tuning.
class TunerControl {
public:
    // Results of setChannel below 0.
    enum Failure {
        NotSetUp = -1, // not connected
        NoTuner = -2, // the connected device has no (usable) tuner
        Unreadable = -3, // the tuned carrier is no channel of the plan
        Refused = -4, // the channel is not in the plan, or the tuner refused it
    };

    // How long a tuner takes to lock on a station after tuning.
    static constexpr int LockMilliseconds = 60;

    TunerControl();
    ~TunerControl();
    TunerControl(const TunerControl &) = delete;
    TunerControl &operator=(const TunerControl &) = delete;

    // device: the connected video device, nullptr while not connected.
    // channel -1 reads the tuned channel; otherwise tunes it and returns it.
    int setChannel(const CaptureDevice *device, int channel);
    // Non-zero: a station is received.
    int signal(const CaptureDevice *device);
    // 1 cable, 2 antenna.
    bool setInputType(int type);
    bool setCountryCode(int code);
    // A value of the TV format list (a single standard bit).
    bool setFormat(const CaptureDevice *device, quint32 format);

    ChannelPlans::Plan plan() const;
    int countryCode() const { return m_country; }
    int inputType() const { return m_input; }
    quint32 format() const { return m_format; }
    QString lastError() const { return m_error; }

    static bool isKnownFormat(quint32 format);

private:
    TunerBackend *backendFor(const CaptureDevice *device);

    int m_country = 1;
    int m_input = ChannelPlans::Cable;
    quint32 m_format = 0;
    // The backend that has been given m_format.
    TunerBackend *m_formatGivenTo = nullptr;
    std::unique_ptr<V4l2Tuner> m_v4l2;
    QString m_error;
};
