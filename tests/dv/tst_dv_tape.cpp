/*
 * Unit tests of the time code conversions and of DvTape, the tape model behind the simulated
 * camcorder. DvTape reads time through a Clock callback. Here the callback returns m_now, which
 * each slot advances by hand, so positions follow exactly from elapsed milliseconds at 25 frames
 * per second. Each slot makes its own tape, but m_now is never reset and keeps growing from slot
 * to slot. Only the differences within a slot therefore matter.
 */
#include "capture/engine/DvDeck.h"
#include "capture/engine/DvTape.h"
#include "capture/engine/DvTimecode.h"

#include <QTest>

// Time code arithmetic and the simulated camcorder's tape, on a clock the
// test moves by hand.
class TestDvTape : public QObject {
    Q_OBJECT

    qint64 m_now = 0;
    DvTape::Clock clock()
    {
        // The lambda captures this rather than a copy of m_now, so the tape sees every later
        // change made by the slot.
        return [this] { return m_now; };
    }

private slots:
    void timecodeForms_data()
    {
        QTest::addColumn<quint32>("bcd");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::addColumn<qint64>("frames");
        // Each row gives one code in four forms: packed BCD, text, the same digits as a decimal
        // number, and a frame count. For example, 00:02:34 16 is (2*60+34)*25+16 = 3866 frames.
        QTest::newRow("2 min 34 s frame 16")
            << 0x00023416u << "00:02:34 16" << 23416 << qint64(3866);
        QTest::newRow("one hour") << 0x01000000u << "01:00:00 00" << 1000000 << qint64(90000);
        QTest::newRow("1:02:03 04") << 0x01020304u << "01:02:03 04" << 1020304 << qint64(93079);
        QTest::newRow("zero") << 0x0u << "00:00:00 00" << 0 << qint64(0);
        // A blank or garbled reading is no position.
        QTest::newRow("not BCD") << 0xFFFFFFFFu << "FF:FF:FF FF" << -1 << qint64(-1);
    }
    void timecodeForms()
    {
        QFETCH(quint32, bcd);
        QFETCH(QString, text);
        QFETCH(int, number);
        QFETCH(qint64, frames);
        QCOMPARE(dvtimecode::text(bcd), text);
        QCOMPARE(dvtimecode::number(bcd), number);
        QCOMPARE(dvtimecode::toFrames(bcd), frames);
        // Only rows with a valid frame count are converted back; the round trip must give the same
        // BCD.
        if (frames >= 0)
            QCOMPARE(dvtimecode::fromFrames(frames), bcd);
    }

    void noTapeAnswersNoTape()
    {
        DvTape tape(clock());
        QCOMPARE(tape.state(), int(DvDeck::NoTape));
        // Without a tape, every command is answered with NoTape and the code reads 0.
        QCOMPARE(tape.command(DvDeck::Play), int(DvDeck::NoTape));
        QCOMPARE(tape.timecode(), 0u);
        tape.insert(250);
        QCOMPARE(tape.state(), int(DvDeck::Stopped));
        // 250 frames is ten seconds, shown as 00:00:10 00.
        QCOMPARE(tape.timecode(), 0x00001000u);
        tape.eject();
        QVERIFY(!tape.hasTape());
    }

