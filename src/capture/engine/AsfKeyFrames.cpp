/*
 * Splits ASF data packets so that each video key frame begins a packet, and sets GStreamer
 * delta-unit flags to match, by means of a buffer probe on the muxer's source pad. parse walks a
 * packet's payload headers and finds the first payload that starts a video key frame. onPacket
 * uses packetWith to cut a packet at that payload into two same-size packets. The first half goes
 * on at once. The second half is held in the probe's Aligner and joined to the front of the next
 * buffer, so order is kept. The Aligner lives as long as the probe, and its destroy notify
 * releases any held half.
 */
#include "AsfKeyFrames.h"

#include <cstring>

namespace {

// Sizes of the ASF "length type" fields (none, byte, word, double word).
constexpr gsize kFieldSize[4] = { 0, 1, 2, 4 };
// Offsets of the packet length and padding length (both words, as written
// by the muxer) in a packet without error correction data.
constexpr gsize kPacketLengthAt = 2;
constexpr gsize kPaddingAt = 4;

// A size of 0 gives 0. parse uses this for absent fields, for example no replicated data.
guint32 readField(const guint8 *p, gsize size)
{
    switch (size) {
    case 1:
        return p[0];
    case 2:
        return GST_READ_UINT16_LE(p);
    case 4:
        return GST_READ_UINT32_LE(p);
    default:
        return 0;
    }
}

struct Aligner {
    // videoStream is the ASF stream number to look for, and held is owned by the Aligner until it
    // is appended.
    int videoStream = 0;
    // The second half of the last packet that was split: it starts the next
    // buffer.
    GstBuffer *held = nullptr;
};

// A packet of the same size holding the payloads [from, to) of source.
GstBuffer *packetWith(const guint8 *source, gsize size, const AsfKeyFrames::Layout &layout,
    gsize from, gsize to, int count)
{
    // The copy keeps the source's packet header and the top two bits of the payload-count byte.
    // The count comes from the caller, the chosen payload bytes follow, and the rest is zero. The
    // packet and padding lengths are rewritten, so used + padding equals the original size.
    GstBuffer *out = gst_buffer_new_allocate(nullptr, size, nullptr);
    GstMapInfo map;
    gst_buffer_map(out, &map, GST_MAP_WRITE);
    std::memset(map.data, 0, size);
    std::memcpy(map.data, source, layout.countAt);
    map.data[layout.countAt] = static_cast<guint8>((source[layout.countAt] & 0xC0) | count);
    const gsize used = layout.countAt + 1 + (to - from);
    std::memcpy(map.data + layout.countAt + 1, source + from, to - from);
    GST_WRITE_UINT16_LE(map.data + kPacketLengthAt, static_cast<guint16>(used));
    GST_WRITE_UINT16_LE(map.data + kPaddingAt, static_cast<guint16>(size - used));
    gst_buffer_unmap(out, &map);
    return out;
}

GstPadProbeReturn onPacket(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    auto &aligner = *static_cast<Aligner *>(data);
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_HEADER))
        return GST_PAD_PROBE_OK;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return GST_PAD_PROBE_OK;
    const AsfKeyFrames::Layout layout
        = AsfKeyFrames::parse(map.data, map.size, aligner.videoStream);
    GstBuffer *out = nullptr;
    GstBuffer *rest = nullptr;
    // A key frame at payload 0 already starts the packet, so it needs no split. For example, with
    // 5 payloads and the key frame at index 2, out carries payloads 0–1 with count 2, and rest
    // carries 2–4 with count 3.
    if (layout.ok && layout.keyFrame > 0) {
        out = packetWith(
            map.data, map.size, layout, layout.countAt + 1, layout.keyFrameAt, layout.keyFrame);
        rest = packetWith(map.data, map.size, layout, layout.keyFrameAt, layout.end,
            layout.count - layout.keyFrame);
        gst_buffer_copy_into(out, buffer, GST_BUFFER_COPY_TIMESTAMPS, 0, -1);
        gst_buffer_copy_into(rest, buffer, GST_BUFFER_COPY_TIMESTAMPS, 0, -1);
        // The first half holds only pictures from before the key frame, so it is marked as a delta
        // unit. rest is a new buffer without that flag.
        GST_BUFFER_FLAG_SET(out, GST_BUFFER_FLAG_DELTA_UNIT);
    }
    gst_buffer_unmap(buffer, &map);
    if (!out) {
        // Packets that are not split keep their own data. A packet starting with the key frame
        // becomes a key unit, and one with no key frame becomes a delta unit. Packets that parse
        // rejected keep the flags the muxer gave them.
        out = gst_buffer_make_writable(buffer);
        if (layout.ok && layout.keyFrame == 0)
            GST_BUFFER_FLAG_UNSET(out, GST_BUFFER_FLAG_DELTA_UNIT);
        else if (layout.ok)
            GST_BUFFER_FLAG_SET(out, GST_BUFFER_FLAG_DELTA_UNIT);
    } else {
        // The split halves replace the original, so the probe releases it.
        gst_buffer_unref(buffer);
    }
    // A held key frame goes first; the buffer is then a key unit.
    if (aligner.held) {
        out = gst_buffer_append(aligner.held, out);
        aligner.held = nullptr;
    }
    aligner.held = rest;
    // The probe's buffer is replaced, so downstream receives out and never the original.
    GST_PAD_PROBE_INFO_DATA(info) = out;
    return GST_PAD_PROBE_OK;
}

} // namespace

