/*
 * Builds the lists of installed video and audio encoders whose output avimux accepts, and turns a
 * 0..100 quality into each encoder's own settings. The constructor runs scan once per kind: scan
 * reads the caps of one avimux sink pad template, keeps the encoder factories whose source pads
 * can meet them, drops the unsuitable ones, then puts the table-known factories first in table
 * order under table names and the rest after them sorted by long name. The two configure functions
 * are static and act on an element already made from one of these factories, choosing settings by
 * its factory name.
 */
#include "CodecCatalog.h"

#include "GstRef.h"
#include "GstUtil.h"

#include <algorithm>
#include <cmath>

namespace {

// A factory name paired with the display name that replaces that factory's own long name in the
// lists.
struct KnownCodec {
    const char *factory;
    const char *name;
};

// Known encoders in the order they are offered.
const KnownCodec kKnownVideo[] = {
    { "jpegenc", "Motion JPEG" },
    { "avenc_mjpeg", "Motion JPEG (libav)" },
    { "x264enc", "H.264 (x264)" },
    { "openh264enc", "H.264 (OpenH264)" },
    { "avenc_mpeg4", "MPEG-4 Part 2 (DivX/Xvid compatible)" },
    { "avenc_msmpeg4", "Microsoft MPEG-4 Video V3" },
    { "avenc_msmpeg4v2", "Microsoft MPEG-4 Video V2" },
    { "avenc_wmv1", "Windows Media Video 7" },
    { "avenc_wmv2", "Windows Media Video 8" },
    { "avenc_mpeg1video", "MPEG-1 Video" },
    { "avenc_mpeg2video", "MPEG-2 Video" },
    { "avenc_h263p", "H.263+" },
    { "vp8enc", "VP8" },
    { "avenc_huffyuv", "Huffyuv (lossless)" },
    { "avenc_ljpeg", "Lossless JPEG" },
    { "pngenc", "PNG frames" },
};

// Audio counterpart of the video table; its order is likewise the order the audio list starts in.
const KnownCodec kKnownAudio[] = {
    { "lamemp3enc", "MPEG Layer-3 (MP3)" },
    { "twolamemp2enc", "MPEG Layer-2 (MP2)" },
    { "avenc_mp2", "MPEG Layer-2 (MP2, libav)" },
    { "avenc_ac3", "Dolby AC-3" },
    { "voaacenc", "AAC" },
    { "avenc_aac", "AAC (libav)" },
    { "avenc_wmav2", "Windows Media Audio 2" },
    { "avenc_wmav1", "Windows Media Audio 1" },
    { "alawenc", "CCITT A-Law" },
    { "mulawenc", "CCITT u-Law" },
};

// Encoders that exist but do not suit live capture into AVI: hardware front
// ends without hardware, fixed frame sizes, far too slow, duplicates.
bool unsuitable(const QString &factory)
{
    // Exact factory names to exclude; whole families are caught by the substring tests below.
    static const char *const names[] = { "avenc_dvvideo", "avenc_h263", "mpeg2enc", "openjpegenc",
        "avenc_png", "avenc_ac3_fixed", "avenc_mp2fixed", "avenc_jpeg2000" };
    // Any hardware-backed family is excluded by its name pattern, whatever codec it encodes.
    if (factory.endsWith(QLatin1String("_omx")) || factory.contains(QLatin1String("vaapi"))
        || factory.contains(QLatin1String("nvh")) || factory.contains(QLatin1String("v4l2")))
        return true;
    return std::any_of(std::begin(names), std::end(names),
        [&](const char *n) { return factory == QLatin1String(n); });
}

// Returns the caps of avimux's static pad template with this name ("video_%u" or "audio_%u"). It
// returns empty caps when avimux is not installed or has no such template, and scan then yields an
// empty list.
CapsRef muxSinkCaps(const char *padTemplate)
{
    GstRef<GstElementFactory> mux(gst_element_factory_find("avimux"));
    if (!mux)
        return {};
    for (const GList *l = gst_element_factory_get_static_pad_templates(mux.get()); l; l = l->next) {
        auto *t = static_cast<GstStaticPadTemplate *>(l->data);
        if (g_str_equal(t->name_template, padTemplate))
            return CapsRef(gst_static_caps_get(&t->static_caps));
    }
    return {};
}

// Looks the property up on the element's class, so no property value is read or changed.
bool hasProperty(GstElement *e, const char *name)
{
    return g_object_class_find_property(G_OBJECT_GET_CLASS(e), name) != nullptr;
}

// gst_util_set_object_arg parses the text into the property's own type, so one string can set
// integer, unsigned or enum properties alike; a property the element lacks is skipped without
// error.
void setIfPresent(GstElement *e, const char *name, const QString &value)
{
    if (hasProperty(e, name))
        gst_util_set_object_arg(G_OBJECT(e), name, value.toUtf8().constData());
}

} // namespace

