#pragma once

#include "BroadcastServer.h"
#include "GstRef.h"
#include "SeekRetimer.h"
#include "WmProfile.h"

#include <QObject>

#include <memory>

class BroadcastStream;

// How a webcast is offered.
struct BroadcastSettings {
    int port = 8080;
    int maxViewers = 7;
    // false: only this computer can connect (the loopback address).
    bool allInterfaces = true;
    // Viewers must give it when not empty.
    QString password;
    // A Windows Media copy of a live webcast ("" none).
    QString copyFile;
    WmProfile profile;
    int fps = 30;
    bool withAudio = true;
};

// One engine's webcast: the HTTP front and the encoding bin, fed either by
// the live pipeline's picture and sound or by a file played in a pipeline of
// its own at its natural speed. Lives on the Qt thread.
class Broadcaster : public QObject {
    Q_OBJECT
public:
    explicit Broadcaster(QObject *parent = nullptr);
    ~Broadcaster() override;

    // Joins the live pipeline at its raw tees (audioTee may be null).
    bool startLive(GstElement *pipeline, GstElement *videoTee, GstElement *audioTee, int width,
        int height, const BroadcastSettings &settings, QString *error);
    // Streams a file from its start; it waits paused until setFilePlaying(true).
    bool startFile(const QString &fileName, const BroadcastSettings &settings, QString *error);
    void setFilePlaying(bool playing);
    // Moves the file's stream to a position (the player was moved there):
    // viewers go on watching from it, their stream's times still rising.
    void seekFile(qint64 ms);
    // Ends the webcast and finishes the local copy; false when the copy may
    // be incomplete.
    bool stop();

    bool isRunning() const { return m_stream != nullptr; }
    bool isLive() const { return m_live; }
    int viewerCount() const;
    int port() const { return m_server.port(); }
    int refusedCount() const { return m_server.refusedCount(); }
    QString copyFile() const;

signals:
    // The webcast failed while running (already plain text); it has stopped.
    void failed(const QString &message);

private:
    bool listen(const BroadcastSettings &settings, QString *error);
    BroadcastOutlet *route(const QByteArray &path);
    GstClockTime streamTime() const;
    GstClockTime fileRunningTime() const;
    void detachFromTee(GstRef<GstPad> &teePad, GstElement *tee, GstPad *binPad);
    void onFileBus(GstMessage *message);

    BroadcastServer m_server;
    std::unique_ptr<BroadcastStream> m_stream;
    GstRef<GstElement> m_pipeline;
    bool m_live = false;
    GstRef<GstElement> m_videoTee;
    GstRef<GstElement> m_audioTee;
    GstRef<GstPad> m_videoTeePad;
    GstRef<GstPad> m_audioTeePad;
    GstClockTime m_startTime = 0;
    // The file's decoded streams, where they leave the decoder.
    GstRef<GstPad> m_fileVideoIn;
    GstRef<GstPad> m_fileAudioIn;
    SeekRetimer m_retimer;
};