void AsfKeyFrames::attach(GstPad *pad, int videoStream)
{
    auto *aligner = new Aligner;
    aligner->videoStream = videoStream;
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, onPacket, aligner, [](gpointer data) {
        auto *a = static_cast<Aligner *>(data);
        if (a->held)
            gst_buffer_unref(a->held);
        delete a;
    });
}

AsfKeyFrames::Layout AsfKeyFrames::parse(const guint8 *data, gsize size, int videoStream)
{
    Layout layout;
    // Every early return leaves ok false, so the caller passes the packet on unchanged.
    if (size < 2)
        return layout;
    const guint8 flags = data[0];
    const guint8 properties = data[1];
    // No error correction data, several payloads, word-sized packet and
    // padding lengths: what the muxer writes.
    if ((flags & 0x80) || !(flags & 0x01) || ((flags >> 5) & 3) != 2 || ((flags >> 3) & 3) != 2)
        return layout;
    // The position skips the flags and property bytes, a sequence field sized by bits 1–2 of the
    // flags, the two word lengths, and 6 bytes of send time and duration. With no sequence field
    // this comes to 12.
    gsize at = 2 + kFieldSize[(flags >> 1) & 3] + 2 + 2 + 6; // lengths, send time, duration
    if (at >= size)
        return layout;
    layout.countAt = at;
    // The low six bits hold the payload count, and the top two bits set the size of each payload's
    // length field.
    layout.count = data[at] & 0x3F;
    const gsize lengthSize = kFieldSize[(data[at] >> 6) & 3];
    const gsize objectSize = kFieldSize[(properties >> 4) & 3];
    const gsize offsetSize = kFieldSize[(properties >> 2) & 3];
    const gsize replicatedSize = kFieldSize[properties & 3];
    at += 1;
    for (int i = 0; i < layout.count; ++i) {
        const gsize start = at;
        const gsize fixed = 1 + objectSize + offsetSize + replicatedSize;
        if (at + fixed > size)
            return layout;
        const guint8 stream = data[at];
        const guint32 offset = readField(data + at + 1 + objectSize, offsetSize);
        at += fixed;
        // The replicated-data length is the last field of the fixed part, so it is read just
        // behind at, and then its data is skipped.
        const guint32 replicated = readField(data + at - replicatedSize, replicatedSize);
        at += replicated;
        if (at + lengthSize > size)
            return layout;
        const guint32 length = readField(data + at, lengthSize);
        at += lengthSize + length;
        if (at > size)
            return layout;
        // Only the first match is kept. It must be on the video stream, have the stream byte's top
        // bit set, and have offset 0, meaning the payload begins its object.
        if (layout.keyFrame < 0 && (stream & 0x7F) == videoStream && (stream & 0x80)
            && offset == 0) {
            layout.keyFrame = i;
            layout.keyFrameAt = start;
        }
    }
    layout.end = at;
    layout.ok = true;
    return layout;
}
