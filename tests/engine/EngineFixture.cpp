/*
 * Helpers shared by the engine tests. They find the simulated camera and microphone by name,
 * connect the engine to them with a chosen format, and record for a fixed time while the Qt event
 * loop keeps running. They also write and read back test clips whose frames carry their own
 * number. writeNumberedClip paints frame n in flat grey of brightness frameBrightness(n), and
 * frameNumberOf inverts that formula from a decoded picture, so a test can tell which source
 * frames reached a recording.
 */
#include "EngineFixture.h"

#include "capture/engine/CaptureEngine.h"

#include <QFile>
#include <QTest>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

namespace enginefixture {

const char *const kCamera = "Framewarden Test Camera";
const char *const kMicrophone = "Framewarden Test Microphone";

// Linear search over the engine's list. It returns -1 when no device has exactly this name, and
// connectSimulated passes that -1 on to the engine unchanged.
int videoDeviceIndex(CaptureEngine &engine, const QString &name)
{
    for (int i = 0; i < engine.GetVideoDeviceCount(); ++i)
        if (engine.GetVideoDeviceName(i) == name)
            return i;
    return -1;
}

int audioDeviceIndex(CaptureEngine &engine, const QString &name)
{
    for (int i = 0; i < engine.GetAudioDeviceCount(); ++i)
        if (engine.GetAudioDeviceName(i) == name)
            return i;
    return -1;
}

bool connectSimulated(
    CaptureEngine &engine, int width, int height, int fps, int videoInput, bool audio)
{
    // Every setting goes in before SetConnected, whose result is returned. With audio false, the
    // audio device index is -1 instead of the microphone.
    engine.SetVideoDeviceIndex(videoDeviceIndex(engine, QString::fromUtf8(kCamera)));
    engine.SetAudioDeviceIndex(
        audio ? audioDeviceIndex(engine, QString::fromUtf8(kMicrophone)) : -1);
    engine.SetVideoInputIndex(videoInput);
    engine.SetCaptureRate(fps);
    engine.SetCaptureAudio(audio);
    engine.SetVideoFormat(width, height);
    return engine.SetConnected(true);
}

void runFor(int ms)
{
    QTest::qWait(ms);
}

// True only when StartCapture succeeded and the engine no longer reports capturing after
// StopCapture.
bool record(CaptureEngine &engine, const QString &fileName, int ms)
{
    engine.SetCapFilename(fileName);
    if (!engine.StartCapture())
        return false;
    runFor(ms);
    engine.StopCapture();
    return !engine.IsCapturing();
}

int frameBrightness(int frame)
{
    // Frame 0 is 40 and frame 10 is 60. The value stays within a byte up to frame 107.
    return 40 + 2 * frame;
}

int frameNumberOf(const QImage &picture)
{
    if (picture.isNull())
        return -1;
    const QColor c = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    // Reads the green channel of the centre pixel and rounds, so small JPEG errors still map back:
    // green 59 gives (59 - 40) / 2 = 9.5, which rounds to 10.
    return qRound((c.green() - 40) / 2.0);
}

bool writeNumberedClip(const QString &fileName, int frames, int fps, bool withSound)
{
    gst_init(nullptr, nullptr);
    QString description = QStringLiteral(
        "appsrc name=src format=time caps=video/x-raw,format=GRAY8,width=160,height=120,"
        "framerate=%1/1 ! videoconvert ! jpegenc quality=95 ! avimux name=mux ! filesink "
        "location=\"%2\"")
                              .arg(fps)
                              .arg(fileName);
    if (withSound)
        description += QStringLiteral(" audiotestsrc num-buffers=%1 samplesperbuffer=441 ! "
                                      "audio/x-raw,rate=44100,channels=1 ! audioconvert ! mux.")
                           .arg(frames * 100 / fps);
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (!pipeline) {
        g_clear_error(&error);
        return false;
    }
    GstElement *src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // All frames are pushed before waiting. Time stamps are n / fps seconds, so at 25 fps frame 3
    // starts at 120 ms and each frame lasts 40 ms.
    for (int n = 0; n < frames; ++n) {
        GstBuffer *buffer = gst_buffer_new_allocate(nullptr, 160 * 120, nullptr);
        gst_buffer_memset(buffer, 0, static_cast<guint8>(frameBrightness(n)), 160 * 120);
        GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(n, GST_SECOND, fps);
        GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(1, GST_SECOND, fps);
        gst_app_src_push_buffer(GST_APP_SRC(src), buffer);
    }
    gst_app_src_end_of_stream(GST_APP_SRC(src));
    GstBus *bus = gst_element_get_bus(pipeline);
    // Waits at most 30 s. Success needs end-of-stream on the bus, so both a timeout (null message)
    // and an error return false.
    GstMessage *msg = gst_bus_timed_pop_filtered(
        bus, 30 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg)
        gst_message_unref(msg);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(src);
    gst_object_unref(pipeline);
    return ok;
}

} // namespace enginefixture
