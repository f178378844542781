#pragma once

#include "FileSyncer.h"
#include "GstRef.h"
#include "WmProfile.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// What one recording file is written with.
struct RecordSpec {
    QString fileName;
    bool wmv = false;
    QString videoEncoder; // factory; empty: uncompressed
    // The video pad takes a camcorder's DV frames (video/x-dv) and writes them
    // as they are; the sound goes in as PCM.
    bool dvPassthrough = false;
    QString audioEncoder; // factory; empty: PCM
    int quality = 80;
    int width = 320;
    int height = 240;
    int fps = 30;
    bool withVideo = true;
    bool withAudio = true;
    WmProfile profile;
    int syncIntervalMs = 0; // force the data to disk this often (0: never)

    static bool isWmvName(const QString &fileName);
};

// The elements that write one file: encoders, muxer, file. It has a "video"
// and (with audio) an "audio" sink pad; an EOS on each finishes the file.
class RecordBin {
public:
    // nullptr with a reason when an element is missing or cannot be linked.
    static std::unique_ptr<RecordBin> create(const RecordSpec &spec, QString *error);
    ~RecordBin();

    GstElement *bin() const { return m_bin.get(); }
    GstPad *videoPad() const { return m_videoPad.get(); }
    GstPad *audioPad() const { return m_audioPad.get(); }
    const QString &fileName() const { return m_fileName; }

    // Called on a streaming thread when the end of the file has reached the
    // file writer.
    void setFinishedCallback(std::function<void()> callback);
    bool isFinished() const;
    bool waitFinished(int timeoutMs) const;
    // Whether the object is the top of a recording bin.
    static bool isRecordBin(GstObject *object);
    // Whether an element of this bin is the message's source.
    bool contains(GstObject *object) const;

private:
    RecordBin() = default;
    bool build(const RecordSpec &spec, QString *error);
    GstElement *videoBranch(const RecordSpec &spec, QString *error);
    GstElement *audioBranch(const RecordSpec &spec, QString *error);

    struct Finish {
        mutable std::mutex mutex;
        mutable std::condition_variable cv;
        bool done = false;
        std::function<void()> callback;
    };

    GstRef<GstElement> m_bin;
    GstRef<GstPad> m_videoPad;
    GstRef<GstPad> m_audioPad;
    QString m_fileName;
    std::shared_ptr<Finish> m_finish = std::make_shared<Finish>();
    std::unique_ptr<FileSyncer> m_syncer;
};
