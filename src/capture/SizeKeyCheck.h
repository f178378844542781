#pragma once

#include <QString>

// The check run when a key is released in the capture width or height box.
namespace SizeKeyCheck {

enum class Verdict {
    Accept, // nothing to do
    Reject, // clear the box and beep
    TooLarge, // clear the box, beep and show "MSG0036"
};

constexpr int kLargest = 1024;

// key: the released key's code as the desktop reports it for the main
// keyboard (digits 48..57, Backspace 8, Tab 9, Enter 13).
Verdict check(int key, const QString &text);

// The same check for a Qt key code.
Verdict checkQtKey(int qtKey, bool keypad, const QString &text);

} // namespace SizeKeyCheck
