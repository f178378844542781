#pragma once

// One motion check: what the motion timer's tick does with the engine's
// motion amount. Motion counts when the amount is at least the threshold
// (so threshold 0 always counts). With "Record Video" motion starts a
// recording and the next check comes 16 s later; the first quiet check stops
// any running recording and returns to checks every second.
class MotionCycle {
public:
    enum class Action { CaptureFrame, RecordVideo, DoNothing };

    static constexpr int kWatchIntervalMs = 1000;
    static constexpr int kRecordingIntervalMs = 16000;

    struct Step {
        bool motion = false; // the indicator shows the alarm colour
        bool captureFrame = false;
        bool startRecording = false;
        bool stopRecording = false;
        int intervalMs = 0; // 0: keep the timer's interval
    };

    static Step check(int amount, int threshold, Action action, bool capturing);
};
