#pragma once

#include <QString>
#include <QStringList>

// What the schedule runner needs from the recorder. Each command works the
// way the recorder's own buttons do: connect puts the connect button down
// and runs its command, record() puts REC down or up and runs the record
// command, and so on.
class TaskRecorder {
public:
    virtual ~TaskRecorder() = default;

    virtual bool isConnected() const = 0;
    virtual bool isCapturing() const = 0;
    // Connect button down and its command.
    virtual void connect() = 0;
    virtual void setVideoInput(int index) = 0;
    virtual void setAudioInput(int index) = 0;
    // The TV panel button: when it is down it is released and its command
    // runs (which chooses the TV panel's own video input).
    virtual bool tvPanelDown() const = 0;
    virtual void releaseTvPanel() = 0;
    // The channel display of the recorder ("CH 5", "CH --").
    virtual void setChannelText(const QString &text) = 0;
    // Tunes a channel; negative when the tuner refuses it (-2: no tuner).
    virtual int tuneChannel(int channel) = 0;
    // REC down (start, or split a running recording) or up (stop), then the
    // record command.
    virtual void record(bool down) = 0;
    // The record command with REC left as it is.
    virtual void runRecordCommand() = 0;
    // The split timer: every interval ms from now on.
    virtual void startSplitTimer(int intervalMs) = 0;

    // What the recorder told the user between beginWatch() and endWatch()
    // (error and warning texts), so a failed task can say why.
    virtual void beginWatch() = 0;
    virtual QStringList endWatch() = 0;
};
