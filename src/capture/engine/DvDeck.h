#pragma once

#include <QString>

// Kept free of the media framework's headers, which only the engine sees.
typedef struct _GstElement GstElement;

// A DV camcorder's tape transport and its picture source, whatever drives it
// (FireWire AV/C, or the simulated camcorder).
class DvDeck {
public:
    // Answers of mode(0). The moving modes answer their command's number.
    enum State {
        NoDevice = -1,
        NoTape = 0,
        Playing = 1,
        Stopped = 2,
        Paused = 3,
        Winding = 5,
        Rewinding = 6,
        Recording = 7,
        RecordPaused = 9,
    };
    // Commands of mode(n): 1 play, 2 stop, 3 pause, 5 wind, 6 rewind,
    // 7 record, 8 record one frame, 9 record pause, 10 frame forward,
    // 11 frame back.
    enum Command {
        ReadState = 0,
        Play = 1,
        Stop = 2,
        Pause = 3,
        Wind = 5,
        Rewind = 6,
        Record = 7,
        RecordFrame = 8,
        RecordPause = 9,
        FrameForward = 10,
        FrameBack = 11,
    };

    virtual ~DvDeck() = default;

    // 0 reads the state; any other command is carried out and the state after
    // it is returned (NoDevice when the camcorder does not answer).
    virtual int mode(int command) = 0;
    // BCD 0xHHMMSSFF of the tape position (0 without a tape or a device).
    virtual quint32 timecode() = 0;
    // A new source element delivering the camcorder's DV stream as it comes
    // (video/x-dv, systemstream=true; floating reference); nullptr with a
    // reason when it cannot be made.
    virtual GstElement *createSource(QString *error) = 0;
};
