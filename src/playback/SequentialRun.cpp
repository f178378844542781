/*
 * Drives a favourites run from a caller's timer using two engines that take turns. start opens the
 * Status-filtered list and begins the first segment. Each tick reads the playing engine's
 * position, prepares the other engine near the segment's end and switches to it once the segment
 * is over. A favourite is unselected once it has been played or fails to open, and the list is
 * read again from its first row each time. The engines' end signals set per-engine flags that tick
 * checks.
 */
#include "SequentialRun.h"

#include "SequenceDisplay.h"
#include "capture/engine/CaptureEngine.h"
#include "database/Cursor.h"

#include <QFileInfo>

namespace {
const QString kStatus = QStringLiteral("Status");
} // namespace

SequentialRun::SequentialRun(Cursor &runList, CaptureEngine &first, CaptureEngine &second,
    SequenceDisplay &display, QObject *parent)
    : QObject(parent)
    , m_list(runList)
    , m_engines { &first, &second }
    , m_display(display)
{
    // An engine's end signal counts as the end of its segment even before the out point is
    // reached.
    for (int i = 0; i < 2; ++i)
        connect(m_engines[i], &CaptureEngine::OnPlayerEnd, this, [this, i] { m_ended[i] = true; });
}

SequentialRun::~SequentialRun()
{
    if (m_running)
        stop();
}

bool SequentialRun::openList()
{
    m_list.close();
    m_list.setTableName(QStringLiteral("V_Favorites"));
    m_list.setFilter(Filter::equal(kStatus, QStringLiteral("true")));
    m_list.setPartialMatch(false);
    return m_list.open();
}

void SequentialRun::unselect(qint64 key)
{
    const int index = m_list.indexOfKey(key);
    if (index < 0 || !m_list.moveTo(index))
        return;
    m_list.edit();
    m_list.setValue(kStatus, false);
    // A failed post is cancelled so the cursor leaves edit mode; the refresh and the return to the
    // first row still happen.
    if (!m_list.post())
        m_list.cancel();
    m_list.refresh();
    m_list.first();
    emit unselected();
}

QString SequentialRun::start()
{
    m_skipped = 0;
    m_prepared = { false, false };
    m_ended = { false, false };
    // An empty or unopenable list gets the first key. A list emptied by missing or unopenable
    // files gets the second.
    if (!openList() || m_list.isEmpty()) {
        m_list.close();
        return QStringLiteral("MSG0039");
    }
    // Favourites whose files are gone leave the list before anything plays.
    QList<qint64> missing;
    // Keys are collected first and unselected afterwards, because unselect refreshes the cursor
    // and moves it to the first row, which would derail this loop.
    for (m_list.first(); !m_list.eof(); m_list.next())
        if (!QFileInfo::exists(m_list.value(QStringLiteral("File")).toString()))
            missing << m_list.currentKey();
    for (qint64 key : missing)
        unselect(key);
    if (m_list.isEmpty()) {
        m_list.close();
        return QStringLiteral("MSG0040");
    }
    Segment first;
    if (!loadNext(0, &first)) {
        m_list.close();
        return QStringLiteral("MSG0040");
    }
    m_running = true;
    m_playing = 0;
    begin(0, first);
    return {};
}

