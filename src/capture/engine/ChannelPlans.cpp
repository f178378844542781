/*
 * Picks the analogue channel plan for a country code and input type, and turns channel numbers
 * into carrier frequencies in kHz and back. Each plan is a list of bands, where a channel's
 * carrier is the band's first carrier plus its distance from the band's first channel times the
 * step. Channels above a plan's table are extrapolated from its highest carrier; channelAt()
 * inverts this by scanning channels 0..999 for the nearest carrier within 100 kHz.
 */
#include "ChannelPlans.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace {

// first..last channel from firstKHz, stepKHz apart.
struct Band {
    // Bands in one plan never share a channel number, so the first band that holds a channel is
    // its only one.
    int first;
    int last;
    int firstKHz;
    int stepKHz;
};

using Bands = std::vector<Band>;

// Channels whose carriers do not follow a step are bands of one.
Band one(int channel, int kHz)
{
    return { channel, channel, kHz, 0 };
}

const Bands &usBroadcast()
{
    // Example: channel 14 is 471250 kHz, and channel 83 is 471250 + 69 × 6000 = 885250 kHz.
    static const Bands b { { 2, 4, 55250, 6000 }, { 5, 6, 77250, 6000 }, { 7, 13, 175250, 6000 },
        { 14, 83, 471250, 6000 } };
    return b;
}

const Bands &usCable()
{
    // Channel numbers ascend but carriers don't: 14..22 sit below 23..94, and 95..99 lower still.
    static const Bands b { one(1, 73250), { 2, 4, 55250, 6000 }, { 5, 6, 77250, 6000 },
        { 7, 13, 175250, 6000 }, { 14, 22, 121250, 6000 }, { 23, 94, 217250, 6000 },
        { 95, 99, 91250, 6000 }, { 100, 158, 649250, 6000 } };
    return b;
}

const Bands &japanBroadcast()
{
    static const Bands b { { 1, 3, 91250, 6000 }, { 4, 7, 171250, 6000 }, { 8, 12, 193250, 6000 },
        { 13, 62, 471250, 6000 } };
    return b;
}

const Bands &japanCable()
{
    static const Bands b { { 1, 3, 91250, 6000 }, { 4, 7, 171250, 6000 }, { 8, 12, 193250, 6000 },
        { 13, 22, 109250, 6000 }, { 23, 27, 223250, 6000 }, { 28, 63, 253250, 6000 } };
    return b;
}

const Bands &europeWest()
{
    static const Bands b { { 2, 4, 48250, 7000 }, { 5, 12, 175250, 7000 },
        { 21, 69, 471250, 8000 } };
    return b;
}

// Broadcast channels, then the special cable channels S1..S41 as 71..111.
const Bands &europeWestCable()
{
    // Channels 13..20 and 70 fall in no band and give -1.
    static const Bands b { { 2, 4, 48250, 7000 }, { 5, 12, 175250, 7000 }, { 21, 69, 471250, 8000 },
        { 71, 80, 105250, 7000 }, { 81, 90, 231250, 7000 }, { 91, 111, 303250, 8000 } };
    return b;
}

const Bands &europeEast()
{
    static const Bands b { one(1, 49750), one(2, 59250), { 3, 5, 77250, 8000 },
        { 6, 12, 175250, 8000 }, { 21, 69, 471250, 8000 } };
    return b;
}

const Bands &europeEastCable()
{
    static const Bands b { one(1, 49750), one(2, 59250), { 3, 5, 77250, 8000 },
        { 6, 12, 175250, 8000 }, { 21, 69, 471250, 8000 }, { 71, 78, 111250, 8000 },
        { 81, 89, 231250, 8000 }, { 91, 111, 303250, 8000 } };
    return b;
}

const Bands &france()
{
    static const Bands b { one(2, 55750), one(3, 60500), one(4, 63750), { 5, 10, 176000, 8000 },
        { 21, 69, 471250, 8000 } };
    return b;
}

// Ireland's VHF A..J as 1..9, then the UHF channels both countries use.
const Bands &ukIreland()
{
    static const Bands b { { 1, 3, 45750, 8000 }, { 4, 9, 175250, 8000 },
        { 21, 69, 471250, 8000 } };
    return b;
}

// VHF A..H2 as 1..10.
const Bands &italy()
{
    static const Bands b { one(1, 53750), one(2, 62250), one(3, 82250), one(4, 175250),
        one(5, 183750), one(6, 192250), one(7, 201250), one(8, 210250), one(9, 217250),
        one(10, 224250), { 21, 69, 471250, 8000 } };
    return b;
}

const Bands &australia()
{
    static const Bands b { one(0, 46250), one(1, 57250), one(2, 64250), one(3, 86250),
        one(4, 95250), one(5, 102250), { 6, 9, 175250, 7000 }, { 10, 12, 209250, 7000 },
        { 28, 69, 527250, 7000 } };
    return b;
}

const Bands &china()
{
    static const Bands b { { 1, 3, 49750, 8000 }, { 4, 5, 77250, 8000 }, { 6, 12, 168250, 8000 },
        { 13, 24, 471250, 8000 }, { 25, 68, 607250, 8000 } };
    return b;
}

const Bands &southAfrica()
{
    // Channel 12 falls in no band and gives -1.
    static const Bands b { { 4, 11, 175250, 8000 }, one(13, 247430), { 21, 69, 471250, 8000 } };
    return b;
}

