/*
 * Simulates a TV tuner card: a fixed set of channels carries a station, and the picture and signal
 * depend on which channel was last tuned. The constructor picks the station set and starts the
 * lock timer; createSource builds a GStreamer bin and keeps handles to its test pattern and text
 * overlay. tune and showTuned then restyle those two elements in place, so the running pipeline
 * changes picture without being rebuilt. tune and signal work before createSource is called; only
 * the picture update waits for the handles.
 */
#include "SimulatedTuner.h"

#include "GstUtil.h"

#include <QColor>

SimulatedTuner::SimulatedTuner()
{
    // A set but empty variable gives no stations at all. Parts that are not integers are skipped,
    // spaces around a number are trimmed, and a repeated number counts once. For example "3, x,57"
    // gives {3, 57}.
    if (qEnvironmentVariableIsSet("FRAMEWARDEN_SIMULATED_TV_CHANNELS")) {
        const QString list = qEnvironmentVariable("FRAMEWARDEN_SIMULATED_TV_CHANNELS");
        for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int channel = part.trimmed().toInt(&ok);
            if (ok)
                m_stations.insert(channel);
        }
    } else {
        m_stations = DefaultStations();
    }
    // Started here so that signal stays 0 for the first lock interval after construction as well
    // as after each tune.
    m_sinceTune.start();
}

QSet<int> SimulatedTuner::DefaultStations()
{
    return { 3, 6, 10, 12, 22, 35, 57 };
}

QRgb SimulatedTuner::stationColour(int channel)
{
    // Hues far apart for neighbouring numbers, bright enough to tell apart.
    const int hue = (channel * 137) % 360;
    // The 137 step puts neighbouring channels far apart on the hue circle. For example, channel 3
    // gives hue 411 % 360 = 51 and channel 6 gives 822 % 360 = 102.
    return QColor::fromHsv(hue, 200, 200).rgb();
}

GstElement *SimulatedTuner::createSource(QString *error)
{
    GstElement *pattern = gstutil::make("videotestsrc", error);
    GstElement *caption = gstutil::make("textoverlay", error);
    if (!pattern || !caption) {
        gstAdopt(pattern); // released with the handles
        gstAdopt(caption);
        return nullptr;
    }
    // Live, so the pattern produces frames at the clock's pace like a real capture source.
    g_object_set(pattern, "is-live", TRUE, nullptr);
    g_object_set(caption, "font-desc", "Sans Bold 40", "shaded-background", FALSE, nullptr);
    gst_util_set_object_arg(G_OBJECT(caption), "halignment", "center");
    gst_util_set_object_arg(G_OBJECT(caption), "valignment", "center");
    GstElement *bin = gst_bin_new(nullptr);
    gst_bin_add_many(GST_BIN(bin), pattern, caption, nullptr);
    gst_element_link(pattern, caption);
    // Exposes the overlay's output as the bin's single "src" pad, so callers link to the bin
    // without knowing its contents.
    GstRef<GstPad> out(gst_element_get_static_pad(caption, "src"));
    gst_element_add_pad(bin, gst_ghost_pad_new("src", out.get()));
    m_pattern = gstShare(pattern);
    m_caption = gstShare(caption);
    // Styles the new elements for the channel already tuned, because tune may have run before the
    // source existed.
    showTuned();
    return bin;
}

bool SimulatedTuner::setStandard(quint32 format, QString *)
{
    m_standard = format;
    return true;
}

bool SimulatedTuner::tune(int channel, int kHz, QString *error)
{
    // The range check is in kHz, from LowestKHz to HighestKHz. The channel number itself is not
    // checked here; a channel without a station still tunes and just shows snow.
    if (kHz < LowestKHz || kHz > HighestKHz) {
        if (error)
            *error = QStringLiteral("%1 MHz is outside the tuner's range.").arg(kHz / 1000.0);
        return false;
    }
    m_channel = channel;
    m_kHz = kHz;
    m_sinceTune.restart();
    showTuned();
    return true;
}

int SimulatedTuner::frequencyKHz()
{
    return m_kHz;
}

int SimulatedTuner::signal()
{
    // Returns full strength only for a station channel, and only once LockMilliseconds have passed
    // since the last tune. For example, a read 10 ms after tuning channel 3 gives 0, and a read 50
    // ms after gives 100.
    if (!m_stations.contains(m_channel) || m_sinceTune.elapsed() < LockMilliseconds)
        return 0;
    return 100;
}

void SimulatedTuner::showTuned()
{
    // Returns early until createSource has stored the handles.
    if (!m_pattern || !m_caption)
        return;
    if (m_stations.contains(m_channel)) {
        // Sets the alpha byte so the colour is fully opaque ARGB, as the pattern's colour
        // properties take it.
        const QRgb colour = stationColour(m_channel) | 0xff000000u;
        g_object_set(m_pattern.get(), "background-color", guint(colour), "foreground-color",
            guint(0xffffffffu), nullptr);
        gst_util_set_object_arg(G_OBJECT(m_pattern.get()), "pattern", "ball");
        g_object_set(m_caption.get(), "text", QByteArray::number(m_channel).constData(), nullptr);
    } else {
        gst_util_set_object_arg(G_OBJECT(m_pattern.get()), "pattern", "snow");
        g_object_set(m_caption.get(), "text", "", nullptr);
    }
}
