/*
 * Exercises the DV controls of the real main window against the simulated camcorder, driving them
 * by clicks, typed edits and timers as a user would. Each slot checks the engine, the tape and the
 * catalogue records that result. One RecorderRun is built in initTestCase and shared by all slots.
 * The slots run in declaration order, and each relies on what the earlier ones left: the camcorder
 * chosen and connected, the marks and edits set, records filed and queue entries added. Helpers
 * find controls by object name, type into edits, search until the search button releases, answer
 * the title prompt and read burnt-in codes back from recorded files.
 */
#include "LayoutCheck.h"
#include "MediaProbe.h"
#include "RecorderFixture.h"
#include "StreamCaps.h"
#include "capture/dv/ui/DvForm.h"
#include "capture/engine/DvTimecode.h"
#include "capture/engine/SimulatedCamcorder.h"
#include "library/ui/LibraryForm.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

// The "DVC control" group on the real window with the simulated camcorder:
// transport, time code, search, marks, filing and capturing marked sections,
// playing a tape item from the library, and batch capture. The tests share
// one window and one tape, in order.
class TestDvWindow : public QObject {
    Q_OBJECT

    TestProgramFolder m_folder;
    // Held by pointer so the window is built in initTestCase and destroyed in cleanupTestCase, not
    // with the test object.
    std::unique_ptr<RecorderRun> m_run;

    RecorderRun &run() { return *m_run; }
    // Dereferenced without a check, so it is valid only once initTestCase has chosen the simulated
    // camcorder.
    SimulatedCamcorder &deck()
    {
        return *dynamic_cast<SimulatedCamcorder *>(run().engine().Camcorder());
    }
    QAbstractButton *b(const char *name) { return run().c<QAbstractButton>(name); }
    QLineEdit *e(const char *name) { return run().c<QLineEdit>(name); }
    QTimer *timer(const char *name) { return run().window->findChild<QTimer *>(name); }
    // The slots use VCRSetMode(0) only to read the transport state back, for example 2 after Stop
    // and 3 after pausing.
    int state() { return run().engine().VCRSetMode(0); }
    // Joins all messages shown since the last clear with '|', so one string can be compared with a
    // single expected text or with a built-up sequence.
    QString said() { return run().presenter.texts.join('|'); }