// Both lists are read once here and never change afterwards, so pointers from video() and audio()
// stay valid for the catalogue's lifetime.
CodecCatalog::CodecCatalog()
    : m_video(scan("video_%u", GST_ELEMENT_FACTORY_TYPE_VIDEO_ENCODER, true))
    , m_audio(scan("audio_%u", GST_ELEMENT_FACTORY_TYPE_AUDIO_ENCODER, false))
{
}

// An index outside the list, including a negative one, gives nullptr.
const CodecInfo *CodecCatalog::video(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_video.size()))
        return nullptr;
    return &m_video[static_cast<size_t>(index)];
}

const CodecInfo *CodecCatalog::audio(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_audio.size()))
        return nullptr;
    return &m_audio[static_cast<size_t>(index)];
}

std::vector<CodecInfo> CodecCatalog::scan(
    const char *muxPadTemplate, GstElementFactoryListType type, bool video)
{
    std::vector<CodecInfo> result;
    // Without a working GStreamer both lists stay empty.
    if (!gstutil::ensureInitialised(nullptr))
        return result;
    CapsRef caps = muxSinkCaps(muxPadTemplate);
    if (!caps)
        return result;
    // GST_RANK_NONE as the minimum rank also admits unranked factories, which autoplugging would
    // ignore.
    GList *all = gst_element_factory_list_get_elements(type, GST_RANK_NONE);
    // Keeps factories whose source pad templates can intersect the mux caps (FALSE: not only
    // subsets). The returned list holds its own references, so it is freed separately from the
    // full list.
    GList *accepted = gst_element_factory_list_filter(all, caps.get(), GST_PAD_SRC, FALSE);
    std::vector<CodecInfo> found;
    for (GList *l = accepted; l; l = l->next) {
        auto *f = GST_ELEMENT_FACTORY(l->data);
        const QString factory = QString::fromUtf8(GST_OBJECT_NAME(f));
        if (unsuitable(factory))
            continue;
        // For now the factory's long name is used as the display name; the known-table pass below
        // renames matches.
        found.push_back(
            { QString::fromUtf8(gst_element_factory_get_metadata(f, GST_ELEMENT_METADATA_LONGNAME)),
                factory });
    }
    gst_plugin_feature_list_free(accepted);
    gst_plugin_feature_list_free(all);

    const KnownCodec *begin = video ? std::begin(kKnownVideo) : std::begin(kKnownAudio);
    const KnownCodec *end = video ? std::end(kKnownVideo) : std::end(kKnownAudio);
    // Each table entry that was found moves into the result under the table's name and is erased
    // from found, so it is not listed twice.
    for (const KnownCodec *k = begin; k != end; ++k) {
        auto it = std::find_if(found.begin(), found.end(),
            [&](const CodecInfo &c) { return c.factory == QLatin1String(k->factory); });
        if (it == found.end())
            continue;
        result.push_back({ QString::fromUtf8(k->name), it->factory });
        found.erase(it);
    }
    // QString's operator< compares UTF-16 code units, so the ordering is case-sensitive and
    // capitals sort before lower case.
    std::sort(found.begin(), found.end(),
        [](const CodecInfo &a, const CodecInfo &b) { return a.name < b.name; });
    result.insert(result.end(), found.begin(), found.end());
    return result;
}

