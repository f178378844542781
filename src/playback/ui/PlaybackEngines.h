#pragma once

class CaptureEngine;
class QWidget;

// The engine instances playback works with and the widgets that show them
// (all children of Panel_vPlay).
struct PlaybackEngines {
    CaptureEngine *player = nullptr; // VCX1
    QWidget *playerView = nullptr;
    CaptureEngine *sequence[2] = { nullptr, nullptr }; // VCX_Seq1, VCX_Seq2
    QWidget *sequenceView[2] = { nullptr, nullptr };
    CaptureEngine *recorder = nullptr; // VCX_Rec: speaker volume, camcorder
};
