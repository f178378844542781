/*
 * GUI tests that drive one real main window, shared by every slot through a RecorderRun created in
 * initTestCase and destroyed in cleanupTestCase. Qt Test runs the slots in the order they are
 * declared, and the state carries over between them. connectLightsTheRecorder connects the
 * simulated camera that later slots record with; disconnectDarkensTheRecorder disconnects it; and
 * the last slot reconnects with a simulated unplug. Buttons are pressed through RecorderRun::press
 * or clicked, and results are read back from the V_Lib and I_Lib tables by taking the records
 * added after the count taken just before. init clears the collected dialog texts and puts back
 * the real clock before each slot.
 */
#include "MediaProbe.h"
#include "RecorderFixture.h"
#include "database/TextForms.h"
#include "library/LibraryItemModel.h"
#include "library/LibraryView.h"
#include "library/ui/LibraryForm.h"
#include "library/ui/LibraryGridView.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

// The recorder on the real window: connect, record, split, pause, refusals,
// frames and motion, with the simulated camera and microphone.
class TestRecorderWindow : public QObject {
    Q_OBJECT

    TestProgramFolder m_folder;
    // Held by pointer so the window is built in initTestCase, inside the running application, and
    // can be torn down on purpose in cleanupTestCase.
    std::unique_ptr<RecorderRun> m_run;

    RecorderRun &run() { return *m_run; }
    // Read fresh each time, because the folder-move slot changes it for the slots that follow.
    QString videoFolder() { return run().window->videoFolder; }
    QString ledLength() { return run().c<QLabel>("LED_RLength")->text(); }
    // Looks a timer up by its object name and gives null if the window has no such timer.
    QTimer *timer(const char *name) { return run().window->findChild<QTimer *>(name); }

    // Turns "HH:mm:ss" into seconds, so "00:01:05" gives 65; any text that does not have exactly
    // three colon-separated parts gives -1.
    static int seconds(const QString &lengthText)
    {
        const QStringList p = lengthText.split(':');
        return p.size() == 3 ? p[0].toInt() * 3600 + p[1].toInt() * 60 + p[2].toInt() : -1;
    }

    // Records for about ms and stops; returns the records added.
    QList<QVariantMap> recordFor(int ms)
    {
        const int before = run().records("V_Lib").size();
        run().press("SB_vrStart", true);
        // REC did not start capturing (for example when nothing is connected), so there is no stop
        // to press and no records are returned.
        if (!run().engine().IsCapturing())
            return {};
        runFor(ms);
        run().press("SB_vrStart", false);
        // Takes every record after the earlier count, which relies on new records appearing at the
        // end of the table.
        return run().records("V_Lib").mid(before);
    }

    // A finished record: the file exists, decodes, and matches the record.
    void checkFinished(const QVariantMap &r)
    {
        const QString file = r["File"].toString();
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        // The stored size text has to match the size of the file as it is on disk now.
        QCOMPARE(r["Size"].toString(), TextForms::sizeText(QFileInfo(file).size()));
        const MediaProbe probe = MediaProbe::decode(file);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QVERIFY(probe.videoFrames > 0);
        const int stored = seconds(r["Length"].toString());
        // The decoded length has to be within 1.5 s of the stored whole seconds: a stored
        // "00:00:03" with a last frame at 3400 ms differs by 0.4 s and passes.
        QVERIFY2(qAbs(probe.lastVideoPtsMs / 1000.0 - stored) <= 1.5,
            qPrintable(QString("decoded %1 ms, stored %2").arg(probe.lastVideoPtsMs).arg(stored)));
    }

private slots:
    void initTestCase()
    {
        // A catalogue that failed to open would fail every later slot, so the failure message
        // shows the dialog texts and the catalogue's error text.
        m_run = std::make_unique<RecorderRun>(m_folder);
        QVERIFY2(run().window->catalogue().isOpen(),
            qPrintable(
                run().presenter.texts.join("|") + " " + run().window->catalogue().errorText()));
    }
    void cleanupTestCase() { m_run.reset(); }
    void init()
    {
        run().presenter.texts.clear();
        // Puts back the real clock, undoing the fake clock that splitAcrossMidnight installs.
        run().form().setClock(&QDateTime::currentDateTime);
    }