    // Types into an edit and leaves it, as a user does.
    void type(const char *name, const QString &text)
    {
        QLineEdit *edit = e(name);
        // Selecting first makes the typed text replace the old value. Return then ends the edit,
        // so the window's normalising runs as it does when a user leaves the field.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void setEdits(const QString &hh, const QString &mm, const QString &ss, const QString &ff)
    {
        type("Edit_HH", hh);
        type("Edit_MM", mm);
        type("Edit_SS", ss);
        type("Edit_FF", ff);
    }
    // Searches for the code in the edits until the search ends.
    void searchTo(const QString &hh, const QString &mm, const QString &ss, const QString &ff)
    {
        setEdits(hh, mm, ss, ff);
        b("SB_VCRsearch")->click();
        // The search button stays checked while the search runs. The wait allows up to a minute
        // for winding and playing to the code.
        QTRY_VERIFY_WITH_TIMEOUT(!b("SB_VCRsearch")->isChecked(), 60000);
    }
    // Answers the next tape-title prompt.
    void answerTitle(const QString &answer, bool accept, QString *offered)
    {
        // The prompt is modal, so the answer is queued before the click that opens it and runs
        // from the dialog's own event loop. If no input dialog is active by then, it does nothing.
        QTimer::singleShot(0, this, [answer, accept, offered] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (offered)
                *offered = dialog->textValue();
            dialog->setTextValue(answer);
            // Accepting files the entry under the answer; rejecting cancels it, and the tests
            // expect nothing to be filed then.
            accept ? dialog->accept() : dialog->reject();
        });
    }
    QList<QVariantMap> records(const QString &id)
    {
        QList<QVariantMap> out;
        // Matches on the start of the ID, so the slots use records("VCR") for tape items and
        // records("CAP") for captures.
        for (const QVariantMap &r : run().records("V_Lib"))
            if (r["ID"].toString().startsWith(id))
                out << r;
        return out;
    }
    // The codes burnt into the first and last tape pictures of a file.
    static bool codesOf(const QString &file, qint64 *first, qint64 *last)
    {
        MediaProbe probe = MediaProbe::decode(file);
        if (!probe.ok || probe.videoFrames < 2)
            return false;
        // Only the first ten and the last fifteen pictures are decoded. With 100 frames this keeps
        // 0-9 and 85-99. Starting the second range at qMax(10, …) stops it overlapping the first
        // when the file is short.
        QList<int> keep;
        for (int i = 0; i < qMin(probe.videoFrames, 10); ++i)
            keep << i;
        for (int i = qMax(10, probe.videoFrames - 15); i < probe.videoFrames; ++i)
            keep << i;
        probe = MediaProbe::decode(file, keep);
        *first = *last = -1;
        for (const QImage &picture : probe.keptFrames) {
            quint32 bcd = 0;
            if (!SimulatedCamcorder::readStrip(picture, &bcd))
                continue;
            if (*first < 0)
                *first = dvtimecode::toFrames(bcd);
            *last = dvtimecode::toFrames(bcd);
        }
        // Pictures without a readable strip are skipped. The result is false when none had one,
        // and first stays -1.
        return *first >= 0;
    }
    // Tape position in frames at 25 per second; for example, frames(1, 0) is 1500 and frames(2, 6)
    // is 3150.
    static qint64 frames(int m, int s, int f = 0) { return (m * 60 + s) * 25 + f; }

private slots:
    void initTestCase()
    {
        // The settings text sets capture to 320x240 at 25 frames per second.
        m_run = std::make_unique<RecorderRun>(
            m_folder, "Screen X=320\nScreen Y=240\nFrame Rate=25\n");
        QVERIFY(run().window->catalogue().isOpen());
        auto *devices = run().c<QComboBox>("LCBox_VideoDevice");
        const int index = devices->findText("Framewarden Test Camcorder");
        QVERIFY(index > 0);
        devices->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so the signal is sent by hand for the window to
        // switch the engine to the camcorder.
        emit devices->activated(index);
        QCOMPARE(run().engine().DeviceType(), 2);
    }
    void cleanupTestCase() { m_run.reset(); }
    // Each slot starts with no collected messages, so said() holds only what that slot caused.
    void init() { run().presenter.texts.clear(); }

    void connectLightsTheDvControls()
    {
        auto *group = run().c<QGroupBox>("GroupBox1");
        QCOMPARE(group->title(), QString("DVC control"));
        // Before connecting, the transport, search and capture controls and the hour edit are
        // disabled, and the group is hidden.
        for (const char *n : { "SB_VCRplay", "SB_VCRsearch", "SB_VCRcapture", "Edit_HH" })
            QVERIFY2(!run().c(n)->isEnabled(), n);
        QVERIFY(!group->isVisible()); // only while a camcorder is connected
        QCOMPARE(e("Edit_SS")->text(), QString("0"));
        // The tape was left playing in the camcorder.
        deck().tape().insert(frames(1, 0));
        run().engine().VCRSetMode(1);
        // Connecting must show no message. Because the tape is already playing, the play button
        // shows the pause glyph and hint.
        run().press("SB_vrConnect", true);
        QVERIFY2(run().presenter.texts.isEmpty(), qPrintable(said()));
        for (const char *n :
            { "SB_VCRplay", "SB_VCRsearch", "SB_VCRcapture", "Edit_HH", "SB_VCRb1" })
            QVERIFY2(run().c(n)->isEnabled(), n);
        QCOMPARE(b("SB_VCRplay")->icon().cacheKey(), b("SB_SparePause")->icon().cacheKey());
        QCOMPARE(b("SB_VCRplay")->toolTip(), QString("Pause"));
        // The time code timer runs and the display shows, in the LED colour checked above, the
        // code from the one-minute mark the tape was inserted at.
        QVERIFY(timer("Timer_TimeCode")->isActive());
        QCOMPARE(run().c("LED_TimeCode")->property("fw_segmentColour").value<QColor>(),
            QColor(255, 128, 0));
        QTRY_VERIFY(run().c<QLabel>("LED_TimeCode")->text().startsWith("00:01:0"));
    }

