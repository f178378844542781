#pragma once

#include <QString>
#include <QStringList>

// gst-launch-1.0 arguments for the pipeline the engine builds for the
// simulated camera and microphone at 640 × 480, 30 fps with preview,
// recording to `file` (Motion JPEG AVI, or WMV). The benchmarks run it as
// the reference for what the same work costs without the program around it.
namespace referencepipeline {

struct Options {
    bool wmv = false;
    // A clock drawn into every frame, as the recorder's time stamp does.
    bool timeStamp = false;
};

QStringList arguments(const QString &file, const Options &options);

} // namespace referencepipeline
