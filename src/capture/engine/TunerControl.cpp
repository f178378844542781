/*
 * Turns channel numbers into tuner carriers through the channel plan chosen by country and input
 * type. backendFor finds the tuner for the connected device: either the simulated card's own
 * tuner, or a V4L2 tuner that is opened once per device path. It also hands the chosen TV format
 * to each backend once. Every public call that can fail clears m_error first, so lastError
 * describes only the latest call.
 */
#include "TunerControl.h"

#include "DeviceCatalog.h"
#include "SimulatedTuner.h"
#include "V4l2Tuner.h"

TunerControl::TunerControl() = default;
TunerControl::~TunerControl() = default;

bool TunerControl::isKnownFormat(quint32 format)
{
    // Uses the V4L2 mapping table for both kinds of backend, so the simulated and real tuners
    // accept the same set of formats.
    return V4l2Tuner::v4l2Standard(format) != 0;
}

ChannelPlans::Plan TunerControl::plan() const
{
    return ChannelPlans::planFor(m_country, m_input);
}

TunerBackend *TunerControl::backendFor(const CaptureDevice *device)
{
    if (!device)
        return nullptr;
    TunerBackend *backend = nullptr;
    if (device->kind == CaptureDevice::SimulatedTvCard) {
        backend = device->simulatedTuner.get();
    } else if (device->kind == CaptureDevice::SystemDevice && !device->v4l2Path.isEmpty()) {
        // Keeps the open V4L2 tuner while the path stays the same. A new path closes the old node
        // when the unique_ptr is replaced.
        if (!m_v4l2 || m_v4l2->path() != device->v4l2Path) {
            // Forgets the record of which backend has the format before the old tuner is
            // destroyed. A new tuner could reuse the old address and would then wrongly seem to
            // have the format already.
            if (m_formatGivenTo == m_v4l2.get())
                m_formatGivenTo = nullptr;
            m_v4l2 = V4l2Tuner::open(device->v4l2Path, &m_error);
        }
        backend = m_v4l2.get();
    }
    if (!backend) {
        // Keeps the more specific error that a failed open already stored.
        if (m_error.isEmpty())
            m_error = QStringLiteral("The device \"%1\" has no TV tuner.").arg(device->name);
        return nullptr;
    }
    // Sends the format only once to each backend, when that backend is first used after setFormat.
    // A refusal is recorded but does not stop the backend from being returned.
    if (m_format != 0 && m_formatGivenTo != backend) {
        QString why;
        if (backend->setStandard(m_format, &why))
            m_formatGivenTo = backend;
        else
            m_error = why; // tuning still works on the card's own standard
    }
    return backend;
}

int TunerControl::setChannel(const CaptureDevice *device, int channel)
{
    m_error.clear();
    if (!device) {
        m_error = QStringLiteral("The capture device is not connected.");
        return NotSetUp;
    }
    TunerBackend *tuner = backendFor(device);
    if (!tuner)
        return NoTuner;
    if (channel == -1) {
        const int kHz = tuner->frequencyKHz();
        // A tuner that cannot report its frequency (-1) is treated the same as a carrier that is
        // not in the plan.
        const int found = kHz < 0 ? -1 : ChannelPlans::channelAt(plan(), kHz);
        if (found < 0) {
            m_error = QStringLiteral("The tuned frequency is no channel of the %1 plan.")
                          .arg(ChannelPlans::planName(plan()));
            return Unreadable;
        }
        return found;
    }
    const int kHz = ChannelPlans::frequencyKHz(plan(), channel);
    if (kHz < 0) {
        m_error = QStringLiteral("The %1 plan has no channel %2.")
                      .arg(ChannelPlans::planName(plan()))
                      .arg(channel);
        return Refused;
    }
    if (!tuner->tune(channel, kHz, &m_error))
        return Refused;
    return channel;
}

int TunerControl::signal(const CaptureDevice *device)
{
    if (!device)
        return 0;
    TunerBackend *tuner = backendFor(device);
    return tuner ? tuner->signal() : 0;
}

bool TunerControl::setInputType(int type)
{
    if (type != ChannelPlans::Cable && type != ChannelPlans::Antenna)
        return false;
    m_input = type;
    return true;
}

bool TunerControl::setCountryCode(int code)
{
    if (code <= 0)
        return false;
    m_country = code;
    return true;
}

bool TunerControl::setFormat(const CaptureDevice *device, quint32 format)
{
    m_error.clear();
    if (!isKnownFormat(format)) {
        m_error = QStringLiteral("Unknown TV format 0x%1.").arg(format, 8, 16, QLatin1Char('0'));
        return false;
    }
    m_format = format;
    // Clearing this makes the next backendFor resend the format, even to a backend that already
    // had an older one.
    m_formatGivenTo = nullptr;
    if (!device)
        return true; // given to the tuner when it is next used
    TunerBackend *tuner = backendFor(device);
    if (!tuner)
        return true;
    // True only if the device's tuner accepted the format just now. If there is no tuner, the
    // format is stored and the call still succeeds.
    return m_formatGivenTo == tuner;
}
