/*
 * Tests sequential play of the selected favourites through the sequence form. Pressing SB_SeqPlay
 * checks it, starts the sequence timer, disables the player controls and plays each selected
 * favourite in turn on two alternating engines and views, clearing each selection as it is used. A
 * run ends when the selected favourites run out or when the button is pressed again, and then the
 * views are hidden and the controls come back. Each test builds its own fixture over clips
 * generated once into a temporary directory.
 */
#include "PlaybackFixture.h"
#include "playback/SequentialRun.h"
#include "playback/ui/SequentialPlayForm.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestPlaybackSequence : public QObject {
    Q_OBJECT

    QTemporaryDir m_media;
    QString m_clip; // 5 s
    QString m_long; // 20 s, small

    static QAbstractButton *seqPlay(PlaybackFixture &f)
    {
        return f.control<QAbstractButton>("SB_SeqPlay");
    }
    static bool selected(PlaybackFixture &f, qint64 key)
    {
        return f.favorite(key, { "Status" })["Status"].toBool();
    }
    // The same button starts and stops a run.
    static void press(PlaybackFixture &f) { seqPlay(f)->click(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_media.isValid());
        m_clip = m_media.filePath("clip.avi");
        m_long = m_media.filePath("long.avi");
        QVERIFY(PlaybackFixture::makeClip(m_clip, 5, 160, 120, 10));
        QVERIFY(PlaybackFixture::makeClip(m_long, 20, 160, 120, 5));
    }

    // With nothing selected, the run refuses with MSG0039. When the only selected favourite's file
    // is missing, it refuses with MSG0040 and clears that selection. Neither case starts the timer
    // or disables the controls.
    void nothingSelectedOrEverythingMissing()
    {
        PlaybackFixture f;
        f.addFavorite({ { "File", m_clip }, { "Min", 0 }, { "Mout", 1000 } });
        press(f);
        QVERIFY(!seqPlay(f)->isChecked());
        QCOMPARE(f.host().shown.size(), 1);
        QCOMPARE(f.host().shown.last().text, f.host().message("MSG0039"));
        const qint64 gone = f.addFavorite({ { "File", m_media.filePath("gone.avi") }, { "Min", 0 },
            { "Mout", 1000 }, { "Status", true } });
        press(f);
        QVERIFY(!seqPlay(f)->isChecked());
        QCOMPARE(f.host().shown.last().text, f.host().message("MSG0040"));
        QVERIFY(!selected(f, gone));
        QVERIFY(!f.sequence().timerSp().isActive());
        QVERIFY(f.control("Panel_vControl")->isEnabled());
    }

    void threeFavouritesPlayBackToBack()
    {
        PlaybackFixture f;
        const QList<std::pair<int, int>> marks { { 0, 800 }, { 1500, 2300 }, { 3000, 3800 } };
        QList<qint64> keys;
        for (const auto &[in, out] : marks)
            keys << f.addFavorite(
                { { "File", m_clip }, { "Min", in }, { "Mout", out }, { "Status", true },
                    { "Left", 5 }, { "Top", 6 }, { "Width", 200 }, { "Height", 150 } });
        SequentialRun &run = f.sequence().run();
        QList<int> starts;
        QList<int> startPositions;
        // The first segment starts at once, so switched reports only the later ones. Each report
        // records the new segment's start and the position of the engine switched to.
        connect(&run, &SequentialRun::switched, this, [&](int engine) {
            starts << run.segmentStart();
            startPositions << f.engines().sequence[engine]->PlayerGetPos();
        });
        press(f);
        QVERIFY(seqPlay(f)->isChecked());
        QVERIFY(f.sequence().timerSp().isActive());
        QVERIFY(!f.control("Panel_vControl")->isEnabled());
        QVERIFY(f.engines().playerView->isHidden());
        QCOMPARE(f.control<QLabel>("LED_PCurrent")->text(), QString("--:--:--"));
        QCOMPARE(f.engines().sequenceView[0]->geometry(), QRect(5, 6, 200, 150));
        QCOMPARE(run.segmentStart(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!seqPlay(f)->isChecked(), 20000);
        QCOMPARE(starts, QList<int>({ 1500, 3000 }));
        // Each switch must land within 150 ms of its segment's in point.
        for (int pos : startPositions)
            QVERIFY2(std::abs(pos - starts.at(startPositions.indexOf(pos))) < 150,
                qPrintable(QString::number(pos)));
        for (qint64 key : keys)
            QVERIFY(!selected(f, key));
        QVERIFY(!f.sequence().timerSp().isActive());
        QVERIFY(f.control("Panel_vControl")->isEnabled());
        QVERIFY(f.engines().sequenceView[0]->isHidden());
        QVERIFY(f.engines().sequenceView[1]->isHidden());
        QCOMPARE(f.host().shown.size(), 0);

        // A second run plays its own selection from its first favourite.
        f.catalogue().KT_FAV().refresh();
        const qint64 again = f.addFavorite(
            { { "File", m_clip }, { "Min", 2000 }, { "Mout", 2500 }, { "Status", true } });
        press(f);
        QCOMPARE(run.segmentStart(), 2000);
        QCOMPARE(run.playingEngine(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!seqPlay(f)->isChecked(), 10000);
        QVERIFY(!selected(f, again));
    }

    // Calling the timer handler once, right after the start, already prepares engine 1 at the
    // second favourite's 12000 ms. The first favourite's selection is cleared, while the second
    // keeps its selection until its turn.
    void aShortSegmentPreparesItsSuccessorAtOnce()
    {
        PlaybackFixture f;
        const qint64 first = f.addFavorite(
            { { "File", m_long }, { "Min", 0 }, { "Mout", 4000 }, { "Status", true } });
        const qint64 second = f.addFavorite(
            { { "File", m_long }, { "Min", 12000 }, { "Mout", 15000 }, { "Status", true } });
        press(f);
        SequentialRun &run = f.sequence().run();
        QVERIFY(!run.isPrepared(1));
        f.sequence().Timer_spTimer();
        QVERIFY(run.isPrepared(1));
        QVERIFY(!selected(f, first));
        QVERIFY(selected(f, second));
        QCOMPARE(f.engines().sequence[1]->PlayerGetPos(), 12000);
        press(f); // stop by hand
    }

    // The missing favourite is skipped and unselected without a message, so the run starts at the
    // next favourite's 500 ms.
    void aMissingFileAmongTwo()
    {
        PlaybackFixture f;
        const qint64 gone = f.addFavorite({ { "File", m_media.filePath("gone2.avi") }, { "Min", 0 },
            { "Mout", 1000 }, { "Status", true } });
        const qint64 there = f.addFavorite(
            { { "File", m_clip }, { "Min", 500 }, { "Mout", 1200 }, { "Status", true } });
        press(f);
        QVERIFY(!selected(f, gone));
        QVERIFY(selected(f, there));
        QCOMPARE(f.sequence().run().segmentStart(), 500);
        QTRY_VERIFY_WITH_TIMEOUT(!seqPlay(f)->isChecked(), 10000);
        QVERIFY(!selected(f, there));
        QCOMPARE(f.host().shown.size(), 0);
    }

    // A run stopped by hand keeps every selection, halts engine 0 where it was (no movement over
    // 400 ms) and hides its view.
    void stoppingARunByHand()
    {
        PlaybackFixture f;
        const qint64 first = f.addFavorite(
            { { "File", m_long }, { "Min", 0 }, { "Mout", 15000 }, { "Status", true } });
        const qint64 second = f.addFavorite(
            { { "File", m_long }, { "Min", 1000 }, { "Mout", 2000 }, { "Status", true } });
        press(f);
        QTRY_VERIFY_WITH_TIMEOUT(f.engines().sequence[0]->PlayerGetPos() > 500, 5000);
        press(f);
        QVERIFY(!seqPlay(f)->isChecked());
        QVERIFY(!f.sequence().timerSp().isActive());
        QVERIFY(f.control("Panel_vControl")->isEnabled());
        QVERIFY(selected(f, first));
        QVERIFY(selected(f, second));
        const int stoppedAt = f.engines().sequence[0]->PlayerGetPos();
        QTest::qWait(400);
        QCOMPARE(f.engines().sequence[0]->PlayerGetPos(), stoppedAt);
        QVERIFY(f.engines().sequenceView[0]->isHidden());
    }

    // All three bad favourites end up unselected, the run finishes and restores the controls, and
    // exactly one MSG0203 message is shown.
    void badSegmentsEndTheRunCleanly()
    {
        PlaybackFixture f;
        // Positions past the end of the file, and a file that vanishes
        // between the start check and its turn.
        const QString doomed = m_media.filePath("doomed.avi");
        QVERIFY(QFile::copy(m_clip, doomed));
        const qint64 beyond = f.addFavorite(
            { { "File", m_clip }, { "Min", 4500 }, { "Mout", 90000 }, { "Status", true } });
        const qint64 vanished = f.addFavorite(
            { { "File", doomed }, { "Min", 0 }, { "Mout", 1000 }, { "Status", true } });
        const qint64 past = f.addFavorite(
            { { "File", m_clip }, { "Min", 60000 }, { "Mout", 70000 }, { "Status", true } });
        press(f);
        // Removed right after the start, so the file passes the start check but is gone by its
        // turn.
        QVERIFY(QFile::remove(doomed));
        QTRY_VERIFY_WITH_TIMEOUT(!seqPlay(f)->isChecked(), 20000);
        for (qint64 key : { beyond, vanished, past })
            QVERIFY(!selected(f, key));
        QVERIFY(!f.sequence().timerSp().isActive());
        QVERIFY(f.control("Panel_vControl")->isEnabled());
        QCOMPARE(f.host().shown.size(), 1);
        QCOMPARE(f.host().shown.first().text, f.host().message("MSG0203"));
    }
};

QTEST_MAIN(TestPlaybackSequence)
#include "tst_playback_sequence.moc"
