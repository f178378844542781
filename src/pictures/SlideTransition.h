#pragma once

#include <QImage>
#include <QStringList>

class QRandomGenerator;

// The slide show's transitions between two pictures of the same size: the
// frame a transition shows at a moment t from 0 (the old picture) to 1 (the
// new one). Kinds are the indexes of the transition list; 0 is "Random",
// which pick() resolves.
class SlideTransition {
public:
    enum Kind {
        Random = 0,
        None,
        CrossDissolve,
        Center1,
        Center2,
        CenterZoom1,
        CenterZoom2,
        DownUp1,
        DownUp2,
        FadeOut,
        FadeIn,
        FadeOutIn,
        FromUpLeft,
        FromUpRight,
        FromBottomLeft,
        FromBottomRight,
        LeftRight1,
        LeftRight2,
        MoveLeftRight1,
        MoveLeftRight2,
        MoveRightLeft1,
        MoveRightLeft2,
        MoveUpDown1,
        MoveUpDown2,
        MoveDownUp1,
        MoveDownUp2,
        RightLeft1,
        RightLeft2,
        RandomPoints,
        RandomBoxes,
        UpDown1,
        UpDown2,
        Count
    };

    // The list's entries in order, "Random" first.
    static QStringList names();
    // The kind for a list entry: "Random" draws from "None" to "UpDown1";
    // an index outside the list means None.
    static int pick(int listIndex, QRandomGenerator &random);
    // The frame at t (0..1). from is scaled to to's size when they differ;
    // seed fixes the order of the random points and boxes for one run.
    static QImage frame(int kind, const QImage &from, const QImage &to, double t, quint32 seed);
};