    void groupFitsTheWindow()
    {
        QVERIFY(run().c("GroupBox1")->isVisible());
        // For each size the window must take exactly that geometry; on failure the message gives
        // the size reached and the minimum size hint.
        for (const QSize size : { QSize(1024, 742), QSize(1600, 900) }) {
            run().window->setGeometry(QRect(QPoint(0, 0), size));
            QVERIFY2(QTest::qWaitFor([&] { return run().window->size() == size; }, 3000),
                qPrintable(QString("%1x%2, at least %3x%4")
                               .arg(run().window->width())
                               .arg(run().window->height())
                               .arg(run().window->minimumSizeHint().width())
                               .arg(run().window->minimumSizeHint().height())));
            // Screenshots are written only when FW_SCREENSHOT_DIR is set and not empty.
            if (const QString shots = qEnvironmentVariable("FW_SCREENSHOT_DIR"); !shots.isEmpty())
                run().window->grab().save(QString("%1/%2x%3-dv-connected.png")
                                              .arg(shots)
                                              .arg(size.width())
                                              .arg(size.height()));
            const QStringList problems = LayoutCheck::problems(run().window.get());
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        }
    }

    void transportCommandsTheirModes()
    {
        // Play toggles with pause, swapping glyph and hint.
        b("SB_VCRplay")->click();
        // Clicking play while the tape plays pauses it: the state becomes 3 and the button now
        // offers Play with the play glyph.
        QCOMPARE(state(), 3);
        QCOMPARE(b("SB_VCRplay")->toolTip(), QString("Play"));
        QCOMPARE(b("SB_VCRplay")->icon().cacheKey(), b("SB_SparePlay")->icon().cacheKey());
        const quint32 here = run().engine().GetTimecode();
        b("SB_VCRf1")->click();
        b("SB_VCRf1")->click();
        b("SB_VCRb1")->click();
        // Two steps forward and one back move the code by exactly one frame from where it paused.
        QCOMPARE(
            dvtimecode::toFrames(run().engine().GetTimecode()), dvtimecode::toFrames(here) + 1);
        const struct {
            const char *button;
            int state;
        } modes[] = { { "SB_VCRff", 5 }, { "SB_VCRfb", 6 }, { "SB_VCRplay", 1 }, { "SB_VCRrec", 7 },
            { "SB_VCRrecpause", 9 }, { "SB_VCRrec1", 9 }, { "SB_VCRstop", 2 } };
        // Each button must leave the transport in the state listed beside it, in this order. Stop
        // comes last, so the slot ends stopped with the time code timer off.
        for (const auto &m : modes) {
            b(m.button)->click();
            QVERIFY2(state() == m.state, m.button);
        }
        QVERIFY(!timer("Timer_TimeCode")->isActive()); // stop switches the display off
        QCOMPARE(b("SB_VCRplay")->toolTip(), QString("Play"));
        // The record buttons have written the tape up to the frame just before the stop position.
        QVERIFY(deck().tape().isWritten(deck().tape().position() - 1));
    }