// bitsPerPixel runs from 0.02 at quality 0 to 0.22 at 100. For example, 640x480 at 25 fps and
// quality 50 gives 0.12 bits per pixel and 307200 × 25 × 0.12 = 921600. Only the vp8enc branch and
// the fallback branch use this bitrate.
void CodecCatalog::configureVideoEncoder(
    GstElement *encoder, int quality, int width, int height, int fps)
{
    quality = std::clamp(quality, 0, 100);
    // With at least 1 fps, the two-second keyframe intervals below are never 0.
    fps = std::max(fps, 1);
    const QString factory = QString::fromUtf8(GST_OBJECT_NAME(gst_element_get_factory(encoder)));
    const double bitsPerPixel = 0.02 + 0.2 * quality / 100.0;
    const qint64 bitrate = static_cast<qint64>(double(width) * height * fps * bitsPerPixel);
    if (factory == QLatin1String("jpegenc")) {
        g_object_set(encoder, "quality", std::max(quality, 1), nullptr);
    } else if (factory == QLatin1String("x264enc")) {
        // Constant-quantizer mode: 40 − 0.3 × quality, so quality 0 gives 40, 50 gives 25 and 100
        // gives 10. key-int-max is two seconds of frames.
        gst_util_set_object_arg(G_OBJECT(encoder), "pass", "qual");
        gst_util_set_object_arg(G_OBJECT(encoder), "speed-preset", "veryfast");
        g_object_set(encoder, "quantizer", static_cast<guint>(std::lround(40 - quality * 0.3)),
            "key-int-max", static_cast<guint>(fps * 2), nullptr);
    } else if (factory.startsWith(QLatin1String("avenc_")) && hasProperty(encoder, "quantizer")) {
        gst_util_set_object_arg(G_OBJECT(encoder), "pass", "quant");
        g_object_set(
            encoder, "quantizer", static_cast<gfloat>(2.0 + (100 - quality) * 0.28), nullptr);
        setIfPresent(encoder, "gop-size", QString::number(fps * 2));
    } else if (factory == QLatin1String("vp8enc")) {
        setIfPresent(encoder, "target-bitrate", QString::number(bitrate));
        setIfPresent(encoder, "deadline", QStringLiteral("1"));
        setIfPresent(encoder, "keyframe-max-dist", QString::number(fps * 2));
    } else {
        // Any other encoder gets the same bits-per-second figure on its "bitrate" property,
        // whatever unit that property uses.
        setIfPresent(encoder, "bitrate", QString::number(bitrate));
    }
}

void CodecCatalog::configureAudioEncoder(GstElement *encoder, int quality)
{
    quality = std::clamp(quality, 0, 100);
    const QString factory = QString::fromUtf8(GST_OBJECT_NAME(gst_element_get_factory(encoder)));
    // 64 kbit/s at quality 0 up to 256 kbit/s at 100, in the steps encoders accept.
    static const int steps[] = { 64, 96, 128, 160, 192, 224, 256 };
    // Integer arithmetic maps quality 0 to 64, 50 to step 3 (160), 99 to step 5 (224), and only
    // 100 to 256.
    const int kbps = steps[std::clamp(quality * 6 / 100, 0, 6)];
    if (factory == QLatin1String("lamemp3enc")) {
        // LAME is switched to bitrate targeting with constant bitrate, in kbit/s.
        gst_util_set_object_arg(G_OBJECT(encoder), "target", "bitrate");
        g_object_set(encoder, "bitrate", kbps, "cbr", TRUE, nullptr);
    } else if (factory == QLatin1String("twolamemp2enc")) {
        setIfPresent(encoder, "bitrate", QString::number(kbps));
    } else {
        // Other audio encoders get bits per second, for example 160 kbit/s becomes 160000.
        setIfPresent(encoder, "bitrate", QString::number(kbps * 1000));
    }
}
