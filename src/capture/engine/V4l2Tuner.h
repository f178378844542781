#pragma once

#include "TunerBackend.h"

#include <QString>

#include <cstdint>
#include <memory>

// The tuner of a V4L2 capture device: the input of type tuner, the standard
// (VIDIOC_S_STD), the carrier (VIDIOC_S_FREQUENCY / VIDIOC_G_FREQUENCY) and
// the signal strength (VIDIOC_G_TUNER).
class V4l2Tuner : public TunerBackend {
public:
    ~V4l2Tuner() override;

    // nullptr when the node cannot be opened or has no tuner (*error says which).
    static std::unique_ptr<V4l2Tuner> open(const QString &devicePath, QString *error);

    // The V4L2 standard set for a TV format value of the format list; 0 for
    // an unknown value.
    static std::uint64_t v4l2Standard(quint32 format);
    // kHz to the tuner's frequency units (62.5 kHz, or 62.5 Hz for a tuner
    // with V4L2_TUNER_CAP_LOW) and back.
    static std::uint32_t toUnits(int kHz, bool lowUnits);
    static int fromUnits(std::uint32_t units, bool lowUnits);

    const QString &path() const { return m_path; }

    bool setStandard(quint32 format, QString *error) override;
    bool tune(int channel, int kHz, QString *error) override;
    int frequencyKHz() override;
    int signal() override;

private:
    V4l2Tuner(int fd, const QString &path, std::uint32_t tuner, bool lowUnits,
        std::uint32_t rangeLow, std::uint32_t rangeHigh);

    int m_fd;
    QString m_path;
    std::uint32_t m_tuner;
    bool m_lowUnits;
    std::uint32_t m_rangeLow;
    std::uint32_t m_rangeHigh;
};
