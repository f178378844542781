// The recorder's controls that the main window's layout does not already
// have: the recorder buttons, the display's LEDs and indicators, the input
// lists and the engine dialog buttons of the settings page, and the timers.
#include "capture/ui/RecorderForm.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {

#define S QStringLiteral

// Sets the object name and hands back the same widget, so a new widget can be created, named and
// placed in one expression. The name is what control() later finds it by, so it must match the
// name the handlers ask for.
template<class T> T *named(T *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Every recorder button starts disabled. Latching makes it checkable, so its checked state carries
// the on/off of connect, REC or pause. Callers enable only the buttons usable at once.
QPushButton *button(
    const QString &name, const QString &caption, const QString &hint, bool latching = false)
{
    auto *b = named(new QPushButton(caption), name);
    b->setToolTip(hint);
    b->setCheckable(latching);
    b->setEnabled(false);
    return b;
}

// A feature that is not part of this build: the button stays disabled.
QPushButton *unbuilt(QPushButton *b)
{
    // Only marks the button with a dynamic property that can be queried by name. Nothing here
    // enables it, so it keeps the disabled state it got from button().
    b->setProperty("fw_unbuilt", true);
    return b;
}

void addTo(QWidget *parent, QWidget *child)
{
    // With no container to hold it, the widget is hidden and left without a parent.
    if (!parent) {
        child->hide();
        return;
    }
    if (QLayout *l = parent->layout()) {
        if (auto *box = qobject_cast<QBoxLayout *>(l)) {
            // Keep a trailing stretch last.
            const int last = box->count() - 1;
            // Example: a box holding [A, B, stretch] has count 3, so last is 2 and is a spacer.
            // The child goes in at index 2, giving [A, B, child, stretch]. Without this the new
            // widget would land after the stretch, at the far edge.
            if (last >= 0 && box->itemAt(last)->spacerItem()) {
                box->insertWidget(last, child);
                return;
            }
        }
        l->addWidget(child);
    } else {
        // A parent with no layout takes the child as a plain child widget at its default position.
        child->setParent(parent);
    }
}

void addRow(QGroupBox *group, const QString &caption, QWidget *field)
{
    // In a form layout the caption becomes the row's label. Any other group, or no group at all,
    // falls back to addTo and the caption is dropped.
    if (auto *form = group ? qobject_cast<QFormLayout *>(group->layout()) : nullptr)
        form->addRow(caption, field);
    else
        addTo(group, field);
}

QLabel *displayLabel(const QString &name, const QString &caption)
{
    return named(new QLabel(caption), name);
}

// Names the row label of a field in a form layout.
void nameRowLabel(QWidget *field, const QString &name)
{
    // Walks up from the field to the first ancestor whose layout is a form layout holding a label
    // for the field's row. A null field or no such ancestor leaves every label unnamed.
    for (QWidget *p = field ? field->parentWidget() : nullptr; p; p = p->parentWidget()) {
        auto *form = qobject_cast<QFormLayout *>(p->layout());
        if (!form)
            continue;
        QWidget *rowOwner = field;
        // The field may sit inside a container that is itself the form's field. This climbs to
        // that ancestor's direct child, which is what labelForField knows.
        while (rowOwner && rowOwner->parentWidget() != p)
            rowOwner = rowOwner->parentWidget();
        if (auto *label = qobject_cast<QLabel *>(form->labelForField(rowOwner))) {
            label->setObjectName(name);
            return;
        }
    }
}

} // namespace

