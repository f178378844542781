#pragma once

#include "GstRef.h"
#include "TunerBackend.h"

#include <QElapsedTimer>
#include <QRgb>
#include <QSet>

// The TV card among the simulated devices. A few channels carry a station,
// each its own picture: its number over a moving ball on a colour of its own;
// every other channel shows snow and no signal. After a retune the signal
// shows once the tuner has locked (LockMilliseconds), as on a real card.
//
// The channels with a station are FRAMEWARDEN_SIMULATED_TV_CHANNELS (numbers
// separated by commas; empty for none) or DefaultStations. The tuner accepts
// carriers from 44 MHz up to 2.5 GHz.
class SimulatedTuner : public TunerBackend {
public:
    static constexpr int LockMilliseconds = 40;
    static constexpr int LowestKHz = 44000;
    static constexpr int HighestKHz = 2500000;

    SimulatedTuner();

    static QSet<int> DefaultStations();
    // The background colour of a station's picture.
    static QRgb stationColour(int channel);

    // The TV input's source: a bin showing whatever is tuned.
    GstElement *createSource(QString *error);

    bool setStandard(quint32 format, QString *error) override;
    bool tune(int channel, int kHz, QString *error) override;
    int frequencyKHz() override;
    int signal() override;

    bool hasStation(int channel) const { return m_stations.contains(channel); }

private:
    void showTuned();

    QSet<int> m_stations;
    int m_channel = 2;
    int m_kHz = 55250;
    quint32 m_standard = 0;
    QElapsedTimer m_sinceTune;
    GstRef<GstElement> m_pattern;
    GstRef<GstElement> m_caption;
};
