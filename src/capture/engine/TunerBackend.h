#pragma once

#include <QString>

// A tuner the engine can work: the simulated one or a V4L2 device's.
class TunerBackend {
public:
    virtual ~TunerBackend() = default;

    // The analogue standard as the TV format list gives it (NTSC_M 1, PAL_B
    // 16 ...). False when the tuner refuses it.
    virtual bool setStandard(quint32 format, QString *error) = 0;
    // Tunes the carrier; channel is the number it stands for in the plan in use.
    virtual bool tune(int channel, int kHz, QString *error) = 0;
    // The tuned carrier in kHz, -1 when the tuner cannot tell.
    virtual int frequencyKHz() = 0;
    // 0 when no station is received (or the tuner has not locked yet).
    virtual int signal() = 0;
};