    void connectLightsTheRecorder()
    {
        // Before connecting, Connect is usable but REC is not, and the display shows its dark
        // colour.
        QVERIFY(run().c("SB_vrConnect")->isEnabled());
        QVERIFY(!run().c("SB_vrStart")->isEnabled());
        QCOMPARE(run().c("Panel_RDisp")->property("fw_displayColour").value<QColor>(),
            QColor(91, 46, 0));
        run().press("SB_vrConnect", true);
        QVERIFY(run().engine().Connected());
        // A connect that works shows no dialog at all.
        QVERIFY2(run().presenter.texts.isEmpty(), qPrintable(run().presenter.texts.join('|')));
        QCOMPARE(run().c("Panel_RDisp")->property("fw_displayColour").value<QColor>(),
            QColor(255, 128, 0));
        for (const char *n : { "SB_vrStart", "SB_vrPause", "SB_vrSetting", "SB_vrCapFrame",
                 "SB_vrCap2mem", "SB_VDeviceOption", "SB_VideoFormatDlg" })
            QVERIFY2(run().c(n)->isEnabled(), n);
        // "CH --" and width 320 come from the 320x240 settings written by RecorderRun.
        QCOMPARE(run().c<QLabel>("Label_Rch")->text(), QString("CH --"));
        QCOMPARE(run().c<QLabel>("Label_RWidth")->text(), QString("320"));
        // The simulated camera may take up to 10 s to deliver its first frame.
        QTRY_VERIFY_WITH_TIMEOUT(!run().engine().CurrentFrame().isNull(), 10000);
    }

    void recordThenStop()
    {
        const QList<QVariantMap> added = recordFor(3000);
        QCOMPARE(added.size(), 1);
        const QVariantMap r = added.first();
        // The record ID is "CAP" followed by the same stamp that is in the file name, so the
        // expected file path, date and time are all worked out from that stamp.
        const QString id = r["ID"].toString();
        QVERIFY(id.startsWith("CAP"));
        const QString stamp = id.mid(3);
        const QDateTime started = QDateTime::fromString(stamp, "yyyyMMddHHmmss");
        QVERIFY(started.isValid());
        QCOMPARE(r["File"].toString(),
            videoFolder() + TextForms::dayFolderName(started.date()) + "/C" + stamp + ".avi");
        QCOMPARE(r["Cat"].toString(), QString(" INBOX"));
        QCOMPARE(r["Descp"].toString(), QString("Captured Video File"));
        QCOMPARE(r["Vx"].toInt(), 320);
        QCOMPARE(r["Vy"].toInt(), 240);
        QCOMPARE(r["Date"].toDate(), started.date());
        QCOMPARE(r["Time"].toTime(), started.time());
        QCOMPARE(r["Length"].toString(), ledLength());
        // The recording ran for about 3 s, and 3 or 4 whole seconds are both accepted because of
        // timing slack.
        QVERIFY(seconds(ledLength()) >= 3 && seconds(ledLength()) <= 4);
        QImage thumb;
        QVERIFY(thumb.loadFromData(r["MinFrame"].toByteArray()));
        // The stored thumbnail is always 83x42, whatever the video size.
        QCOMPARE(thumb.size(), QSize(83, 42));
        checkFinished(r);
        QVERIFY(!run().engine().IsCapturing());
        // Once recording stops, the device list can be used again.
        QVERIFY(run().c("LCBox_VideoDevice")->isEnabled());
    }

