/*
 * Builds the gst-launch argument list from one textual pipeline. A live test video source is
 * converted to I420 at 640 × 480 and 30 fps, gets an optional overlay, then a tee splits it into a
 * preview branch and an encoding branch. A live tone feeds the same muxer, which is named m.
 */
#include "ReferencePipeline.h"

#include <QProcess>

namespace referencepipeline {

QStringList arguments(const QString &file, const Options &options)
{
    // The camera delivers the engine's default colour format (RGB24).
    QString video = QStringLiteral(
        "videotestsrc is-live=true pattern=ball ! video/x-raw,format=BGR,width=640,height=480 "
        "! videoconvert ! videoscale ! videorate ! "
        "video/x-raw,format=I420,width=640,height=480,framerate=30/1,pixel-aspect-ratio=1/1 ! ");
    // gst-launch joins its arguments again, so the format has no blank.
    video += options.timeStamp ? QStringLiteral("clockoverlay halignment=left valignment=top "
                                                "time-format=%m/%d/%Y-%H:%M:%S ! ")
                               : QStringLiteral("textoverlay silent=true ! ");
    video += QStringLiteral("tee name=t "
                            "t. ! queue leaky=downstream max-size-buffers=2 ! videoconvert ! "
                            "video/x-raw,format=BGRx ! fakesink sync=false "
                            "t. ! queue ! videoconvert ! video/x-raw,format=I420 ! ");
    video += options.wmv ? QStringLiteral("avenc_wmv2 bitrate=921600 gop-size=60 ! identity "
                                          "single-segment=true ! asfmux streamable=false name=m ! ")
                         : QStringLiteral("jpegenc quality=80 ! avimux name=m ! ");
    video += QStringLiteral("filesink location=%1 ").arg(file);
    QString audio = QStringLiteral(
        "audiotestsrc is-live=true freq=440 volume=0.5 ! audioconvert ! audioresample ! "
        "audio/x-raw,format=S16LE,rate=44100,channels=2 ! tee ! queue ! audioconvert ! "
        "audioresample ! ");
    audio += options.wmv
        ? QStringLiteral("audio/x-raw,rate=44100,channels=2 ! avenc_wmav2 bitrate=64000 "
                         "! identity single-segment=true ! m.")
        : QStringLiteral("audio/x-raw,format=S16LE ! m.");
    // -e makes gst-launch send end-of-stream when interrupted so the muxer can finish the file,
    // and -q keeps it quiet. splitCommand then cuts the joined text at blanks.
    QStringList args { QStringLiteral("-e"), QStringLiteral("-q") };
    args += QProcess::splitCommand(video + audio);
    return args;
}

} // namespace referencepipeline