// Opens the first favourite of the list in an engine, at its in point and
// placed as it was marked. Favourites that will not open are unselected and
// skipped. False when none is left.
bool SequentialRun::loadNext(int index, Segment *segment)
{
    CaptureEngine &e = engine(index);
    m_list.first();
    // The loop never calls next(): each failure unselects the head row and reads from the top
    // again, until a file opens or the list is empty.
    while (!m_list.isEmpty()) {
        const qint64 key = m_list.currentKey();
        const QString file = m_list.value(QStringLiteral("File")).toString();
        if (QFileInfo::exists(file) && e.PlayerOpen(file) == 0) {
            segment->key = key;
            segment->start = m_list.value(QStringLiteral("Min")).toInt();
            segment->end = m_list.value(QStringLiteral("Mout")).toInt();
            segment->view = QRect(m_list.value(QStringLiteral("Left")).toInt(),
                m_list.value(QStringLiteral("Top")).toInt(),
                m_list.value(QStringLiteral("Width")).toInt(),
                m_list.value(QStringLiteral("Height")).toInt());
            m_videoLength = e.PlayerGetLenMS();
            // An out point past the file's end is clamped: with a length of 60000 and Mout 75000
            // the segment ends at 60000. A length of zero or less leaves the out point as it is.
            if (m_videoLength > 0 && segment->end > m_videoLength)
                segment->end = m_videoLength;
            m_display.placePicture(index, segment->view);
            if (segment->view.width() > 0 && segment->view.height() > 0)
                e.PlayerSetSize(segment->view.width(), segment->view.height());
            // Seeking now, while the other engine still plays, keeps the
            // switch itself down to a start.
            e.PlayerSetPos(segment->start);
            m_ended[index] = false;
            return true;
        }
        ++m_skipped;
        unselect(key);
    }
    return false;
}

void SequentialRun::begin(int index, const Segment &segment)
{
    m_current = segment;
    m_segmentStart = segment.start;
    m_segmentEnd = segment.end;
    m_playing = index;
    m_ended[index] = false;
    // −1 matches no real position, so the first check counts as progress and restarts the stall
    // timer.
    m_lastPosition = -1;
    m_sinceProgress.start();
    engine(index).PlayerStart();
    m_display.showInFront(index);
    m_display.showLength(m_videoLength);
}

void SequentialRun::prepare(int index)
{
    m_prepared[index] = true;
    // The playing favourite is unselected when the next one is prepared, not when it finishes; a
    // list left empty then means nothing follows.
    unselect(m_current.key);
    if (m_list.isEmpty())
        return; // the segment playing is the last one
    // A failed load clears m_next, and its key of −1 tells tick there is nothing to switch to.
    if (!loadNext(index, &m_next))
        m_next = Segment();
}

bool SequentialRun::segmentOver(int position)
{
    // Example: a position stuck at 41000 for 3000 ms ends the segment, even though 41000 is below
    // the out point.
    if (position >= m_segmentEnd || m_ended[m_playing])
        return true;
    if (position != m_lastPosition) {
        m_lastPosition = position;
        m_sinceProgress.restart();
        return false;
    }
    return m_sinceProgress.elapsed() >= kStallMs;
}

bool SequentialRun::tick()
{
    if (!m_running)
        return false;
    // An out point of 0 never ends the segment, so the run goes on without preparing or switching.
    if (m_segmentEnd == 0)
        return true;
    const int other = 1 - m_playing;
    const int position = engine(m_playing).PlayerGetPos();
    if (segmentOver(position)) {
        engine(m_playing).PlayerStop();
        m_display.hidePicture(m_playing);
        // A segment shorter than ten seconds, or one ended by a stall or an end signal, can arrive
        // here unprepared; the next file is then opened at the switch.
        if (!m_prepared[other])
            prepare(other); // the segment ended before its last ten seconds were seen
        if (m_next.key < 0 || m_list.isEmpty())
            return false;
        const Segment next = m_next;
        m_next = Segment();
        m_prepared[other] = false;
        begin(other, next);
        emit switched(other);
        return true;
    }
    // Example: with an out point of 90000 and a position of 80500, the gap is 9500, which is
    // within 10000, so the other engine is prepared. m_prepared stops later ticks from preparing
    // it again.
    if (m_segmentEnd - position <= kPrepareAheadMs && !m_prepared[other] && !m_list.isEmpty())
        prepare(other);
    return true;
}

void SequentialRun::stop()
{
    m_running = false;
    for (int i = 0; i < 2; ++i) {
        engine(i).PlayerStop();
        m_display.hidePicture(i);
    }
    m_list.close();
    // Clears the Status filter that openList set on the shared cursor.
    m_list.setFilter(Filter());
    m_next = Segment();
    m_current = Segment();
    m_prepared = { false, false };
}
