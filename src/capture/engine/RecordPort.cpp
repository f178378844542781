/*
 * Routes one tee output into whichever recording file pad is current, and switches to a new file
 * at a scheduled running time. A probe on the requested tee pad sees every buffer and turns its
 * PTS into running time. onData() then decides, under m_mutex, whether to carry out a pending
 * switch and whether to drop the buffer or pass it on. A switch unlinks the old file's pad,
 * offsets the tee pad so the new file starts near zero, and links the new pad. The old file gets
 * its EOS outside the lock. Pauses are cut out by lowering the pad offset on resume.
 */
#include "RecordPort.h"

#include <chrono>

namespace {

GstClockTime runningTimeOf(GstPad *pad, GstClockTime pts)
{
    if (!GST_CLOCK_TIME_IS_VALID(pts))
        return GST_CLOCK_TIME_NONE;
    EventRef event(gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0));
    // Without a segment event the PTS is taken as the running time.
    if (!event)
        return pts;
    const GstSegment *segment = nullptr;
    gst_event_parse_segment(event.get(), &segment);
    return gst_segment_to_running_time(segment, GST_FORMAT_TIME, pts);
}

} // namespace

RecordPort::RecordPort(GstElement *tee, gint64 extraOffset)
    : m_tee(gstShare(tee))
    , m_extraOffset(extraOffset)
{
    m_teePad.reset(gst_element_request_pad_simple(tee, "src_%u"));
    m_probe = gst_pad_add_probe(
        m_teePad.get(),
        static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
        [](GstPad *pad, GstPadProbeInfo *info, gpointer data) -> GstPadProbeReturn {
            GstBuffer *buffer = nullptr;
            if (info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
                GstBufferList *list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
                // A list is judged by its first buffer's time; an empty list is dropped.
                buffer = gst_buffer_list_length(list) ? gst_buffer_list_get(list, 0) : nullptr;
            } else {
                buffer = GST_PAD_PROBE_INFO_BUFFER(info);
            }
            if (!buffer)
                return GST_PAD_PROBE_DROP;
            return static_cast<RecordPort *>(data)->onData(
                pad, runningTimeOf(pad, GST_BUFFER_PTS(buffer)));
        },
        this, nullptr);
}

RecordPort::~RecordPort()
{
    // The probe is removed first, so no new onData() call starts while the pad is being unlinked
    // and released.
    if (m_probe)
        gst_pad_remove_probe(m_teePad.get(), m_probe);
    std::lock_guard lock(m_mutex);
    if (m_peer)
        gst_pad_unlink(m_teePad.get(), m_peer.get());
    gst_element_release_request_pad(m_tee.get(), m_teePad.get());
}

// Replaces any earlier pending switch. A null peer makes the switch just end the current file,
// after which data is dropped.
void RecordPort::schedule(GstClockTime at, GstPad *peer)
{
    std::lock_guard lock(m_mutex);
    m_pending = true;
    m_switchAt = at;
    m_nextPeer = gstShare(peer);
}

bool RecordPort::waitSwitched(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_switched.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_pending; });
}

void RecordPort::switchNow(bool endPrevious)
{
    GstRef<GstPad> ended;
    {
        std::lock_guard lock(m_mutex);
        if (!m_pending)
            return;
        performLocked(&ended);
    }
    m_switched.notify_all();
    if (!ended || !endPrevious)
        return;
    // The stalled streaming thread may hold the file's pad; the end goes out
    // from a GStreamer worker so the caller never waits on it. Tearing the
    // file down later releases such a wait.
    gst_element_call_async(
        m_tee.get(),
        [](GstElement *, gpointer pad) {
            gst_pad_send_event(static_cast<GstPad *>(pad), gst_event_new_eos());
        },
        ended.release(), gst_object_unref);
}

void RecordPort::setPaused(bool paused)
{
    std::lock_guard lock(m_mutex);
    m_paused = paused;
}

void RecordPort::setExtraOffset(gint64 offset)
{
    std::lock_guard lock(m_mutex);
    m_extraOffset = offset;
}

void RecordPort::setBroken(bool broken)
{
    std::lock_guard lock(m_mutex);
    m_broken = broken;
}

quint64 RecordPort::buffersRouted() const
{
    std::lock_guard lock(m_mutex);
    return m_routed;
}

void RecordPort::performLocked(GstRef<GstPad> *endedPeer)
{
    if (m_peer) {
        gst_pad_unlink(m_teePad.get(), m_peer.get());
        *endedPeer = std::move(m_peer);
    }
    if (m_nextPeer) {
        // With the switch at 10 s and no extra offset, the offset is −10 s, so a buffer at 10.5 s
        // reaches the new file at 0.5 s; an extra offset of 2 s makes it 2.5 s.
        gst_pad_set_offset(m_teePad.get(), -static_cast<gint64>(m_switchAt) + m_extraOffset);
        // If the link fails, m_peer stays empty and buffers are dropped until the next switch.
        if (gst_pad_link(m_teePad.get(), m_nextPeer.get()) == GST_PAD_LINK_OK)
            m_peer = std::move(m_nextPeer);
        m_nextPeer.reset();
    }
    // A pause that began before the new file counts from the file's start.
    if (m_inPause && m_pauseStart < m_switchAt)
        m_pauseStart = m_switchAt;
    m_pending = false;
}

GstPadProbeReturn RecordPort::onData(GstPad *pad, GstClockTime runningTime)
{
    GstRef<GstPad> ended;
    bool drop = false;
    {
        std::lock_guard lock(m_mutex);
        const bool timed = GST_CLOCK_TIME_IS_VALID(runningTime);
        // A buffer without a time cannot be compared, so it triggers the pending switch at once.
        if (m_pending && (!timed || runningTime >= m_switchAt))
            performLocked(&ended);
        if (m_broken || !m_peer) {
            drop = true;
        } else if (m_paused) {
            if (!m_inPause && timed) {
                m_inPause = true;
                m_pauseStart = runningTime;
            }
            drop = true;
        } else {
            // Paused at 20 s and resumed with a buffer at 25 s: the tee pad's offset drops by 5 s,
            // so the file's time carries on without a gap.
            if (m_inPause && timed && runningTime > m_pauseStart) {
                gst_pad_set_offset(
                    pad, gst_pad_get_offset(pad) - static_cast<gint64>(runningTime - m_pauseStart));
            }
            m_inPause = false;
            ++m_routed;
        }
    }
    // Called after every buffer so waitSwitched() can recheck; the old file's EOS is sent on this
    // streaming thread after the lock is released.
    m_switched.notify_all();
    if (ended)
        gst_pad_send_event(ended.get(), gst_event_new_eos());
    return drop ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}