    void editsAreNormalisedOnLeaving_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        // Minutes and seconds are clamped to 59 and padded to two digits. Frames are padded but
        // not clamped, as 75 shows, and hours are kept exactly as typed.
        QTest::newRow("seconds 75") << "Edit_SS"
                                    << "75"
                                    << "59";
        QTest::newRow("seconds 7") << "Edit_SS"
                                   << "7"
                                   << "07";
        QTest::newRow("minutes 60") << "Edit_MM"
                                    << "60"
                                    << "59";
        QTest::newRow("minutes 42") << "Edit_MM"
                                    << "42"
                                    << "42";
        QTest::newRow("frames 75 kept") << "Edit_FF"
                                        << "75"
                                        << "75";
        QTest::newRow("frames 3") << "Edit_FF"
                                  << "3"
                                  << "03";
        QTest::newRow("hours as typed") << "Edit_HH"
                                        << "7"
                                        << "7";
    }
    void editsAreNormalisedOnLeaving()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, left);
        type(qPrintable(edit), typed);
        QCOMPARE(e(qPrintable(edit))->text(), left);
    }

    void searchForTheCurrentPositionOnlyReleases()
    {
        // The tape and the edits both stand at 00:00:10 00. The search ends at once, releases the
        // button, stops the tape and the running time code timer, and shows no message.
        deck().tape().insert(frames(0, 10));
        timer("Timer_TimeCode")->start();
        setEdits("00", "00", "10", "00");
        b("SB_VCRsearch")->click();
        QVERIFY(!b("SB_VCRsearch")->isChecked());
        QVERIFY(!timer("Timer_TimeCode")->isActive());
        QCOMPARE(state(), 2);
        QVERIFY(run().presenter.texts.isEmpty());
    }

    void searchWindsPlaysPausesAndSteps()
    {
        QList<int> states;
        bool imageShown = false;
        QTimer watch;
        // Polls every 5 ms and records each change of transport state, so the order of states
        // during the search can be checked afterwards. It also notes whether the search picture
        // was ever shown.
        connect(&watch, &QTimer::timeout, this, [&] {
            const int s = state();
            if (states.isEmpty() || states.last() != s)
                states << s;
            imageShown = imageShown || run().c("Image_Search")->isVisible();
        });
        watch.start(5);
        searchTo("00", "05", "00", "00");
        watch.stop();
        QCOMPARE(run().engine().GetTimecode(), 0x00050000u);
        QCOMPARE(run().c<QLabel>("LED_TimeCode")->text(), QString("00:05:00 00"));
        QCOMPARE(state(), 3);
        const QString seen = QString::number(states.indexOf(5)) + ' '
            + QString::number(states.indexOf(1)) + ' ' + QString::number(states.lastIndexOf(3));
        // State 5, the one SB_VCRff gives, must come before 1 (play), and the last 3 (pause) after
        // that. The search ends paused exactly on 00:05:00 00, with the search picture hidden
        // again.
        QVERIFY2(states.indexOf(5) >= 0 && states.indexOf(5) < states.indexOf(1)
                && states.indexOf(1) < states.lastIndexOf(3),
            qPrintable(seen));
        QVERIFY(imageShown);
        QVERIFY(!run().c("Image_Search")->isVisible());
        QVERIFY(run().presenter.texts.isEmpty());
    }

    void searchPastTheEndReports()
    {
        // The tape starts 40 seconds before its end, so the search runs off the end. MSG1701 is
        // shown and the tape stops at kLengthFrames.
        deck().tape().insert(DvTape::kLengthFrames - 25 * 40);
        searchTo("01", "30", "00", "00");
        QCOMPARE(said(), run().text("MSG1701"));
        QCOMPARE(state(), 2);
        QCOMPARE(deck().tape().position(), DvTape::kLengthFrames);
        QVERIFY(!run().c("Image_Search")->isVisible());
    }

    void addMarkedSectionToTheLibrary()
    {
        // Equal marks are refused.
        b("SB_VCRadd")->click();
        QCOMPARE(said(), run().text("MSG0027"));
        // Marks are set by searching: mark in at 00:01:02 03 and mark out at 00:01:06 00. The
        // mark-in hint then shows its code.
        deck().tape().insert(0);
        searchTo("00", "01", "02", "03");
        b("SB_VCRmin")->click();
        QCOMPARE(b("SB_VCRmin")->toolTip(), QString("Mark in [00:01:02 03]"));
        searchTo("00", "01", "06", "00");
        b("SB_VCRmout")->click();
        run().presenter.texts.clear();

        QString offered = "none";
        // A title of only spaces is accepted and filed as Untitled. The first prompt offers no
        // title, so offered is set to empty.
        answerTitle("   ", true, &offered);
        b("SB_VCRadd")->click();
        QCOMPARE(offered, QString());
        QVERIFY2(run().presenter.texts.isEmpty(), qPrintable(said()));
        const QList<QVariantMap> tapes = records("VCR");
        QCOMPARE(tapes.size(), 1);
        const QVariantMap r = tapes.first();
        // The File field holds both marks as text. Each code is eleven characters long and starts
        // at offset 14 for mark in and 37 for mark out.
        QCOMPARE(
            r["File"].toString(), QString("VCR: Mark in [00:01:02 03] Mark out [00:01:06 00]"));
        QCOMPARE(r["File"].toString().mid(14, 11), QString("00:01:02 03"));
        QCOMPARE(r["File"].toString().mid(37, 11), QString("00:01:06 00"));
        QCOMPARE(r["VOL"].toString(), QString("Untitled"));
        QCOMPARE(r["DRIVE"].toString(), QString("VCR"));
        QCOMPARE(r["DRIVETYPE"].toInt(), 99);
        QCOMPARE(r["Cat"].toString(), QString(" INBOX"));
        QCOMPARE(r["Vx"].toInt(), 0);
        QCOMPARE(r["Descp"].toString(),
            QString("Source is a video tape or disc. Insert the tape into VCR to playback."));
        QVERIFY(!r["Status"].toBool());
        QVERIFY(r["DISCSN"].toString().isEmpty());
        QCOMPARE(r["Date"].toDate(), QDate::currentDate());
        // The thumbnail is the tape's picture with the small mark in its corner.
        QImage thumb;
        QVERIFY(thumb.loadFromData(r["MinFrame"].toByteArray()));
        // The corner mark has the same colour as the time code display, is white inside at (6,6),
        // and the far corner holds tape picture rather than black.
        QCOMPARE(thumb.pixelColor(3, 3), QColor(255, 128, 0));
        QCOMPARE(thumb.pixelColor(6, 6), QColor(Qt::white));
        QVERIFY(thumb.pixelColor(thumb.width() - 2, thumb.height() - 2) != QColor(Qt::black));

        // The title is offered next time; a cancelled prompt files nothing.
        answerTitle("ignored", false, &offered);
        b("SB_VCRadd")->click();
        QCOMPARE(offered, QString("Untitled"));
        QCOMPARE(records("VCR").size(), 1);
        // Spaces around the answer are trimmed from the stored title.
        answerTitle("  Holiday 2008 ", true, nullptr);
        b("SB_VCRadd")->click();
        QCOMPARE(records("VCR").size(), 2);
        QCOMPARE(records("VCR").last()["VOL"].toString(), QString("Holiday 2008"));
    }

    void captureRecordsTheMarkedSection()
    {
        // The mark out moves to 00:02:10 00 and the edits give the start, 00:02:06 00. The capture
        // that follows must record from there to the mark out and leave the tape stopped.
        searchTo("00", "02", "10", "00");
        b("SB_VCRmout")->click();
        setEdits("00", "02", "06", "00");
        const int before = records("CAP").size();
        b("SB_VCRcapture")->click();
        QVERIFY(!run().engine().IsCapturing()); // the window stays live while it winds
        QTRY_VERIFY_WITH_TIMEOUT(run().engine().IsCapturing(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!run().engine().IsCapturing(), 30000);
        QVERIFY(!b("SB_vrStart")->isChecked());
        QVERIFY2(run().presenter.texts.isEmpty(), qPrintable(said()));
        QCOMPARE(state(), 2);
        // After the capture the tape is stopped within three frames of the mark out.
        QVERIFY(qAbs(dvtimecode::toFrames(run().engine().GetTimecode()) - frames(2, 10)) <= 3);
        const QList<QVariantMap> added = records("CAP").mid(before);
        QCOMPARE(added.size(), 1);
        QVERIFY(!added.first()["Length"].toString().isEmpty());
        qint64 first = 0, last = 0;
        QVERIFY(codesOf(added.first()["File"].toString(), &first, &last));
        // The first burnt-in code must lie within a second of the start, and the last within three
        // frames of the mark out.
        QVERIFY2(first >= frames(2, 6) && first <= frames(2, 7) && qAbs(last - frames(2, 10)) <= 3,
            qPrintable(QString("%1 .. %2").arg(first).arg(last)));
    }

    void tapeItemFromTheLibraryStopsAtItsMarkOut()
    {
        deck().tape().insert(frames(3, 0));
        run().engine().VCRSetMode(1);
        // Moves the library cursor to a tape item, which the library's play button then plays
        // through the camcorder.
        Cursor &vlib = run().window->catalogue().KT_VLIB();
        QVERIFY(vlib.locate("ID", "VCR"));
        b("SB_vpPlay")->click();
        QTRY_VERIFY_WITH_TIMEOUT(timer("Timer_VCRPlay")->isActive(), 60000);
        // Playing the item fills the edits from its mark in, so the seconds read 02 while it
        // plays.
        QCOMPARE(e("Edit_SS")->text(), QString("02"));
        QTRY_VERIFY_WITH_TIMEOUT(!timer("Timer_VCRPlay")->isActive(), 30000);
        QCOMPARE(state(), 2);
        // The play timer stops by itself and the tape is stopped within three frames of the item's
        // mark out, 00:01:06 00.
        QVERIFY(qAbs(dvtimecode::toFrames(run().engine().GetTimecode()) - frames(1, 6)) <= 3);
        QVERIFY2(run().presenter.texts.isEmpty(), qPrintable(said()));
    }

    void batchOfThreeSections()
    {
        const int before = records("CAP").size();
        const int starts[] = { 20, 26, 32 };
        // Each pass marks a two-second section starting at 00:04:20, 00:04:26 and 00:04:32 and
        // queues it, leaving three waiting entries.
        for (int s : starts) {
            searchTo("00", "04", QString::number(s), "00");
            b("SB_VCRmin")->click();
            searchTo("00", "04", QString::number(s + 2), "00");
            b("SB_VCRmout")->click();
            b("SB_VCRqueue")->click();
        }
        auto *queue = run().c<QListWidget>("LB_VCRqueue");
        QCOMPARE(queue->count(), 3);
        QVERIFY(queue->item(0)->text().contains("waiting"));
        run().press("SB_VCRbatch", true);
        QTRY_VERIFY_WITH_TIMEOUT(!b("SB_VCRbatch")->isChecked(), 120000);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(queue->item(i)->text().endsWith("done"), qPrintable(queue->item(i)->text()));
        // The closing message gives the number done, 3, after MSG1703 and the number failed, 0,
        // after MSG1704.
        QCOMPARE(said(), run().text("MSG1703") + "3" + run().text("MSG1704") + "0");
        const QList<QVariantMap> added = records("CAP").mid(before);
        QCOMPARE(added.size(), 3);
        for (int i = 0; i < 3; ++i) {
            qint64 first = 0, last = 0;
            QVERIFY(codesOf(added[i]["File"].toString(), &first, &last));
            // Each file must start within a second of its section's mark in and end within three
            // frames of its mark out.
            QVERIFY2(first >= frames(4, starts[i]) && first <= frames(4, starts[i] + 1)
                    && qAbs(last - frames(4, starts[i] + 2)) <= 3,
                qPrintable(QString("%1: %2 .. %3").arg(i).arg(first).arg(last)));
        }
    }

    void failedSectionDoesNotStopTheBatch()
    {
        // The last marks, queued three times; the tape is taken out while the
        // second section starts and put back once it has failed.
        for (int i = 0; i < 3; ++i)
            b("SB_VCRqueue")->click();
        auto *queue = run().c<QListWidget>("LB_VCRqueue");
        QCOMPARE(queue->count(), 6);
        bool out = false;
        bool back = false;
        // Reacts to rows inserted at index 4, the fifth entry and the second one of this batch.
        // When the text there ends with capturing, the tape is ejected; once a row there reports
        // failed, the tape is put back at four minutes. The two flags make each action happen only
        // once.
        QMetaObject::Connection hand = connect(queue->model(), &QAbstractItemModel::rowsInserted,
            this, [&, queue](const QModelIndex &, int first, int) {
                const QString text = queue->item(first)->text();
                if (first == 4 && !out && text.endsWith("capturing")) {
                    out = true;
                    deck().tape().eject();
                } else if (first == 4 && out && !back && text.contains("failed")) {
                    back = true;
                    deck().tape().insert(frames(4, 0));
                }
            });
        const int before = records("CAP").size();
        run().press("SB_VCRbatch", true);
        QTRY_VERIFY_WITH_TIMEOUT(!b("SB_VCRbatch")->isChecked(), 120000);
        // Disconnected before the checks, so queue changes in later slots no longer eject or
        // insert the tape.
        disconnect(hand);
        QVERIFY(queue->item(3)->text().endsWith("done"));
        QCOMPARE(queue->item(4)->text().section("failed: ", 1), run().text("MSG0063"));
        QVERIFY(queue->item(5)->text().endsWith("done"));
        // The counts cover the whole queue: the three entries done in the previous slot plus two
        // now make 5 done, with 1 failed. Only the two new captures are filed.
        QCOMPARE(said(), run().text("MSG1703") + "5" + run().text("MSG1704") + "1");
        QCOMPARE(records("CAP").size(), before + 2);
    }

    // The camcorder's own DV frames recorded as they are: the list offers
    // the entry only while the camcorder is the device, and a marked-section
    // capture with it files a DV recording.
    void passthroughCaptureKeepsTheDvFrames()
    {
        auto *codecs = run().c<QComboBox>("LCBox_VideoCodec");
        // The window's list holds the engine's codec count plus two items, with the pass-through
        // entry last. That puts it one index higher than the engine's DvPassthroughCodecIndex.
        const int entry = run().engine().GetVideoCodecCount() + 1;
        QCOMPARE(codecs->count(), entry + 1);
        QCOMPARE(codecs->itemText(entry), QString("DV (no recompression)"));
        QVERIFY(b("CB_TimeStamp")->toolTip().isEmpty());
        codecs->setCurrentIndex(entry);
        emit codecs->activated(entry);
        // Choosing the entry gives the time stamp checkbox a hint containing "preview only";
        // without it the hint is empty.
        QVERIFY(b("CB_TimeStamp")->toolTip().contains("preview only"));

        searchTo("00", "05", "10", "00");
        b("SB_VCRmout")->click();
        setEdits("00", "05", "06", "00");
        const int before = records("CAP").size();
        b("SB_VCRcapture")->click();
        QTRY_VERIFY_WITH_TIMEOUT(run().engine().IsCapturing(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!run().engine().IsCapturing(), 30000);
        QVERIFY2(run().presenter.texts.isEmpty(), qPrintable(said()));
        const QList<QVariantMap> added = records("CAP").mid(before);
        QCOMPARE(added.size(), 1);
        QVERIFY(!added.first()["Length"].toString().isEmpty());
        const QString file = added.first()["File"].toString();
        const StreamCaps caps = StreamCaps::of(file);
        QVERIFY2(caps.ok, qPrintable(caps.error));
        QCOMPARE(caps.video, QString("video/x-dv"));
        // The file keeps the camcorder's 720x576 DV picture, although the window captures at
        // 320x240.
        QCOMPARE(QSize(caps.width, caps.height), QSize(720, 576));
        qint64 first = 0, last = 0;
        QVERIFY(codesOf(file, &first, &last));
        QVERIFY2(first >= frames(5, 6) && first <= frames(5, 7) && qAbs(last - frames(5, 10)) <= 3,
            qPrintable(QString("%1 .. %2").arg(first).arg(last)));

        // Another device cannot keep the choice, nor offer it.
        auto *devices = run().c<QComboBox>("LCBox_VideoDevice");
        const int camcorder = devices->currentIndex();
        const int camera = devices->findText("Framewarden Test Camera");
        QVERIFY(camera >= 0);
        // Switching to the camera removes the entry from the list and selects the first item. The
        // engine then has no codec chosen and the time stamp hint is cleared.
        devices->setCurrentIndex(camera);
        emit devices->activated(camera);
        QCOMPARE(run().engine().DeviceType(), 0);
        QCOMPARE(codecs->count(), entry);
        QCOMPARE(codecs->currentIndex(), 0);
        QCOMPARE(run().engine().VideoCodecIndex(), -1);
        QVERIFY(b("CB_TimeStamp")->toolTip().isEmpty());
        devices->setCurrentIndex(camcorder);
        emit devices->activated(camcorder);
        // Back on the camcorder the entry is offered again but not selected again.
        QCOMPARE(codecs->count(), entry + 1);
        QCOMPARE(codecs->currentIndex(), 0);
        // Presses connect so the following slots have a live camcorder again.
        run().press("SB_vrConnect", true);
        QVERIFY(run().engine().Connected());
    }

    void refusalsWithoutTapeOrWhileRecording()
    {
        // A recording runs: capture is refused.
        run().press("SB_vrStart", true);
        QVERIFY(run().engine().IsCapturing());
        b("SB_VCRcapture")->click();
        QCOMPARE(said(), run().text("MSG0022"));
        // With the plain recording stopped and the tape ejected, each button in the table must
        // show its own message. The search button must not stay checked, and no tape item is
        // filed.
        run().press("SB_vrStart", false);
        run().presenter.texts.clear();
        const int tapes = records("VCR").size();
        deck().tape().eject();
        const struct {
            const char *button;
            const char *key;
        } refused[] = { { "SB_VCRplay", "MSG0045" }, { "SB_VCRff", "MSG0045" },
            { "SB_VCRsearch", "MSG0060" }, { "SB_VCRcapture", "MSG0063" } };
        for (const auto &r : refused) {
            run().presenter.texts.clear();
            b(r.button)->click();
            QVERIFY2(said() == run().text(r.key), r.button);
        }
        QVERIFY(!b("SB_VCRsearch")->isChecked());
        QCOMPARE(records("VCR").size(), tapes);
        // The tape goes back in at the start for the next slot.
        deck().tape().insert(0);
    }

    void unpluggedDuringACapture()
    {
        const int before = records("CAP").size();
        // Captures with the edits and marks left by the earlier slots.
        b("SB_VCRcapture")->click();
        QTRY_VERIFY_WITH_TIMEOUT(run().engine().IsCapturing(), 30000);
        runFor(500);
        // Unplugging half a second into the capture must end it, stop the play timer, release the
        // record button and disable the DV controls. The part already recorded is filed.
        deck().setPluggedIn(false);
        QTRY_VERIFY_WITH_TIMEOUT(!run().engine().IsCapturing(), 10000);
        QTRY_VERIFY(!timer("Timer_VCRPlay")->isActive());
        QVERIFY(!b("SB_vrStart")->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(!b("SB_VCRplay")->isEnabled(), 10000);
        // What was recorded until then is kept, finished.
        const QList<QVariantMap> added = records("CAP").mid(before);
        QCOMPARE(added.size(), 1);
        QVERIFY(QFileInfo::exists(added.first()["File"].toString()));
        QVERIFY(!added.first()["Length"].toString().isEmpty());
        QVERIFY(!said().isEmpty());
        deck().setPluggedIn(true);
        // Once the camcorder is plugged in again, connect is pressed off and on to restore the DV
        // controls.
        run().press("SB_vrConnect", false);
        run().press("SB_vrConnect", true);
        QVERIFY(b("SB_VCRplay")->isEnabled());
    }

    void unpluggedDuringASearch()
    {
        run().presenter.texts.clear();
        deck().tape().insert(0);
        setEdits("00", "20", "00", "00");
        b("SB_VCRsearch")->click();
        // Waits for state 5 so the unplugging happens in the middle of the search.
        QTRY_VERIFY(state() == 5);
        deck().setPluggedIn(false);
        QTRY_VERIFY_WITH_TIMEOUT(!b("SB_VCRsearch")->isChecked(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!run().engine().Connected(), 10000);
        QVERIFY(!b("SB_VCRplay")->isEnabled());
        // The messages must include MSG0019. The camcorder is plugged back in at the end but left
        // disconnected.
        QVERIFY(said().contains(run().text("MSG0019")));
        deck().setPluggedIn(true);
    }
};

QTEST_MAIN(TestDvWindow)
#include "tst_dv_window.moc"
