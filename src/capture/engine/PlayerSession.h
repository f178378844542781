#pragma once

#include "FrameSink.h"
#include "GstRef.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <memory>

// A media file opened for playing: playbin with its picture going to an
// appsink. Opened paused at the first frame. Lives on the Qt thread.
class PlayerSession : public QObject {
    Q_OBJECT

public:
    explicit PlayerSession(QObject *parent = nullptr);
    ~PlayerSession() override;

    bool open(const QString &fileName, QString *error);
    void close();
    bool isOpen() const { return static_cast<bool>(m_pipeline); }

    void play();
    void pause();
    bool isPlaying() const { return m_playing; }

    qint64 lengthMs();
    qint64 positionMs();
    // Exact seek; returns once the picture at that time is ready (bounded).
    void seekMs(qint64 ms);
    int frame();
    void setFrame(int frame);
    QSize nativeSize() const;
    double framesPerSecond() const { return m_fps; }

    void setMute(bool mute);
    // 0..100.
    void setVolume(int volume);

    QImage latestFrame() const { return m_frames ? m_frames->latest() : QImage(); }

signals:
    void frameArrived();
    // 0 closed, 1 stopped/paused, 2 playing.
    void stateChanged(int state);
    void endOfStream();
    void failed(const QString &message);

private:
    void onBusMessage(GstMessage *message);
    void seekTo(GstClockTime time);
    GstClockTime frameDuration() const;
    void readStreamInfo();
    qint64 inspectLength() const;

    GstRef<GstElement> m_pipeline;
    std::unique_ptr<FrameSink> m_frames;
    double m_fps = 0;
    int m_fpsN = 0;
    int m_fpsD = 1;
    QSize m_size;
    bool m_playing = false;
    QByteArray m_uri;
    qint64 m_inspectedLengthMs = -1;
    bool m_atEnd = false;
    int m_seekMarkers = 0;
    guint32 m_seekSeqnum = GST_SEQNUM_INVALID;
    GstClockTime m_lastSeek = 0;
    int m_volume = 100;
    bool m_mute = false;
};
