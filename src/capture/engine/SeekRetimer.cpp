/*
 * Rewrites the segment that follows a flushing seek on each watched pad, through state shared by
 * the retimer and every pad's probe. arm() raises a generation and stores the chosen base; each
 * probe remembers the last generation it served, waits for a FLUSH_STOP, then replaces the next
 * SEGMENT with one carrying that base. Shared ownership keeps the state alive for probes that
 * outlive the retimer.
 */
#include "SeekRetimer.h"

#include <mutex>

struct SeekRetimer::State {
    std::mutex mutex;
    // Raised by each arm(); a pad retimes once for each.
    guint64 generation = 0;
    GstClockTime base = 0;
};

struct SeekRetimer::PadWatch {
    std::shared_ptr<State> state;
    // The generation this pad last retimed for; equal to the state's means nothing is pending.
    guint64 done = 0;
    // Set by a FLUSH_STOP, so only a segment that follows a flush is rewritten.
    bool flushed = false;
};

SeekRetimer::SeekRetimer()
    : m_state(std::make_shared<State>())
{
}

void SeekRetimer::arm(GstClockTime runningTime)
{
    std::lock_guard lock(m_state->mutex);
    ++m_state->generation;
    // Arming twice before a flush keeps only the later base, since one retime catches the pad up
    // to the newest generation.
    m_state->base = runningTime;
}

void SeekRetimer::watch(GstPad *pad)
{
    auto *watch = new PadWatch { m_state };
    {
        // Seeks made before are not this pad's.
        std::lock_guard lock(m_state->mutex);
        watch->done = m_state->generation;
    }
    // The probe owns watch, and its destroy callback frees it when the probe is removed.
    gst_pad_add_probe(
        pad, GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
        [](GstPad *, GstPadProbeInfo *info, gpointer data) -> GstPadProbeReturn {
            auto &watch = *static_cast<PadWatch *>(data);
            GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
            std::lock_guard lock(watch.state->mutex);
            // Events pass unchanged while no arm is pending for this pad.
            if (watch.done == watch.state->generation)
                return GST_PAD_PROBE_OK;
            if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
                watch.flushed = true;
            } else if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT && watch.flushed) {
                const GstSegment *segment = nullptr;
                gst_event_parse_segment(event, &segment);
                GstSegment retimed;
                gst_segment_copy_into(segment, &retimed);
                retimed.base = watch.state->base;
                GstEvent *replaced = gst_event_new_segment(&retimed);
                // Keeping the seqnum ties the new segment to the seek that caused it.
                gst_event_set_seqnum(replaced, gst_event_get_seqnum(event));
                gst_event_unref(event);
                GST_PAD_PROBE_INFO_DATA(info) = replaced;
                watch.done = watch.state->generation;
                watch.flushed = false;
            }
            return GST_PAD_PROBE_OK;
        },
        watch, [](gpointer data) { delete static_cast<PadWatch *>(data); });
}