    void transportMovesTheTape()
    {
        DvTape tape(clock());
        tape.insert(0);
        QCOMPARE(tape.command(DvDeck::Play), int(DvDeck::Playing));
        // Two seconds of play at 25 frames per second move the tape 50 frames. The five seconds of
        // pause that follow move it none.
        m_now += 2000;
        QCOMPARE(tape.position(), qint64(50));
        QCOMPARE(tape.command(DvDeck::Pause), int(DvDeck::Paused));
        m_now += 5000;
        QCOMPARE(tape.position(), qint64(50));
        // Two steps forward and one back while paused leave the tape one frame further on, at 51.
        QCOMPARE(tape.command(DvDeck::FrameForward), int(DvDeck::Paused));
        QCOMPARE(tape.command(DvDeck::FrameForward), int(DvDeck::Paused));
        QCOMPARE(tape.command(DvDeck::FrameBack), int(DvDeck::Paused));
        QCOMPARE(tape.position(), qint64(51));
        // Winding runs at a multiple of play speed, both ways.
        QCOMPARE(tape.command(DvDeck::Wind), int(DvDeck::Winding));
        m_now += 1000;
        QCOMPARE(tape.position(), qint64(51 + 25 * DvTape::kWindSpeed));
        QCOMPARE(tape.command(DvDeck::Rewind), int(DvDeck::Rewinding));
        m_now += 500;
        // One second of winding covers 25 * kWindSpeed frames. Half a second of rewinding then
        // takes back half of that distance.
        QCOMPARE(tape.position(), qint64(51 + 25 * DvTape::kWindSpeed / 2));
        // Rewinding past the start stops there.
        m_now += 60000;
        QCOMPARE(tape.position(), qint64(0));
        QCOMPARE(tape.state(), int(DvDeck::Stopped));
        // A step back at the very start still changes the state to Paused, but the position stays
        // 0.
        QCOMPARE(tape.command(DvDeck::FrameBack), int(DvDeck::Paused));
        QCOMPARE(tape.position(), qint64(0));
    }

    void endOfTapeStopsTheTransport()
    {
        DvTape tape(clock());
        tape.insert(DvTape::kLengthFrames - 50);
        tape.command(DvDeck::Play);
        // The tape starts 50 frames, two seconds, before its end. After one second it is still
        // playing; after two and a half it has stopped exactly at kLengthFrames, not beyond.
        m_now += 1000;
        QCOMPARE(tape.state(), int(DvDeck::Playing));
        m_now += 1500;
        QCOMPARE(tape.state(), int(DvDeck::Stopped));
        QCOMPARE(tape.position(), DvTape::kLengthFrames);
        // A step forward at the end changes the state to Paused but not the position.
        QCOMPARE(tape.command(DvDeck::FrameForward), int(DvDeck::Paused));
        QCOMPARE(tape.position(), DvTape::kLengthFrames);
    }

    void codeRestartsAfterTheBreak()
    {
        const qint64 b = DvTape::kBreakAt;
        // The last frame before kBreakAt reads 00:44:59 24. The blank stretch after it repeats
        // that code, and after kBreakFrames the code starts again from zero.
        QCOMPARE(DvTape::timecodeAt(b - 1), 0x00445924u);
        QVERIFY(DvTape::isBlank(b));
        QCOMPARE(DvTape::timecodeAt(b + 10), 0x00445924u); // blank keeps the last code
        QCOMPARE(DvTape::timecodeAt(b + DvTape::kBreakFrames), 0u);
        // 25*61+3 frames past the restart is one minute, one second and three frames, 00:01:01 03.
        QCOMPARE(DvTape::timecodeAt(b + DvTape::kBreakFrames + 25 * 61 + 3), 0x00010103u);
    }

    void recordingWritesTheTape()
    {
        DvTape tape(clock());
        tape.insert(100);
        QCOMPARE(tape.command(DvDeck::Record), int(DvDeck::Recording));
        m_now += 1000;
        // Frames count as written as the transport passes them, not only once recording stops.
        QVERIFY(tape.isWritten(110)); // while still recording
        QCOMPARE(tape.command(DvDeck::RecordPause), int(DvDeck::RecordPaused));
        m_now += 1000;
        // Twenty-five frames were recorded from 100 before the pause, so the tape stands at 125
        // and the paused second does not move it. RecordFrame then writes frame 125 and moves on
        // to 126.
        QCOMPARE(tape.position(), qint64(125));
        QCOMPARE(tape.command(DvDeck::RecordFrame), int(DvDeck::RecordPaused));
        QCOMPARE(tape.position(), qint64(126));
        tape.command(DvDeck::Stop);
        for (qint64 f : { 100, 124, 125 })
            QVERIFY2(tape.isWritten(f), qPrintable(QString::number(f)));
        // The written stretch is therefore 100 to 125 inclusive; frames on either side and far
        // away are not written.
        for (qint64 f : { 99, 126, 2000 })
            QVERIFY2(!tape.isWritten(f), qPrintable(QString::number(f)));
    }
};

QTEST_GUILESS_MAIN(TestDvTape)
#include "tst_dv_tape.moc"
