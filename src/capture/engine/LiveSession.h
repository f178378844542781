#pragma once

#include "DeviceCatalog.h"
#include "FrameSink.h"
#include "GstRef.h"
#include "RecordBin.h"

#include <QColor>
#include <QImage>
#include <QObject>

#include <atomic>
#include <memory>
#include <vector>

class RecordPort;

struct LiveConfig {
    const CaptureDevice *videoDevice = nullptr;
    int videoInput = 0;
    const CaptureDevice *audioDevice = nullptr; // nullptr: no sound
    int audioInput = 0;
    int width = 320;
    int height = 240;
    int fps = 30;
    int colorFormat = 0;
    bool flip = false;
    int sampleRate = 44100;
    int channels = 2;
};

struct OverlaySpec {
    QString text;
    int x = 0;
    int y = 0;
    QString font = QStringLiteral("Sans");
    int size = 14;
    QColor colour = Qt::white;
};

// One connected device: source → tee, with a preview/frame branch always
// attached and the recording branch attached per file. A DV camcorder's
// stream is split first: its DV frames (and its sound, when the stream
// carries any) can be recorded as they come, while the decoded picture feeds
// the same branches as any other device. Lives on the Qt thread.
class LiveSession : public QObject {
    Q_OBJECT

public:
    explicit LiveSession(QObject *parent = nullptr);
    ~LiveSession() override;

    bool open(const LiveConfig &config, QString *error);
    bool hasAudio() const { return m_audioTee != nullptr; }

    // Recording. The file switch keeps the source running.
    bool startRecording(const RecordSpec &spec, int audioDelayMs, QString *error);
    bool switchRecording(const RecordSpec &spec, QString *error);
    // Finishes the file; returns when it is complete (bounded wait).
    bool stopRecording();
    bool isRecording() const { return m_current != nullptr; }
    // Whether the device delivers DV frames a recording can keep as they are.
    bool offersDvFrames() const { return m_dvVideoPort != nullptr; }
    void setPaused(bool paused);

    // For the webcast, which joins the running pipeline at the raw tees
    // (the audio tee is null without sound).
    GstElement *pipeline() const { return m_pipeline.get(); }
    GstElement *videoTee() const { return m_videoTee; }
    GstElement *audioTee() const { return m_audioTee; }

    void setOverlay(const OverlaySpec &overlay);
    QImage latestFrame() const { return m_frames ? m_frames->latest() : QImage(); }
    quint64 droppedFrames() const;

signals:
    // A new frame is available (Qt thread; frames are skipped when late).
    void frameArrived();
    // The source failed or vanished; the session is unusable.
    void sourceFailed(const QString &message);
    // Writing the recording failed; the recording has been stopped.
    void recordingFailed(const QString &message);

private:
    bool buildVideo(const LiveConfig &config, QString *error);
    bool buildAudio(const LiveConfig &config, QString *error);
    GstElement *videoSource(const LiveConfig &config, QString *error);
    GstElement *buildDvInput(GstElement *source, QString *error);
    void onDvPad(GstPad *pad);
    std::vector<RecordPort *> ports() const;
    void releasePorts();
    // From `at`, the ports that suit the file feed it; the ones that fed the
    // previous file and do not suit this one stop.
    void routePorts(GstClockTime at, RecordBin *bin, bool dvFrames);
    bool addRecordBin(const RecordSpec &spec, std::unique_ptr<RecordBin> *out, QString *error);
    void settlePorts();
    void schedulePorts(GstClockTime at, RecordBin *bin);
    void retire(std::unique_ptr<RecordBin> bin);
    void reapFinished(bool all);
    void onBusMessage(GstMessage *message);
    void onSyncMessage(GstMessage *message);
    void shutdown();

    GstRef<GstElement> m_pipeline;
    GstElement *m_videoTee = nullptr;
    GstElement *m_audioTee = nullptr;
    GstElement *m_overlay = nullptr;
    GstElement *m_rate = nullptr;
    std::unique_ptr<FrameSink> m_frames;
    std::unique_ptr<RecordPort> m_videoPort;
    std::unique_ptr<RecordPort> m_audioPort;
    // A DV camcorder's own frames and sound, before any decoding.
    GstElement *m_dvTee = nullptr;
    GstElement *m_dvAudioIn = nullptr;
    std::unique_ptr<RecordPort> m_dvVideoPort;
    std::unique_ptr<RecordPort> m_dvAudioPort;
    std::atomic<bool> m_dvAudioSeen { false };
    // The ports feeding the current file.
    RecordPort *m_recordVideo = nullptr;
    RecordPort *m_recordAudio = nullptr;
    std::unique_ptr<RecordBin> m_current;
    std::vector<std::unique_ptr<RecordBin>> m_finishing;
    std::atomic<bool> m_recordBroken { false };
    int m_audioDelayMs = 0;
};
