/*
 * Builds the player's widgets in code and names each one, which is how PlayerForm finds them
 * afterwards; nothing is connected here and no state is kept. The control panel is a grid with the
 * seek slider across the top, the buttons below it and the volume slider in the last column. The
 * times, the repeat sign and three preview frames go into a second grid appended to the display
 * strip. Every button starts disabled except Play, so enabling them is left to the code that
 * drives playback.
 */
#include "PlayerControls.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

namespace {

#define S QStringLiteral

QToolButton *button(QWidget *parent, const QString &name, const QString &caption,
    const QString &hint, bool toggle = false)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setCheckable(toggle);
    // Buttons start disabled; the caller enables them once something is loaded.
    b->setEnabled(false);
    return b;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QLabel *preview(QWidget *parent, const QString &name, const QString &tip)
{
    auto *l = label(parent, name, QString());
    // 58 by 44 matches the size the marked frames are scaled to before they are shown here.
    l->setFixedSize(58, 44);
    l->setToolTip(tip);
    l->setFrameShape(QFrame::Box);
    return l;
}

void addLayoutIfNone(QWidget &w)
{
    // A layout that is already present is reused, so the new panel is appended after what the
    // container holds; the new box layout installs itself on the widget.
    if (!w.layout())
        new QHBoxLayout(&w);
}

} // namespace

void PlayerControls::build(QWidget &controlArea, QWidget &displayStrip)
{
    auto *pla = new QFrame(&controlArea);
    pla->setObjectName(S("Panel_PLA"));
    auto *grid = new QGridLayout(pla);
    grid->setContentsMargins(2, 2, 2, 2);
    auto *track = new QSlider(Qt::Horizontal, pla);
    track->setObjectName(S("TrackB_V"));
    track->setEnabled(false);
    // Two rows of buttons under the position slider, the volume at the right.
    constexpr int perRow = 8;
    grid->setSpacing(1);
    // The seek slider spans all perRow button columns of row 0.
    grid->addWidget(track, 0, 0, 1, perRow);

    auto *play = button(pla, S("SB_vpPlay"), S("Play"), S("Play selected video"));
    // Play is the one button that can be used before a video is loaded.
    play->setEnabled(true);
    const struct {
        const char *name, *caption, *hint;
        bool toggle;
    } buttons[] = {
        { "SB_vpStop", "Stop", "Stop playing", false },
        { "SB_vpPause", "Pause", "Pause", true },
        { "SB_vpRepeat", "Repeat", "Repeat current video clip", true },
        { "SB_vpFPre", "<|", "Step back by 1 frame", false },
        { "SB_vpFNext", "|>", "Step forward by 1 frame", false },
        { "SB_vpMute", "Mute", "Mute audio", true },
        { "SB_vpZoomIn", "+", "Zoom in", false },
        { "SB_vpZoomOut", "-", "Zoom out", false },
        { "SB_vpFitWindow", "Fit", "Fit to window", false },
        { "SB_vpReset", "1:1", "Original size", false },
        { "SB_vpFullScreen", "Full", "Full screen playback", false },
        { "SB_vpUpdateIcon", "Thumb", "Update Thumbnail", false },
        { "SB_vpMin", "Mark In", "Mark In", false },
        { "SB_vpMout", "Mark Out", "Mark Out", false },
        { "SB_vpAddFav", "Add", "Add To Favorites", false },
        { "SB_vpCapFrame", "Capture Frame", "Capture fram to 'image inbox'", false },
        { "SB_vpCap2mem", "Capture to Clipboard",
            "Capture frame into clipborad for other application to use", false },
        { "SB_vpBroadcast", "Webcast", "Broadcast video over network (webcast)", true },
    };
    // Play takes slot 0 of the button rows, so the table starts counting from 1.
    grid->addWidget(play, 1, 0);
    int i = 1;
    for (const auto &b : buttons) {
        // Slot i lands at row 1 + i / perRow and column i % perRow: slot 8 goes to row 2 column 0,
        // and the last of the 19 slots, 18, to row 3 column 2.
        grid->addWidget(button(pla, QLatin1String(b.name), QLatin1String(b.caption),
                            QLatin1String(b.hint), b.toggle),
            1 + i / perRow, i % perRow);
        ++i;
    }

    auto *volume = new QSlider(Qt::Vertical, pla);
    volume->setObjectName(S("TBar_Vol"));
    volume->setRange(0, 100);
    volume->setToolTip(S("Adjust speaker volume"));
    // The volume slider sits in column perRow, right of the buttons, spanning rows 0 to 3.
    grid->addWidget(volume, 0, perRow, 4, 1);

    addLayoutIfNone(controlArea);
    controlArea.layout()->addWidget(pla);

    addLayoutIfNone(displayStrip);
    auto *readouts = new QWidget(&displayStrip);
    readouts->setObjectName(S("Panel_PReadouts"));
    // Times and the repeat sign, the three frames below them.
    auto *rl = new QGridLayout(readouts);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setHorizontalSpacing(6);
    rl->setVerticalSpacing(0);
    rl->addWidget(label(readouts, S("L_vpCurrent"), S("CURRENT")), 0, 0);
    rl->addWidget(label(readouts, S("LED_PCurrent"), S("00:00:00")), 0, 1);
    rl->addWidget(label(readouts, S("L_vpTotal"), S("TOTAL")), 1, 0);
    rl->addWidget(label(readouts, S("LED_PTotal"), S("00:00:00")), 1, 1);
    auto *repeat = label(readouts, S("Label_PRepeat"), S("REPEAT"));
    // Dim green is the repeat-off colour; PlayerForm switches it to lime while Repeat is checked.
    repeat->setStyleSheet(S("color: #005B00"));
    rl->addWidget(repeat, 0, 2);
    rl->addWidget(preview(readouts, S("ImageEnView_Min"), S("IN")), 2, 0);
    rl->addWidget(preview(readouts, S("ImageEnView_Mout"), S("OUT")), 2, 1);
    rl->addWidget(preview(readouts, S("ImageEnView_Cap"), QString()), 2, 2);
    // The empty stretching fourth column keeps the three used columns packed at the left.
    rl->setColumnStretch(3, 1);
    displayStrip.layout()->addWidget(readouts);
}
