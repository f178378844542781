/*
 * Decides what to do after a key is released in the capture width or height box. Enter and
 * Backspace always pass. Digits and Tab lead to a look at the text. Every other key is refused.
 */
#include "capture/SizeKeyCheck.h"

#include <QtCore/qnamespace.h>

namespace SizeKeyCheck {

Verdict check(int key, const QString &text)
{
    constexpr int kBackspace = 8, kTab = 9, kEnter = 13;
    if (key == kEnter || key == kBackspace)
        return Verdict::Accept;
    const bool digit = key >= '0' && key <= '9';
    if (!digit && key != kTab)
        return Verdict::Reject;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Text that is not a number passes; after a digit, "1025" gives TooLarge and "1024" passes.
    return ok && value > kLargest ? Verdict::TooLarge : Verdict::Accept;
}

Verdict checkQtKey(int qtKey, bool keypad, const QString &text)
{
    // Qt's digit codes equal the main keyboard's; keypad digits count as
    // other keys.
    int key = -1;
    // Keypad digits and any key not listed keep -1, which check() rejects.
    if (qtKey == Qt::Key_Backspace)
        key = 8;
    else if (qtKey == Qt::Key_Tab)
        key = 9;
    else if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
        key = 13;
    else if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9 && !keypad)
        key = qtKey;
    return check(key, text);
}

} // namespace SizeKeyCheck
