#include "SimulatedCamcorder.h"

#include "DvTimecode.h"
#include "GstUtil.h"

#include <QImage>

#include <gst/video/video.h>

#include <cstring>

namespace {

// What a probe on the source needs; freed with the probe.
struct PictureState {
    std::shared_ptr<SimulatedCamcorder::Shared> shared;
    GstElement *overlay = nullptr; // owned by the source bin
    QString lastText;
    bool failed = false;
};

void fill(GstVideoFrame *frame, int plane, int x0, int y0, int w, int h, guint8 value)
{
    auto *data = static_cast<guint8 *>(GST_VIDEO_FRAME_PLANE_DATA(frame, plane));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(frame, plane);
    const int pw = GST_VIDEO_FRAME_COMP_WIDTH(frame, plane);
    const int ph = GST_VIDEO_FRAME_COMP_HEIGHT(frame, plane);
    for (int y = qMax(0, y0); y < qMin(ph, y0 + h); ++y)
        memset(data + y * stride + qMax(0, x0), value,
            static_cast<size_t>(qMax(0, qMin(pw, x0 + w) - qMax(0, x0))));
}

// A rectangle in Y, U, V (I420: chroma at half size).
void rect(GstVideoFrame *frame, int x, int y, int w, int h, guint8 yv, guint8 u, guint8 v)
{
    fill(frame, 0, x, y, w, h, yv);
    fill(frame, 1, x / 2, y / 2, (w + 1) / 2, (h + 1) / 2, u);
    fill(frame, 2, x / 2, y / 2, (w + 1) / 2, (h + 1) / 2, v);
}

// The tape's picture at a frame: a grey field (green-tinted where the tape
// was recorded over) with a white square moving with the tape, and the code
// blocks on top.
void paintTape(GstVideoFrame *frame, const DvTape &tape, qint64 position, quint32 bcd)
{
    const int w = SimulatedCamcorder::kWidth;
    const int h = SimulatedCamcorder::kHeight;
    if (tape.isWritten(position))
        rect(frame, 0, 0, w, h, 110, 100, 100);
    else
        rect(frame, 0, 0, w, h, 90, 128, 128);
    const int side = 96;
    const int x = static_cast<int>((position * 8) % (w - side));
    rect(frame, x, h / 2 - side / 2, side, side, 235, 128, 128);
    const int block = w / 32;
    for (int bit = 0; bit < 32; ++bit) {
        const bool on = (bcd >> (31 - bit)) & 1u;
        rect(frame, bit * block, SimulatedCamcorder::kStripTop, block,
            SimulatedCamcorder::kStripHeight, on ? 235 : 16, 128, 128);
    }
}

// The encoder leaves the sound blocks of its DV frames without the packs that
// describe them. These say "48 kHz, 16 bit, two channels, 1920 samples a
// frame" (PAL), as a camcorder's do, so the stream carries (silent) sound.
// Blocks 3 and 4 of the even DIF sequences and 0 and 1 of the odd ones hold
// the source and source-control packs.
void writeSoundPacks(guint8 *frame, gsize size)
{
    constexpr gsize kBlock = 80;
    constexpr gsize kSequence = 150 * kBlock;
    const guint8 source[5] = { 0x50, 0xC0 | (1920 - 1896), 0x00, 0xC0 | (1 << 5), 0x80 };
    const guint8 control[5] = { 0x51, 0x1C, 0xCF, 0xA0, 0xFF };
    for (gsize seq = 0; (seq + 1) * kSequence <= size; ++seq) {
        const gsize first = seq % 2 == 0 ? 3 : 0;
        guint8 *block = frame + seq * kSequence + (6 + first * 16) * kBlock;
        memcpy(block + 3, source, sizeof source);
        memcpy(block + 16 * kBlock + 3, control, sizeof control);
    }
}

GstPadProbeReturn soundProbe(GstPad *, GstPadProbeInfo *info, gpointer)
{
    GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        writeSoundPacks(map.data, map.size);
        gst_buffer_unmap(buffer, &map);
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn paintProbe(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    auto *state = static_cast<PictureState *>(data);
    if (!state->shared->plugged) {
        if (!state->failed) {
            state->failed = true;
            GstRef<GstElement> element(gst_pad_get_parent_element(pad));
            GST_ELEMENT_ERROR(element.get(), RESOURCE, READ,
                ("The camcorder has been disconnected."), ("simulated unplug"));
        }
        gst_buffer_unref(GST_PAD_PROBE_INFO_BUFFER(info));
        GST_PAD_PROBE_INFO_DATA(info) = nullptr;
        GST_PAD_PROBE_INFO_FLOW_RETURN(info) = GST_FLOW_ERROR;
        return GST_PAD_PROBE_HANDLED;
    }
    const DvTape &tape = *state->shared->tape;
    const int mode = tape.state();
    const bool showsTape = mode == DvDeck::Playing || mode == DvDeck::Paused
        || mode == DvDeck::Recording || mode == DvDeck::RecordPaused;
    const qint64 position = tape.position();
    const bool blank = DvTape::isBlank(position);
    const quint32 bcd = tape.timecode();

    GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstVideoInfo video;
    CapsRef caps(gst_pad_get_current_caps(pad));
    GstVideoFrame frame;
    if (caps && gst_video_info_from_caps(&video, caps.get())
        && gst_video_frame_map(&frame, &video, buffer, GST_MAP_WRITE)) {
        if (showsTape && !blank)
            paintTape(&frame, tape, position, bcd);
        else if (showsTape) // blank tape: snow-less black
            rect(&frame, 0, 0, SimulatedCamcorder::kWidth, SimulatedCamcorder::kHeight, 16, 128,
                128);
        else
            rect(&frame, 0, 0, SimulatedCamcorder::kWidth, SimulatedCamcorder::kHeight, 41, 240,
                110);
        gst_video_frame_unmap(&frame);
    }
    const QString text = showsTape && !blank ? dvtimecode::text(bcd) : QString();
    if (text != state->lastText) {
        state->lastText = text;
        g_object_set(state->overlay, "text", text.toUtf8().constData(), nullptr);
    }
    return GST_PAD_PROBE_OK;
}

} // namespace

SimulatedCamcorder::SimulatedCamcorder()
    : m_tape(std::make_shared<DvTape>())
    , m_shared(std::make_shared<Shared>())
{
    m_shared->tape = m_tape;
    m_tape->insert(0);
}

SimulatedCamcorder::~SimulatedCamcorder() = default;

void SimulatedCamcorder::setPluggedIn(bool pluggedIn)
{
    m_shared->plugged = pluggedIn;
}

int SimulatedCamcorder::mode(int command)
{
    if (!m_shared->plugged)
        return NoDevice;
    return command == ReadState ? m_tape->state() : m_tape->command(command);
}

quint32 SimulatedCamcorder::timecode()
{
    return m_shared->plugged ? m_tape->timecode() : 0;
}

GstElement *SimulatedCamcorder::createSource(QString *error)
{
    if (!m_shared->plugged) {
        if (error)
            *error = QStringLiteral("The camcorder is not connected.");
        return nullptr;
    }
    GstElement *test = gstutil::make("videotestsrc", error);
    GstElement *format = gstutil::make("capsfilter", error);
    GstElement *overlay = gstutil::make("textoverlay", error);
    // The camcorder sends DV, as a real one does over FireWire.
    GstElement *encoder = gstutil::make("avenc_dvvideo", error);
    GstElement *stream = gstutil::make("capssetter", error);
    GstElement *restamp = gstutil::make("identity", error);
    if (!test || !format || !overlay || !encoder || !stream || !restamp) {
        for (GstElement *e : { test, format, overlay, encoder, stream, restamp })
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        return nullptr;
    }
    GstElement *bin = gst_bin_new("camcorder");
    g_object_set(test, "is-live", TRUE, nullptr);
    gst_util_set_object_arg(G_OBJECT(test), "pattern", "black");
    // PAL DV: 4:3 pictures of non-square pixels.
    CapsRef caps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width",
        G_TYPE_INT, kWidth, "height", G_TYPE_INT, kHeight, "framerate", GST_TYPE_FRACTION,
        DvTape::kFps, 1, "pixel-aspect-ratio", GST_TYPE_FRACTION, 16, 15, nullptr));
    g_object_set(format, "caps", caps.get(), nullptr);
    g_object_set(overlay, "text", "", "font-desc", "Sans Bold 36", "halignment", 2 /*right*/,
        "valignment", 1 /*bottom*/, "shaded-background", TRUE, nullptr);
    // Each encoded picture is a whole DV frame (with silent sound): the stream
    // a camcorder sends.
    CapsRef dvStream(gst_caps_from_string("video/x-dv,systemstream=(boolean)true"));
    g_object_set(stream, "caps", dvStream.get(), "replace", TRUE, nullptr);
    // Its times start from the camcorder's start (the encoder moves them on
    // by a fixed amount, which the DV demuxer does not follow).
    g_object_set(restamp, "single-segment", TRUE, nullptr);
    QString linkError;
    if (!gstutil::addAndLink(
            GST_BIN(bin), { test, format, overlay, encoder, stream, restamp }, &linkError)) {
        if (error)
            *error = linkError;
        gst_object_unref(gst_object_ref_sink(bin));
        return nullptr;
    }
    GstRef<GstPad> out(gst_element_get_static_pad(restamp, "src"));
    gst_element_add_pad(bin, gst_ghost_pad_new("src", out.get()));
    GstRef<GstPad> painted(gst_element_get_static_pad(format, "src"));
    auto *state = new PictureState;
    state->shared = m_shared;
    state->overlay = overlay;
    gst_pad_add_probe(painted.get(), GST_PAD_PROBE_TYPE_BUFFER, paintProbe, state,
        [](gpointer data) { delete static_cast<PictureState *>(data); });
    GstRef<GstPad> encoded(gst_element_get_static_pad(encoder, "src"));
    gst_pad_add_probe(encoded.get(), GST_PAD_PROBE_TYPE_BUFFER, soundProbe, nullptr, nullptr);
    return bin;
}

bool SimulatedCamcorder::readStrip(const QImage &picture, quint32 *bcd)
{
    if (picture.isNull())
        return false;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const double sx = rgb.width() / double(kWidth);
    const double sy = rgb.height() / double(kHeight);
    const int y = static_cast<int>((kStripTop + kStripHeight / 2) * sy);
    const int block = kWidth / 32;
    quint32 value = 0;
    for (int bit = 0; bit < 32; ++bit) {
        const int x = static_cast<int>((bit * block + block / 2) * sx);
        const QRgb pixel = rgb.pixel(x, y);
        const int grey = qGray(pixel);
        const int spread = qMax(qRed(pixel), qMax(qGreen(pixel), qBlue(pixel)))
            - qMin(qRed(pixel), qMin(qGreen(pixel), qBlue(pixel)));
        if ((grey > 80 && grey < 170) || spread > 60)
            return false; // not a block: the camcorder showed no tape picture
        value = (value << 1) | (grey >= 170 ? 1u : 0u);
    }
    if (dvtimecode::toFrames(value) < 0)
        return false;
    *bcd = value;
    return true;
}
