#pragma once

class QWidget;

// Builds the player's button panel (Panel_PLA, with the seek slider and the
// volume slider) into the control area, and its read-outs and preview
// pictures into the player display strip (Panel_PDisp).
namespace PlayerControls {
void build(QWidget &controlArea, QWidget &displayStrip);
}