    void lengthRunsWhileRecording()
    {
        const int before = run().records("V_Lib").size();
        run().press("SB_vrStart", true);
        // The length label counts up once a second while the recording runs.
        QTRY_COMPARE_WITH_TIMEOUT(ledLength(), QString("00:00:01"), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(ledLength(), QString("00:00:02"), 3000);
        run().press("SB_vrStart", false);
        QCOMPARE(run().records("V_Lib").size(), before + 1);
    }

    void pauseIsPartOfTheLength()
    {
        const int before = run().records("V_Lib").size();
        run().press("SB_vrStart", true);
        runFor(1000);
        run().press("SB_vrPause", true);
        // The label has to stay frozen for the whole pause.
        const QString frozen = ledLength();
        runFor(2500);
        QCOMPARE(ledLength(), frozen);
        run().press("SB_vrPause", false);
        runFor(1000);
        run().press("SB_vrStart", false);
        const QVariantMap r = run().records("V_Lib").value(before);
        // The stored length includes the pause: about 1 s, plus 2.5 s paused, plus 1 s, which is
        // at least 4.
        QVERIFY(seconds(r["Length"].toString()) >= 4);
        // The file holds only the recorded time.
        const MediaProbe probe = MediaProbe::decode(r["File"].toString());
        QVERIFY(probe.ok);
        // The paused time is not in the file, so its last frame lies at about 2 s, which is under
        // 3500 ms.
        QVERIFY(probe.lastVideoPtsMs < 3500);
    }

    void splitWritesTwoFinishedRecords()
    {
        const int before = run().records("V_Lib").size();
        run().press("SB_vrStart", true);
        runFor(2200);
        const QString firstLength = ledLength();
        // Calls the split timer's handler directly instead of waiting for the timer to fire.
        run().form().T_VideoSplitTimer();
        QVERIFY(run().engine().IsCapturing());
        // Recording goes on in a new file, and the length label starts again from zero.
        QVERIFY(seconds(ledLength()) <= 0);
        runFor(2000);
        run().press("SB_vrStart", false);
        runFor(3500); // the split-off file's size is read again once it is closed
        const QList<QVariantMap> added = run().records("V_Lib").mid(before);
        QCOMPARE(added.size(), 2);
        QVERIFY(added[0]["File"] != added[1]["File"]);
        // The first record keeps the length that was shown just before the split.
        QCOMPARE(added[0]["Length"].toString(), firstLength);
        checkFinished(added[0]);
        checkFinished(added[1]);
    }

    void splitAcrossMidnight()
    {
        QElapsedTimer t;
        t.start();
        QDateTime base(QDate(2030, 1, 1), QTime(23, 59, 58));
        // The fake clock is the base time plus the real time passed since start, so it starts at
        // 23:59:58 on 1 January 2030 and moves forward as usual.
        run().form().setClock([&] { return base.addMSecs(t.elapsed()); });
        const int before = run().records("V_Lib").size();
        run().press("SB_vrStart", true);
        runFor(1200);
        // Moves the base so that the clock reads 00:00:10 on 2 January at this moment; the split
        // that follows therefore falls on the new day.
        base = QDateTime(QDate(2030, 1, 2), QTime(0, 0, 10)).addMSecs(-t.elapsed());
        run().form().T_VideoSplitTimer();
        runFor(1200);
        run().press("SB_vrStart", false);
        const QList<QVariantMap> added = run().records("V_Lib").mid(before);
        QCOMPARE(added.size(), 2);
        // The first file is stamped 23:59:58 or 23:59:59 in the 01_01_2030 folder, and the second
        // is stamped around 00:00:10 to 00:00:11 in a 01_02_2030 folder that the split has to
        // create.
        QVERIFY(added[0]["File"].toString().startsWith(videoFolder() + "01_01_2030/C203001012359"));
        QVERIFY(
            added[1]["File"].toString().startsWith(videoFolder() + "01_02_2030/C2030010200001"));
        QVERIFY(QFileInfo(videoFolder() + "01_02_2030").isDir());
        QVERIFY(QFileInfo::exists(added[1]["File"].toString()));
        QCOMPARE(added[1]["Date"].toDate(), QDate(2030, 1, 2));
    }

    void disconnectRefusedWhileRecording()
    {
        run().press("SB_vrStart", true);
        run().press("SB_vrConnect", false);
        // Disconnecting while recording is refused with MSG0028, Connect stays checked and the
        // recording goes on; the slot then stops it so the next slot starts idle.
        QVERIFY(run().presenter.texts.contains(run().text("MSG0028")));
        QVERIFY(run().c<QAbstractButton>("SB_vrConnect")->isChecked());
        QVERIFY(run().engine().IsCapturing());
        run().press("SB_vrStart", false);
    }

    void refusedStartLeavesNoRecord()
    {
        const int before = run().records("V_Lib").size();
        // Only the engine's connected flag is cleared, while the window still shows Connect as
        // pressed.
        run().engine().SetConnected(false); // the engine lost its device behind our back
        run().press("SB_vrStart", true);
        // REC is refused with MSG0032, the REC button springs back up and no record is written.
        QVERIFY(run().presenter.texts.contains(run().text("MSG0032")));
        QVERIFY(!run().c<QAbstractButton>("SB_vrStart")->isChecked());
        QCOMPARE(run().records("V_Lib").size(), before);
        // Releasing and pressing Connect again reconnects for the slots that follow.
        run().press("SB_vrConnect", false);
        run().press("SB_vrConnect", true);
        QVERIFY(run().engine().Connected());
    }

    void unwritableVideoFolderMakesNothing()
    {
        const QString folder = run().window->videoFolder;
        QFile blocker(m_folder.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A plain file sits where a folder is needed, so the day folder cannot be made.
        run().window->videoFolder = m_folder.filePath("blocker/Video/");
        const int before = run().records("V_Lib").size();
        run().press("SB_vrStart", true);
        // The folder is put back right after the press, so only that one start sees the blocked
        // path.
        run().window->videoFolder = folder;
        // Expected: MSG0031, no capture, REC up again, and no record left behind.
        QVERIFY(run().presenter.texts.contains(run().text("MSG0031")));
        QVERIFY(!run().engine().IsCapturing());
        QVERIFY(!run().c<QAbstractButton>("SB_vrStart")->isChecked());
        QCOMPARE(run().records("V_Lib").size(), before);
    }

    void captureFrameFilesAPicture()
    {
        const int before = run().records("I_Lib").size();
        QVERIFY(run().c("SB_vrCapFrame")->isEnabled());
        run().c<QAbstractButton>("SB_vrCapFrame")->click();
        QVERIFY2(run().presenter.texts.isEmpty(), qPrintable(run().presenter.texts.join('|')));
        const QList<QVariantMap> added = run().records("I_Lib").mid(before);
        QCOMPARE(added.size(), 1);
        const QVariantMap r = added.first();
        const QString file = r["File"].toString();
        const QString picFolder = run().window->imageFolder;
        // The stamp is the file's base name without its "i" prefix, and the expected path is built
        // again from it.
        const QString stamp = QFileInfo(file).completeBaseName().mid(1);
        const QDate day = QDateTime::fromString(stamp, "yyyyMMddHHmmss").date();
        QCOMPARE(file, picFolder + TextForms::dayFolderName(day) + "/i" + stamp + ".JPG");
        QCOMPARE(r["Name"].toString(), QFileInfo(file).fileName());
        // When no video has been opened in the player, the description is MSG0103 followed
        // directly by a closing quote.
        QCOMPARE(r["Descp"].toString(), run().text("MSG0103") + "'");
        QCOMPARE(r["Cat"].toString(), QString(" INBOX"));
        QCOMPARE(r["Size"].toString(), TextForms::sizeText(QFileInfo(file).size()));
        QCOMPARE(QImage(file).size(), QSize(320, 240));
        QCOMPARE(r["Ix"].toInt(), 320);
        QImage thumb;
        QVERIFY(thumb.loadFromData(r["Thumbnail"].toByteArray()));
        QCOMPARE(thumb.size(), QSize(83, 42));

        // The clipboard command adds nothing.
        run().c<QAbstractButton>("SB_vrCap2mem")->click();
        QCOMPARE(run().records("I_Lib").size(), before + 1);
    }

    // A live frame is described by the video last opened in the player.
    void captureFrameNamesThePlayedVideo()
    {
        // Records a short video, finds it on the video library page by its File column, and
        // double-clicks its thumbnail to open it in the player.
        const QList<QVariantMap> recorded = recordFor(1200);
        QCOMPARE(recorded.size(), 1);
        const QString file = recorded.first()["File"].toString();
        run().c<QAbstractButton>("SB_Video")->click();
        auto *page = run().window->findChild<LibraryForm *>("LibraryForm_Video");
        QVERIFY(page);
        page->refreshPage();
        int item = -1;
        for (int i = 0; i < page->view().itemCount(); ++i)
            if (page->view().cursor().record(page->view().keyAt(i), { "File" })["File"] == file)
                item = i;
        QVERIFY(item >= 0);
        LibraryGridView &grid = page->grid();
        // The item is scrolled into view first, so that its cell rectangle is on screen for the
        // double-click.
        grid.scrollTo(page->itemModel().indexOfItem(item));
        const QRect cell = grid.visualRect(page->itemModel().indexOfItem(item));
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {},
            cell.topLeft() + grid.panelGeometry().thumbnailRect().center());
        // An enabled player Stop button shows that the video has been opened.
        QTRY_VERIFY(run().c("SB_vpStop")->isEnabled());

        const int before = run().records("I_Lib").size();
        run().c<QAbstractButton>("SB_vrCapFrame")->click();
        const QList<QVariantMap> added = run().records("I_Lib").mid(before);
        QCOMPARE(added.size(), 1);
        // With a video open in the player, that video's file name appears between MSG0103 and the
        // closing quote.
        QCOMPARE(added.first()["Descp"].toString(),
            run().text("MSG0103") + QFileInfo(file).fileName() + "'");
        // Stops the player so that later frames go back to having no video name.
        run().c<QAbstractButton>("SB_vpStop")->click();
    }

    void motionCycle()
    {
        auto *slider = run().c<QSlider>("TBar_Motion");
        auto *motionTimer = timer("Timer_Motion");
        QVERIFY(motionTimer);
        run().c<QAbstractButton>("RB_RecVideo")->setChecked(true);
        slider->setValue(0);
        // Slider value 0 shows as a sensitivity of "0", which is the threshold that treats every
        // check as motion.
        QCOMPARE(run().c<QLineEdit>("LMEdit_MotionSens")->text(), QString("0"));
        run().press("CB_MotionDetect", true);
        QVERIFY(motionTimer->isActive());
        // Turning detection on starts checks once a second and enables the choice of action.
        QCOMPARE(motionTimer->interval(), 1000);
        QVERIFY(run().c("RB_DoNo")->isEnabled());

        // Threshold 0: every check is motion, and motion starts a recording.
        const int videos = run().records("V_Lib").size();
        // Calls the timer's handler directly so that each check happens at a known moment.
        run().form().Timer_MotionTimer();
        QVERIFY(run().engine().IsCapturing());
        // Once a recording has started, the next check comes after 16 s.
        QCOMPARE(motionTimer->interval(), 16000);
        QCOMPARE(run().c("Label_RIntrusion")->property("fw_background").value<QColor>(),
            QColor(Qt::red));
        // Lets the recording run long enough that its length is not empty.
        runFor(1500);

        // The first quiet check stops it and returns to checks every second.
        slider->setValue(100);
        run().engine().DetectMotion();
        run().form().Timer_MotionTimer();
        // The first quiet check stops the recording, goes back to checks every second and darkens
        // the indicator.
        QVERIFY(!run().engine().IsCapturing());
        QCOMPARE(motionTimer->interval(), 1000);
        QCOMPARE(run().c("Label_RIntrusion")->property("fw_background").value<QColor>(),
            QColor(91, 46, 0));
        const QList<QVariantMap> added = run().records("V_Lib").mid(videos);
        QCOMPARE(added.size(), 1);
        QVERIFY(!added[0]["Length"].toString().isEmpty());

        // "Capture Frame" stores a picture at each check that sees motion.
        const int pictures = run().records("I_Lib").size();
        run().c<QAbstractButton>("RB_CapFrame")->setChecked(true);
        slider->setValue(0);
        run().form().Timer_MotionTimer();
        // With "Capture Frame", a check that sees motion adds exactly one picture record.
        QCOMPARE(run().records("I_Lib").size(), pictures + 1);
        // "Do Nothing" only lights the indicator.
        run().c<QAbstractButton>("RB_DoNo")->setChecked(true);
        run().form().Timer_MotionTimer();
        // With "Do Nothing", no picture is added and no recording is started.
        QCOMPARE(run().records("I_Lib").size(), pictures + 1);
        QVERIFY(!run().engine().IsCapturing());

        run().press("CB_MotionDetect", false);
        QVERIFY(!motionTimer->isActive());
        // Turning detection off stops the timer and disables the choice of action again.
        QVERIFY(!run().c("RB_DoNo")->isEnabled());
    }

    void sizeListsAndKeyCheck()
    {
        auto *x = run().c<QComboBox>("LCBox_X");
        auto *y = run().c<QComboBox>("LCBox_Y");
        // Both size lists hold 46 entries.
        QCOMPARE(x->count(), 46);
        QCOMPARE(y->count(), 46);
        const std::pair<const char *, const char *> pairs[]
            = { { "592", "448" }, { "608", "452" }, { "320", "240" } };
        for (const auto &[w, h] : pairs) {
            // Choosing a width has to select the height that goes with it: 592 gives 448, 608
            // gives 452, and 320 gives 240.
            x->setCurrentIndex(x->findText(w));
            emit x->activated(x->currentIndex());
            QCOMPARE(y->currentText(), QString(h));
        }
        // Typed into the box as a user does: over 1024 clears with MSG0036,
        // a non-digit clears silently.
        x->setFocus();
        x->lineEdit()->selectAll();
        // Typed one key at a time; the last 0 makes "1100", which is over 1024, so the box is
        // cleared and MSG0036 is shown.
        QTest::keyClicks(x, "1100");
        QCOMPARE(x->currentText(), QString());
        QVERIFY(run().presenter.texts.contains(run().text("MSG0036")));
        run().presenter.texts.clear();
        // "110" is within range, but the "a" typed after it clears the box without any dialog.
        QTest::keyClicks(x, "110");
        QCOMPARE(x->currentText(), QString("110"));
        QTest::keyClicks(x, "a");
        QCOMPARE(x->currentText(), QString());
        y->setFocus();
        y->lineEdit()->selectAll();
        // The "x" after "24" clears the height box, also without a dialog.
        QTest::keyClicks(y, "24x");
        QCOMPARE(y->currentText(), QString());
        QVERIFY(run().presenter.texts.isEmpty());
        // Puts the boxes back to 320x240 for the slots that follow.
        x->setEditText("320");
        y->setEditText("240");
    }

    void codecListAndTimeLimit()
    {
        auto *codecs = run().c<QComboBox>("LCBox_VideoCodec");
        QCOMPARE(codecs->itemText(0), QString("Uncompressed"));
        codecs->setCurrentIndex(0);
        emit codecs->activated(0);
        // The first entry, "Uncompressed", maps to engine index -1, so the list entries are one
        // ahead of the engine's codec indices.
        QCOMPARE(run().engine().VideoCodecIndex(), -1);
        // Entry 1 exists only when at least one real codec is installed, so that check is skipped
        // otherwise.
        if (codecs->count() > 1) {
            codecs->setCurrentIndex(1);
            emit codecs->activated(1);
            QCOMPARE(run().engine().VideoCodecIndex(), 0);
        }
        run().c<QLineEdit>("LMEdit_TimeLimit")->setText("30");
        run().press("CB_TimeLimit", true);
        // Checking the box applies the limit that was typed, 30.
        QCOMPARE(run().engine().CapTimeLimit(), 30);
        QVERIFY(run().engine().CapTimeLimitEnabled());
        run().c<QLineEdit>("LMEdit_TimeLimit")->setText("abc");
        run().press("CB_TimeLimit", false);
        // Text that is not a number leaves the engine's limit at 30 and shows a dialog.
        QCOMPARE(run().engine().CapTimeLimit(), 30);
        QVERIFY(!run().presenter.texts.isEmpty());
        codecs->setCurrentIndex(0);
        emit codecs->activated(0);
    }

    void engineTimeLimitReleasesRec()
    {
        // A 1.5 s limit that the engine enforces itself; it is turned off again afterwards so
        // later recordings are not cut short.
        run().engine().SetCapTimeLimitMilliseconds(1500);
        run().engine().SetCapTimeLimitEnabled(true);
        const int before = run().records("V_Lib").size();
        run().press("SB_vrStart", true);
        // The REC button has to come up by itself when the engine stops at the limit.
        QTRY_VERIFY_WITH_TIMEOUT(!run().c<QAbstractButton>("SB_vrStart")->isChecked(), 10000);
        run().engine().SetCapTimeLimitEnabled(false);
        const QList<QVariantMap> added = run().records("V_Lib").mid(before);
        QCOMPARE(added.size(), 1);
        QVERIFY(seconds(added[0]["Length"].toString()) <= 2);
        checkFinished(added[0]);
        // Reaching the time limit shows no dialog.
        QVERIFY(run().presenter.texts.isEmpty());
    }

    // Moving the video or picture folder takes effect at once: the next
    // recording and the next frame go to the new folders.
    void mediaFolderMovesTakeEffectAtOnce()
    {
        QTemporaryDir target;
        const QString videos = target.filePath("NewVideo"), pictures = target.filePath("NewImage");
        QVERIFY(QDir().mkpath(videos) && QDir().mkpath(pictures));
        const std::pair<const char *, QString> moves[]
            = { { "SB_Config_BrowseVideo", videos }, { "SB_Config_BrowseImage", pictures } };
        for (const auto &[button, folder] : moves) {
            // The folder picker answers with chosenFolder, so each browse button moves to the new
            // folder without any dialog.
            run().chosenFolder = folder;
            run().c<QAbstractButton>(button)->click();
            // The move runs while a progress widget is shown; the slot waits up to 30 s for that
            // widget to go away.
            QTRY_VERIFY_WITH_TIMEOUT(
                !run().window->findChild<QWidget *>("FolderMoveProgress"), 30000);
        }
        QCOMPARE(run().c<QLineEdit>("LMEdit_Video")->text(), videos);
        const QList<QVariantMap> recorded = recordFor(1200);
        QCOMPARE(recorded.size(), 1);
        QVERIFY2(recorded.first()["File"].toString().startsWith(videos + "/"),
            qPrintable(recorded.first()["File"].toString()));
        const int before = run().records("I_Lib").size();
        run().c<QAbstractButton>("SB_vrCapFrame")->click();
        const QList<QVariantMap> frames = run().records("I_Lib").mid(before);
        QCOMPARE(frames.size(), 1);
        QVERIFY2(frames.first()["File"].toString().startsWith(pictures + "/"),
            qPrintable(frames.first()["File"].toString()));
    }

    // A custom Windows Media profile in use shows its name in both lists.
    void customProfileNameShows()
    {
        TestProgramFolder folder;
        QVERIFY(QDir().mkpath(folder.filePath("Data")));
        // The profile file is put in the Data folder before a second window is started on this
        // folder.
        QFile prx(folder.filePath("Data/myProfile.prx"));
        QVERIFY(prx.open(QIODevice::WriteOnly));
        prx.write("<profile version=\"589824\" name=\"Garden Cam\"><streamconfig "
                  "majortype=\"{73646976-0000-0010-8000-00AA00389B71}\" bitrate=\"300000\">"
                  "<videoinfoheader><bitmapinfoheader biwidth=\"320\" biheight=\"240\"/>"
                  "</videoinfoheader></streamconfig></profile>");
        prx.close();
        // Its own RecorderRun with "WM9 Profile=-1"; it runs next to the shared window and is
        // destroyed when the slot ends.
        RecorderRun custom(folder, "Screen X=320\nScreen Y=240\nWM9 Profile=-1\n");
        for (const char *name : { "LCBox_wmProfile", "LCBox_wcProfile" }) {
            auto *list = custom.c<QComboBox>(name);
            // Neither list selects an entry, and both show the custom profile's name as
            // placeholder text.
            QCOMPARE(list->currentIndex(), -1);
            QCOMPARE(list->placeholderText(), QString("Garden Cam"));
        }
    }

    void disconnectDarkensTheRecorder()
    {
        run().press("SB_vrConnect", false);
        QVERIFY(!run().engine().Connected());
        // After disconnecting, REC and the device options are disabled and the display goes back
        // to its dark colour.
        QVERIFY(!run().c("SB_vrStart")->isEnabled());
        QVERIFY(!run().c("SB_VDeviceOption")->isEnabled());
        QCOMPARE(run().c("Panel_RDisp")->property("fw_displayColour").value<QColor>(),
            QColor(91, 46, 0));
    }

    // The camera is pulled out while recording: REC comes up, the record is
    // finished with what was written, the recorder disconnects and says why.
    void unpluggedCameraFinishesTheRecord()
    {
        // Set only around the connect press, so that this connection alone gets the simulated
        // unplug after 3000 ms.
        qputenv("FRAMEWARDEN_SIMULATED_UNPLUG_MS", "3000");
        run().press("SB_vrConnect", true);
        qunsetenv("FRAMEWARDEN_SIMULATED_UNPLUG_MS");
        QVERIFY(run().engine().Connected());
        const int before = run().records("V_Lib").size();
        run().press("SB_vrStart", true);
        // The REC button coming up by itself shows that recording ended when the device went away.
        QTRY_VERIFY_WITH_TIMEOUT(!run().c<QAbstractButton>("SB_vrStart")->isChecked(), 15000);
        QVERIFY(!run().engine().IsCapturing());
        QVERIFY(!run().engine().Connected());
        QVERIFY(!run().c<QAbstractButton>("SB_vrConnect")->isChecked());
        QVERIFY(!run().c("SB_vrStart")->isEnabled());
        const QList<QVariantMap> added = run().records("V_Lib").mid(before);
        QCOMPARE(added.size(), 1);
        // What was written before the unplug is finished as one record of at least a second that
        // can be decoded.
        QVERIFY(seconds(added[0]["Length"].toString()) >= 1);
        checkFinished(added[0]);
        // Exactly one dialog says that the recording stopped.
        const QStringList told = run().presenter.texts.filter("The recording stopped");
        QVERIFY2(told.size() == 1, qPrintable(run().presenter.texts.join('|')));
    }
};

// A full application object, because these tests build and show widgets.
QTEST_MAIN(TestRecorderWindow)
#include "tst_recorder_window.moc"
