#pragma once

#include "scheduler/TaskRecorder.h"

#include <QStringList>

// A recorder that remembers the commands it was given, in order.
class FakeRecorder : public TaskRecorder {
public:
    bool connected = false;
    bool capturing = false;
    bool tvDown = false;
    bool startFails = false; // REC down does not start, and says why
    int tunerAnswer = -2; // no tuner
    QString channelText;
    QStringList log;
    QStringList said;

    bool isConnected() const override { return connected; }
    bool isCapturing() const override { return capturing; }
    void connect() override
    {
        log << "connect";
        connected = true;
    }
    void setVideoInput(int i) override { log << QString("video %1").arg(i); }
    void setAudioInput(int i) override { log << QString("audio %1").arg(i); }
    bool tvPanelDown() const override { return tvDown; }
    void releaseTvPanel() override
    {
        log << "tv up";
        tvDown = false;
    }
    void setChannelText(const QString &text) override
    {
        channelText = text;
        log << text;
    }
    int tuneChannel(int channel) override
    {
        log << QString("tune %1").arg(channel);
        return tunerAnswer;
    }
    void record(bool down) override
    {
        // Pressing record while already capturing logs "split", otherwise "rec"; releasing logs
        // "stop".
        log << (down ? (capturing ? "split" : "rec") : "stop");
        if (down && startFails)
            said << "Cannot create new folder under system video folder. Process aborted.";
        // A failed start leaves capturing false even if a capture was running before.
        capturing = down && !startFails;
    }
    void runRecordCommand() override { log << "record command"; }
    void startSplitTimer(int ms) override { log << QString("split every %1").arg(ms); }
    // Clearing here means endWatch returns only the messages produced since the last beginWatch.
    void beginWatch() override { said.clear(); }
    QStringList endWatch() override { return said; }
};
