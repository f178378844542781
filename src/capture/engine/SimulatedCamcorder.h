#pragma once

#include "DvDeck.h"
#include "DvTape.h"

#include <QImage>

#include <atomic>
#include <memory>

// The simulated DV camcorder: a tape (DvTape) in a transport, and a picture
// made from the tape while it plays or pauses: each frame shows the time
// code as text and, along its top edge, as 32 black or white blocks (the
// BCD bits, highest first), so a recording proves which part of the tape it
// holds. Stopped, winding or without a tape the picture is blue. Like a real
// camcorder it sends a PAL DV stream (its sound silent).
class SimulatedCamcorder : public DvDeck {
public:
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 576;
    // Rows of the code blocks in the full picture.
    static constexpr int kStripTop = 8;
    static constexpr int kStripHeight = 48;

    SimulatedCamcorder();
    ~SimulatedCamcorder() override;

    int mode(int command) override;
    quint32 timecode() override;
    GstElement *createSource(QString *error) override;

    // What a hand does with the camcorder.
    DvTape &tape() { return *m_tape; }
    // Pulls the cable (the transport stops answering and the picture stream
    // fails) or plugs it in again.
    void setPluggedIn(bool pluggedIn);
    bool isPluggedIn() const { return m_shared->plugged; }

    // Reads the code blocks of a picture made by this camcorder (at any size);
    // false when the picture carries none.
    static bool readStrip(const QImage &picture, quint32 *bcd);

    struct Shared {
        std::shared_ptr<DvTape> tape;
        std::atomic<bool> plugged { true };
    };

private:
    std::shared_ptr<DvTape> m_tape;
    std::shared_ptr<Shared> m_shared;
};
