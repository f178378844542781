#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QRect>
#include <QString>

#include <array>

class CaptureEngine;
class Cursor;
class SequenceDisplay;

// Plays the selected favourites one after another with two engines taking
// turns: while one plays a segment, the other opens the next segment's file
// during the last ten seconds, so the switch needs no opening. A favourite is
// unselected when the segment after it is prepared; a run that ends by itself
// leaves every played favourite unselected.
//
//   SequentialRun run(catalogue.KTv(), seq1, seq2, display);
//   const QString key = run.start();      // "", "MSG0039" or "MSG0040"
//   every 50 ms: if (!run.tick()) { run.stop(); release the button; }
class SequentialRun : public QObject {
    Q_OBJECT
public:
    static constexpr int kPrepareAheadMs = 10000;
    // A segment whose position stays put this long while playing is over
    // (an unplayable stretch, a position past the file's end).
    static constexpr int kStallMs = 3000;

    SequentialRun(Cursor &runList, CaptureEngine &first, CaptureEngine &second,
        SequenceDisplay &display, QObject *parent = nullptr);
    ~SequentialRun() override;

    // Opens the run list, drops favourites whose files are missing and starts
    // the first segment. Returns "" or the message key of why nothing plays.
    QString start();
    // One step of the run; false once the last segment is over.
    bool tick();
    // Stops both engines and closes the run list.
    void stop();
    bool isRunning() const { return m_running; }

    // 0 or 1: the engine playing now.
    int playingEngine() const { return m_playing; }
    bool isPrepared(int engine) const { return m_prepared[engine]; }
    int segmentStart() const { return m_segmentStart; }
    int segmentEnd() const { return m_segmentEnd; }
    int videoLength() const { return m_videoLength; }
    // Favourites left out because their file was gone or would not open.
    int skippedCount() const { return m_skipped; }

signals:
    // The other engine took over (engine index now playing).
    void switched(int engine);
    // A favourite left the run list.
    void unselected();

private:
    struct Segment {
        qint64 key = -1;
        int start = 0;
        int end = 0;
        QRect view;
    };

    bool openList();
    void unselect(qint64 key);
    bool loadNext(int engine, Segment *segment);
    void prepare(int engine);
    void begin(int engine, const Segment &segment);
    bool segmentOver(int position);
    CaptureEngine &engine(int index) const { return *m_engines[index]; }

    Cursor &m_list;
    std::array<CaptureEngine *, 2> m_engines;
    SequenceDisplay &m_display;
    std::array<bool, 2> m_prepared { false, false };
    std::array<bool, 2> m_ended { false, false };
    Segment m_current;
    Segment m_next;
    int m_playing = 0;
    int m_segmentStart = 0;
    int m_segmentEnd = 0;
    int m_videoLength = 0;
    int m_skipped = 0;
    bool m_running = false;
    int m_lastPosition = -1;
    QElapsedTimer m_sinceProgress;
};
