/*
 * Builds a corpus of small media files with GStreamer pipelines and then adds damaged files by
 * hand. write fills each recipe's size into its pipeline text and passes it to make with the
 * output path. It records a CorpusFile for each file made and names each failed recipe in skipped.
 * Truncated copies, an empty file and a file of random bytes follow, marked by playable and
 * lengthMs as what they should play.
 */
#include "MediaCorpus.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gst/gst.h>

bool MediaCorpus::make(const QString &description, const QString &fileName, QString *error)
{
    // Later calls of gst_init do nothing, so calling it on every make is harmless.
    gst_init(nullptr, nullptr);
    // Escaping and quoting keep the name one value for the parser: Tom's "best" clip.avi becomes
    // "Tom's \"best\" clip.avi" with its inner quotes escaped.
    QString quoted = fileName;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""));
    // arg fills %1, the only placeholder left, because write has already replaced %2 and %3.
    const QByteArray text = description.arg(QLatin1Char('"') + quoted + QLatin1Char('"')).toUtf8();
    GError *parseError = nullptr;
    GstElement *pipeline = gst_parse_launch(text.constData(), &parseError);
    // A pipeline can come back along with an error, so both are freed before failing.
    if (parseError) {
        if (error)
            *error = QString::fromUtf8(parseError->message);
        g_error_free(parseError);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    // Blocks for at most 60 s until end of stream or an error; only end of stream counts as
    // success, and no message at all is reported as a timeout.
    GstMessage *msg = gst_bus_timed_pop_filtered(
        bus, 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (!ok && error)
        *error = msg ? QStringLiteral("pipeline error") : QStringLiteral("timeout");
    if (msg)
        gst_message_unref(msg);
    gst_object_unref(bus);
    // The pipeline is set to NULL before its last reference is dropped, so its elements stop
    // first.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

namespace {

void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    // A file that does not open is left unwritten without notice.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

void truncateHalf(const QString &from, const QString &to)
{
    QFile f(from);
    if (f.open(QIODevice::ReadOnly))
        writeBytes(to, f.read(f.size() / 2));
}

} // namespace

QList<CorpusFile> MediaCorpus::write(const QString &folder, QStringList *skipped)
{
    const QDir dir(folder);
    // 2 s of picture at 25 frames a second (50 frames) and about 2 s of sound.
    const QString video
        = QStringLiteral("videotestsrc num-buffers=50 ! "
                         "video/x-raw,width=%2,height=%3,framerate=25/1 ! videoconvert");
    const QString audio = QStringLiteral("audiotestsrc num-buffers=86 ! audioconvert");
    struct Recipe {
        QString name;
        QString pipeline; // %1 output, %2 %3 size
        int width;
        int height;
        bool video;
    };
    // Sizes such as 333 by 187 and 161 by 121 are odd on both sides. Recipes with sound name their
    // muxer m and link the audio branch into it through "m.".
    const QList<Recipe> recipes = {
        { "plain.mp4", video + " ! x264enc ! h264parse ! mp4mux ! filesink location=%1", 333, 187,
            true },
        { "with sound.mkv",
            video + " ! x264enc ! h264parse ! matroskamux name=m ! filesink location=%1 " + audio
                + " ! vorbisenc ! m.",
            320, 240, true },
        { "clip.webm",
            video + " ! vp8enc ! webmmux name=m ! filesink location=%1 " + audio
                + " ! vorbisenc ! m.",
            176, 144, true },
        { "clip.ogv", video + " ! theoraenc ! oggmux ! filesink location=%1", 161, 121, true },
        { "clip.ts", video + " ! x264enc ! h264parse ! mpegtsmux ! filesink location=%1", 320, 240,
            true },
        { "mjpeg.avi",
            video + " ! jpegenc ! avimux name=m ! filesink location=%1 " + audio + " ! m.", 320,
            240, true },
        { "rate.wmv",
            video
                + " ! avenc_wmv2 ! identity single-segment=true ! asfmux name=m ! filesink "
                  "location=%1 "
                + audio + " ! avenc_wmav2 ! identity single-segment=true ! m.",
            320, 240, true },
        // The stream states no frame rate (0/1), as many such files do.
        { "no rate.wmv",
            video
                + " ! capssetter caps=video/x-raw,framerate=0/1 ! videoconvert ! avenc_wmv2 ! "
                  "identity "
                  "single-segment=true ! asfmux ! filesink location=%1",
            320, 240, true },
        { "no rate.mkv",
            video
                + " ! capssetter caps=video/x-raw,framerate=0/1 ! videoconvert ! x264enc ! "
                  "h264parse ! "
                  "matroskamux ! filesink location=%1",
            240, 180, true },
        { "Tom's \"best\" clip.avi", video + " ! jpegenc ! avimux ! filesink location=%1", 160, 120,
            true },
        { "sound only.mp3", audio + " ! lamemp3enc ! id3v2mux ! filesink location=%1", 0, 0,
            false },
    };
    QList<CorpusFile> files;
    for (const Recipe &r : recipes) {
        const QString path = dir.filePath(r.name);
        QString error;
        if (!make(QString(r.pipeline)
                      .replace(QLatin1String("%2"), QString::number(r.width))
                      .replace(QLatin1String("%3"), QString::number(r.height)),
                path, &error)) {
            if (skipped)
                *skipped << r.name + QStringLiteral(": ") + error;
            continue;
        }
        // Every file made is expected to play about 2000 ms at its recipe's size.
        files.append({ r.name, true, r.video, r.width, r.height, 2000 });
    }
    // Cut-off files play what they hold.
    for (const char *name : { "mjpeg.avi", "with sound.mkv" }) {
        // Only sources made above are cut; both are 320 by 240, and lengthMs 0 asks just for some
        // positive length.
        if (!QFile::exists(dir.filePath(QLatin1String(name))))
            continue;
        const QString cut = QStringLiteral("truncated ") + QLatin1String(name);
        truncateHalf(dir.filePath(QLatin1String(name)), dir.filePath(cut));
        files.append({ cut, true, true, 320, 240, 0 });
    }
    // A file of no bytes, which must fail to open.
    writeBytes(dir.filePath("empty.avi"), {});
    files.append({ "empty.avi", false, false, 0, 0, 0 });
    // 64 KiB from a generator seeded with 13, so the bytes are the same on every run.
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    QRandomGenerator rng(13);
    for (char &c : noise)
        c = char(rng.bounded(256));
    writeBytes(dir.filePath("random.mp4"), noise);
    files.append({ "random.mp4", false, false, 0, 0, 0 });
    return files;
}