const Bands &bandsOf(ChannelPlans::Plan plan)
{
    switch (plan) {
    case ChannelPlans::UsBroadcast:
        return usBroadcast();
    case ChannelPlans::UsCable:
        return usCable();
    case ChannelPlans::JapanBroadcast:
        return japanBroadcast();
    case ChannelPlans::JapanCable:
        return japanCable();
    case ChannelPlans::EuropeWest:
        return europeWest();
    case ChannelPlans::EuropeWestCable:
        return europeWestCable();
    case ChannelPlans::EuropeEast:
        return europeEast();
    case ChannelPlans::EuropeEastCable:
        return europeEastCable();
    case ChannelPlans::France:
        return france();
    case ChannelPlans::UkIreland:
        return ukIreland();
    case ChannelPlans::Italy:
        return italy();
    case ChannelPlans::Australia:
        return australia();
    case ChannelPlans::China:
        return china();
    case ChannelPlans::SouthAfrica:
        return southAfrica();
    }
    // Reached only by a value outside the listed plans; Western Europe is the fallback.
    return europeWest();
}

bool among(int code, std::initializer_list<int> codes)
{
    // A linear search of the short list.
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The Americas and the others that use the North American 6 MHz plan.
bool usesUsPlan(int code)
{
    // Codes listed singly plus the ranges 501..509 and 591..598 select the North American plan.
    if (among(code,
            { 1, 2, 51, 52, 53, 54, 55, 56, 57, 58, 63, 82, 886, 670, 671, 684, 691, 692, 297, 599,
                590, 680, 299 }))
        return true;
    return (code >= 501 && code <= 509) || (code >= 591 && code <= 598);
}

// The former OIRT countries (D/K on the eastern channel grid).
bool usesEasternPlan(int code)
{
    return among(
        code, { 7, 36, 40, 359, 370, 371, 372, 373, 374, 375, 380, 420, 421, 850, 976, 994, 995 });
}

} // namespace

ChannelPlans::Plan ChannelPlans::planFor(int countryCode, int inputType)
{
    // Only Antenna counts as over-the-air; any other input type picks the cable variant, for the
    // plans that have one.
    const bool cable = inputType != Antenna;
    // The checks run in order and the first match wins; a code matched nowhere gets the Western
    // European plan. France, UK and Ireland, Italy, Australia, China and South Africa have one
    // table for both inputs.
    if (usesUsPlan(countryCode))
        return cable ? UsCable : UsBroadcast;
    if (countryCode == 81)
        return cable ? JapanCable : JapanBroadcast;
    if (countryCode == 33)
        return France;
    if (among(countryCode, { 44, 353, 852, 853, 500 }))
        return UkIreland;
    if (among(countryCode, { 39, 378 }))
        return Italy;
    if (countryCode == 61)
        return Australia;
    if (countryCode == 86)
        return China;
    if (among(countryCode, { 27, 264, 266 }))
        return SouthAfrica;
    if (usesEasternPlan(countryCode))
        return cable ? EuropeEastCable : EuropeEast;
    return cable ? EuropeWestCable : EuropeWest;
}

QString ChannelPlans::planName(Plan plan)
{
    // Indexed directly by the plan value, so the order here must follow the Plan values.
    static const char *const names[]
        = { "US broadcast", "US cable", "Japan broadcast", "Japan cable", "Western Europe",
              "Western Europe cable", "Eastern Europe", "Eastern Europe cable", "France",
              "UK and Ireland", "Italy", "Australia", "China", "South Africa" };
    return QString::fromLatin1(names[plan]);
}

int ChannelPlans::frequencyKHz(Plan plan, int channel)
{
    const Bands &bands = bandsOf(plan);
    // Example: UsBroadcast channel 7 lies in 7..13 and gives 175250 + 0 × 6000 = 175250 kHz.
    for (const Band &b : bands)
        if (channel >= b.first && channel <= b.last)
            return b.firstKHz + (channel - b.first) * b.stepKHz;
    // Above the table: on from the highest carrier at the spacing of the band
    // with the highest numbers.
    const Band *top = &bands.front();
    int highestKHz = 0;
    for (const Band &b : bands) {
        if (b.last > top->last)
            top = &b;
        highestKHz = std::max(highestKHz, b.firstKHz + (b.last - b.first) * b.stepKHz);
    }
    // Channels in gaps or below the table, and plans whose top band is a single channel, give -1.
    // Example: UsBroadcast channel 90 gives 885250 + 7 × 6000 = 927250 kHz.
    if (channel <= top->last || top->stepKHz == 0)
        return -1;
    // Done in 64 bits so a large channel number cannot overflow; results above 4000000 kHz give
    // -1.
    const qint64 kHz = highestKHz + qint64(channel - top->last) * top->stepKHz;
    return kHz > 4000000 ? -1 : int(kHz);
}

int ChannelPlans::channelAt(Plan plan, int kHz)
{
    int best = -1;
    // 101 makes the window 100 kHz inclusive, and the strict comparison keeps the lowest channel
    // on a tie. Example: UsBroadcast at 175300 kHz gives channel 7, 50 kHz off, and a frequency
    // with no carrier within 100 kHz gives -1.
    int bestDistance = 101;
    for (int channel = 0; channel <= 999; ++channel) {
        const int f = frequencyKHz(plan, channel);
        if (f < 0)
            continue;
        const int distance = std::abs(f - kHz);
        if (distance < bestDistance) {
            best = channel;
            bestDistance = distance;
        }
    }
    return best;
}
