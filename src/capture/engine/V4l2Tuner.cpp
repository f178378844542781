/*
 * Drives the analogue TV tuner of a V4L2 device node through ioctls. open checks that the node is
 * a video device with a tuner and finds the tuner that belongs to the node's tuner-type input. It
 * then reads the tuner's frequency unit size and range, and the object keeps those values together
 * with the file descriptor, which it owns and closes. Frequencies are converted between kHz and
 * the tuner's own units both when tuning and when reading back.
 */
#include "V4l2Tuner.h"

#include <QFile>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int xioctl(int fd, unsigned long request, void *arg)
{
    // Repeats the call whenever a signal interrupts it, so EINTR never reaches the caller as a
    // failure.
    int r;
    do
        r = ::ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

QString systemError()
{
    // Reads errno, so it must be called right after the failing call, before anything else can
    // change errno.
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

V4l2Tuner::V4l2Tuner(int fd, const QString &path, std::uint32_t tuner, bool lowUnits,
    std::uint32_t rangeLow, std::uint32_t rangeHigh)
    : m_fd(fd)
    , m_path(path)
    , m_tuner(tuner)
    , m_lowUnits(lowUnits)
    , m_rangeLow(rangeLow)
    , m_rangeHigh(rangeHigh)
{
}

V4l2Tuner::~V4l2Tuner()
{
    // The object owns the descriptor that open passed in.
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<V4l2Tuner> V4l2Tuner::open(const QString &devicePath, QString *error)
{
    // Non-blocking, so opening or querying a busy device does not hang the caller.
    const int fd = ::open(QFile::encodeName(devicePath).constData(), O_RDWR | O_NONBLOCK);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(devicePath, systemError());
        return nullptr;
    }
    // Each failure after a successful open goes through here so that the descriptor is closed.
    auto fail = [&](const QString &why) -> std::unique_ptr<V4l2Tuner> {
        ::close(fd);
        if (error)
            *error = why;
        return nullptr;
    };
    v4l2_capability caps {};
    if (xioctl(fd, VIDIOC_QUERYCAP, &caps) != 0)
        return fail(QStringLiteral("%1 is not a video device.").arg(devicePath));
    const std::uint32_t capabilities
        = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    if (!(capabilities & V4L2_CAP_TUNER))
        return fail(QStringLiteral("%1 has no tuner.").arg(devicePath));
    // The tuner belongs to the input of type tuner.
    std::uint32_t tunerIndex = 0;
    bool found = false;
    // Stops at the first tuner-type input, or when the input index runs past the last input
    // (ENUMINPUT fails). At most 64 inputs are tried.
    for (std::uint32_t i = 0; i < 64 && !found; ++i) {
        v4l2_input input {};
        input.index = i;
        if (xioctl(fd, VIDIOC_ENUMINPUT, &input) != 0)
            break;
        if (input.type == V4L2_INPUT_TYPE_TUNER) {
            tunerIndex = input.tuner;
            found = true;
        }
    }
    if (!found)
        return fail(QStringLiteral("%1 has no TV input.").arg(devicePath));
    v4l2_tuner tuner {};
    tuner.index = tunerIndex;
    if (xioctl(fd, VIDIOC_G_TUNER, &tuner) != 0)
        return fail(
            QStringLiteral("The tuner of %1 does not answer: %2").arg(devicePath, systemError()));
    // The unit size is fixed for this tuner, so it is read once here and used for every later
    // conversion.
    const bool low = (tuner.capability & V4L2_TUNER_CAP_LOW) != 0;
    return std::unique_ptr<V4l2Tuner>(
        new V4l2Tuner(fd, devicePath, tunerIndex, low, tuner.rangelow, tuner.rangehigh));
}

std::uint64_t V4l2Tuner::v4l2Standard(quint32 format)
{
    switch (format) {
    case 0x1:
        return V4L2_STD_NTSC_M;
    case 0x2:
        return V4L2_STD_NTSC_M_JP;
    case 0x4:
        return V4L2_STD_NTSC_443;
    case 0x10:
        return V4L2_STD_PAL_B;
    case 0x20:
        return V4L2_STD_PAL_D;
    case 0x80:
        return V4L2_STD_PAL_H;
    case 0x100:
        return V4L2_STD_PAL_I;
    case 0x200:
        return V4L2_STD_PAL_M;
    case 0x400:
        return V4L2_STD_PAL_N;
    case 0x800:
        return V4L2_STD_PAL_60;
    case 0x1000:
        return V4L2_STD_SECAM_B;
    case 0x2000:
        return V4L2_STD_SECAM_D;
    case 0x4000:
        return V4L2_STD_SECAM_G;
    case 0x8000:
        return V4L2_STD_SECAM_H;
    case 0x10000:
        return V4L2_STD_SECAM_K;
    case 0x20000:
        return V4L2_STD_SECAM_K1;
    case 0x40000:
        return V4L2_STD_SECAM_L;
    case 0x80000:
        return V4L2_STD_SECAM_LC;
    case 0x100000:
        return V4L2_STD_PAL_Nc;
    default:
        return 0;
    }
}

std::uint32_t V4l2Tuner::toUnits(int kHz, bool lowUnits)
{
    // 62.5 kHz = 1000 kHz / 16; 62.5 Hz = 1 kHz / 16.
    const std::uint64_t k = kHz < 0 ? 0u : std::uint64_t(kHz);
    // One kHz is 16 units of 62.5 Hz. Otherwise the kHz value is rounded to the nearest 62.5 kHz
    // unit, so 55250 kHz gives (884000 + 500) / 1000 = 884. A negative kHz is clamped to 0 first.
    return lowUnits ? std::uint32_t(k * 16u) : std::uint32_t((k * 16u + 500u) / 1000u);
}

int V4l2Tuner::fromUnits(std::uint32_t units, bool lowUnits)
{
    // The reverse of toUnits. For example, 884 units of 62.5 kHz give (884000 + 8) / 16 = 55250
    // kHz, and 884000 units of 62.5 Hz give 884000 / 16 = 55250 kHz.
    return lowUnits ? int(units / 16u) : int((std::uint64_t(units) * 1000u + 8u) / 16u);
}

bool V4l2Tuner::setStandard(quint32 format, QString *error)
{
    v4l2_std_id id = v4l2Standard(format);
    if (id == 0) {
        if (error)
            *error = QStringLiteral("Unknown TV format 0x%1.").arg(format, 8, 16, QLatin1Char('0'));
        return false;
    }
    if (xioctl(m_fd, VIDIOC_S_STD, &id) != 0) {
        if (error)
            *error = QStringLiteral("The device refuses the TV format: %1").arg(systemError());
        return false;
    }
    return true;
}

bool V4l2Tuner::tune(int, int kHz, QString *error)
{
    const std::uint32_t units = toUnits(kHz, m_lowUnits);
    // A rangehigh of 0 is taken to mean the driver gave no range, and the check is skipped. The
    // range is in the same units as the converted value.
    if (m_rangeHigh > 0 && (units < m_rangeLow || units > m_rangeHigh)) {
        if (error)
            *error = QStringLiteral("%1 MHz is outside the tuner's range.").arg(kHz / 1000.0);
        return false;
    }
    v4l2_frequency frequency {};
    frequency.tuner = m_tuner;
    frequency.type = V4L2_TUNER_ANALOG_TV;
    frequency.frequency = units;
    if (xioctl(m_fd, VIDIOC_S_FREQUENCY, &frequency) != 0) {
        if (error)
            *error = QStringLiteral("The tuner refuses %1 MHz: %2")
                         .arg(kHz / 1000.0)
                         .arg(systemError());
        return false;
    }
    return true;
}

int V4l2Tuner::frequencyKHz()
{
    v4l2_frequency frequency {};
    frequency.tuner = m_tuner;
    if (xioctl(m_fd, VIDIOC_G_FREQUENCY, &frequency) != 0)
        return -1;
    // Returns -1 on failure, which TunerControl reports as an unreadable channel.
    return fromUnits(frequency.frequency, m_lowUnits);
}

int V4l2Tuner::signal()
{
    v4l2_tuner tuner {};
    tuner.index = m_tuner;
    if (xioctl(m_fd, VIDIOC_G_TUNER, &tuner) != 0)
        return 0;
    // This is the driver's raw strength value, which V4L2 gives as 0 to 65535. Callers only test
    // it for non-zero.
    return tuner.signal;
}
