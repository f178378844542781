#pragma once

#include <gst/gst.h>

// Lines an ASF stream up so that a viewer can join at a video key frame.
// The muxer fills each data packet with whatever comes next, so a key frame
// usually starts in the middle of a packet, after pictures that refer to
// earlier ones, and it marks every packet that holds any sound as a key
// unit. Between the muxer and the viewers' sink, a packet in which a video
// key frame starts after other payloads is split in two (the payloads before
// it, then the key frame and the rest, each a full packet with more
// padding), and only a packet that begins with a video key frame is marked
// as one. Viewers already watching get the same payloads in the same order.
class AsfKeyFrames {
public:
    // Watches the packets leaving pad (the muxer's source pad). videoStream:
    // the ASF stream number of the video.
    static void attach(GstPad *pad, int videoStream);

    // Where a packet's payloads are. ok false: not a packet laid out the way
    // the muxer writes them (it is then passed on as it is).
    struct Layout {
        bool ok = false;
        gsize countAt = 0; // the byte with the number of payloads
        gsize end = 0; // end of the last payload
        int count = 0;
        int keyFrame = -1; // the payload that starts a video key frame
        gsize keyFrameAt = 0;
    };
    static Layout parse(const guint8 *data, gsize size, int videoStream);
};
