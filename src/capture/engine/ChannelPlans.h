#pragma once

#include <QString>

// The analogue TV channel plans: which frequency a channel number stands for,
// by the country and by antenna or cable reception.
//
// Every plan is a list of bands; a band is a run of channels spaced evenly
// from its first vision carrier. Above the last band of a plan the channel
// numbers go on at that band's spacing, so a tuner whose range reaches higher
// can still be told numbers the printed tables stop short of; whether a
// frequency is receivable is the tuner's business.
class ChannelPlans {
public:
    enum Plan {
        UsBroadcast,
        UsCable,
        JapanBroadcast,
        JapanCable,
        EuropeWest,
        EuropeWestCable,
        EuropeEast,
        EuropeEastCable,
        France,
        UkIreland,
        Italy,
        Australia,
        China,
        SouthAfrica,
    };

    enum Input {
        Cable = 1,
        Antenna = 2,
    };

    // The plan for a country (its telephone code, as the country list gives
    // it) and the reception.
    static Plan planFor(int countryCode, int inputType);
    static QString planName(Plan plan);

    // The vision carrier of a channel in kHz, or -1 when the plan has no
    // such channel (0, negative, below the first band, or in a gap).
    static int frequencyKHz(Plan plan, int channel);
    // The channel whose carrier lies within 100 kHz of the frequency (a tuner
    // reports what it was given, in its own steps), or -1.
    static int channelAt(Plan plan, int kHz);
    // The highest channel number the search and scan commands ask for.
    static constexpr int LastChannel = 255;
};