// Each group is built only when one of its controls, checked by a single name, is missing, so a
// window that already has the group keeps its own. The names given here are the ones the handlers
// later look up through control().
void RecorderForm::buildControls()
{
    // Recorder panel buttons.
    QWidget *panel = control("Panel_RecControls");
    if (!panel)
        panel = control("Panel_REC");
    if (!control("SB_vrConnect")) {
        auto *connect
            = button(S("SB_vrConnect"), S("Connect"), S("Connect to video input source"), true);
        // Connect alone starts enabled, since it is the first step before recording or capture.
        connect->setEnabled(true);
        addTo(panel, connect);
        addTo(panel, button(S("SB_vrStart"), S("  REC"), S("Start recording"), true));
        addTo(panel, button(S("SB_vrPause"), S("Pause"), S("Pause recording"), true));
        addTo(panel, button(S("SB_vrSetting"), S("Settings"), S("Change record settings")));
        addTo(panel,
            button(S("SB_vrCap2mem"), S("Capture to Clipboard"),
                S("Capture frame into clipborad for other application to use")));
        addTo(panel,
            button(S("SB_vrCapFrame"), S("Capture Frame"), S("Capture fram to 'image inbox'")));
        addTo(panel, unbuilt(button(S("SB_vrBroadcast"), S("Webcast"), S("Webcast"), true)));
        auto *tv = unbuilt(button(S("SB_TVPanel"), S("TV"), S("Show/Hide TV control panel"), true));
        addTo(panel, tv);
    }

    // Recorder display.
    QWidget *display = control("Panel_RDisp");
    if (auto *start = control<QLabel>("Label_RStart"))
        start->setText(S("START"));
    if (!control("LED_RStartTime")) {
        addTo(display, displayLabel(S("LED_RStartTime"), S("00/00/0000 00:00:00")));
        addTo(display, displayLabel(S("LED_RLength"), S("00:00:00")));
        addTo(display, displayLabel(S("Label21"), S("X")));
        addTo(display, displayLabel(S("Label_Rch"), S("CH")));
        addTo(display, displayLabel(S("Label_RSchedule"), S("SCHEDULE")));
        addTo(display, displayLabel(S("Label_RIntrusion"), S("INTRUSION")));
        addTo(display, displayLabel(S("L_Webcast"), S("WEBCAST")));
        // The frame thumbnail is small and scaled, and stays hidden until StoreCapturedFrame shows
        // a stored frame in it.
        auto *cap = displayLabel(S("ImageEnView_RCap"), QString());
        cap->setFixedSize(83, 42);
        cap->setScaledContents(true);
        addTo(display, cap);
        cap->hide();
    }
    if (QWidget *length = control("Label_RLength"))
        length->hide(); // the length LED takes its place
    if (display) {
        display->setAutoFillBackground(true);
        display->setStyleSheet(S("QWidget#Panel_RDisp { background: black; }"));
    }
    // These indicators show their state through their background colour, which a label paints only
    // when it fills its background.
    for (const char *n : { "Label_RIntrusion", "Label_RSchedule", "L_Webcast" })
        if (auto *l = control<QLabel>(n))
            l->setAutoFillBackground(true);

    // Settings page: input lists and the engine's dialog buttons.
    auto *device = control<QGroupBox>("LMDGroupBox_Device");
    if (!control("LCBox_VideoInput")) {
        addRow(device, S("Video Input"), named(new QComboBox, S("LCBox_VideoInput")));
        addRow(device, S("TV Input"), named(new QComboBox, S("LCBox_VideoInput1")));
        addRow(device, S("Audio Input"), named(new QComboBox, S("LCBox_AudioInput")));
        auto *dialogs = new QWidget;
        // Four to a row, so the settings page keeps its width.
        auto *row = new QGridLayout(dialogs);
        row->setContentsMargins(0, 0, 0, 0);
        const struct {
            const char *name, *caption;
        } buttons[] = { { "SB_VDeviceOption", "Config" }, { "SB_ADeviceOption", "Config" },
            { "SB_VCodecOption", "Config" }, { "SB_ACodecOption", "Config" },
            { "SB_TunerDialog", "Tuner" }, { "SB_AudioFormatDlg", "Audio Format" },
            { "SB_VideoFormatDlg", "Video Format" } };
        // Seven buttons at four to a row: at / 4 is the row and at % 4 the column. The sixth
        // button (at = 5) goes to row 1, column 1, and the last (at = 6) to row 1, column 2.
        int at = 0;
        for (const auto &b : buttons) {
            row->addWidget(
                button(QLatin1String(b.name), QLatin1String(b.caption), QString()), at / 4, at % 4);
            ++at;
        }
        addRow(device, S("Engine dialogs"), dialogs);
    }
    // Names the row labels so the feature handlers can find them and enable them together with
    // their fields, such as L_Overlay with the overlay text.
    nameRowLabel(control("LMEdit_OverlayTxt"), S("L_Overlay"));
    nameRowLabel(control("TBar_Motion"), S("L_MotionSens"));
    nameRowLabel(control("RB_CapFrame"), S("L_MotionAction"));
    if (auto *sens = control<QLineEdit>("LMEdit_MotionSens")) {
        // Three characters are enough for the sensitivity, which LMEdit_MotionSensExit clamps to
        // at most 100.
        sens->setMaxLength(3);
    }
    if (auto *motion = control<QSlider>("TBar_Motion"))
        motion->setPageStep(10);

    // Timers.
    m_timerR = named(new QTimer(this), S("Timer_R"));
    // Timer_R ticks every 10 ms on a precise timer. The length display's one-second deadline keeps
    // most ticks from reading the clock.
    m_timerR->setInterval(10);
    m_timerR->setTimerType(Qt::PreciseTimer);
    m_split = named(new QTimer(this), S("T_VideoSplit"));
    // Split checks run every 30 s and motion checks every 1 s. CB_MotionDetectClick sets the
    // motion interval again each time detection starts.
    m_split->setInterval(30000);
    m_motion = named(new QTimer(this), S("Timer_Motion"));
    m_motion->setInterval(1000);
}
