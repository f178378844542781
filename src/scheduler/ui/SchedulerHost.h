#pragma once

#include <QString>

// What the scheduler page needs from the main window: message texts,
// dialogs, the status line and the beep.
class SchedulerHost {
public:
    enum class Kind { Warning, Error, Information };

    virtual ~SchedulerHost() = default;

    virtual QString message(const QString &key) const = 0;
    virtual void showText(const QString &text, Kind kind) = 0;
    // A question with OK and Cancel; true on OK.
    virtual bool confirm(const QString &key) = 0;
    // The status line in red.
    virtual void showError(const QString &text) = 0;
    virtual void beep() = 0;
};
