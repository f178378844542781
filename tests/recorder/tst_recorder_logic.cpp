/*
 * Tests, run without any window, for the helpers behind the recorder: how recordings and frames
 * are named and placed in day folders, the key check of the size boxes, the decision taken at each
 * motion check, the overlay text settings and the remote command lines. Each slot calls the static
 * functions directly and compares what they return. The data-driven slots pair a _data function
 * that adds rows with a slot that reads them back through QFETCH. Only the naming slots touch the
 * disk, and they do so inside temporary folders, so the slots do not depend on one another.
 */
#include "capture/CaptureNames.h"
#include "capture/MotionCycle.h"
#include "capture/OverlaySettings.h"
#include "capture/RemoteCommand.h"
#include "capture/SizeKeyCheck.h"

#include <QtTest>

class TestRecorderLogic : public QObject {
    Q_OBJECT

private slots:
    void names()
    {
        const QDateTime at(QDate(2008, 6, 5), QTime(14, 30, 7));
        const CaptureNames rec = CaptureNames::recording("/rec", at, false);
        // The expected layout is folder, then a month_day_year day folder, then "C", then the
        // yyyyMMddHHmmss stamp, then ".avi".
        QCOMPARE(rec.file, QString("/rec/06_05_2008/C20080605143007.avi"));
        QCOMPARE(rec.stamp, QString("20080605143007"));
        // The folder here ends in a slash and the slash is not doubled; the true flag switches the
        // extension to ".wmv" and keeps the same stamp.
        QCOMPARE(CaptureNames::recording("/rec/", at, true).file,
            QString("/rec/06_05_2008/C20080605143007.wmv"));
        // Frames use an "i" prefix and a capital ".JPG" under the same kind of day folder.
        QCOMPARE(
            CaptureNames::frame("/pic/", at).file, QString("/pic/06_05_2008/i20080605143007.JPG"));
    }

    // A second name in the same second never overwrites the first file.
    void takenNamesMoveToTheNextFreeSecond()
    {
        QTemporaryDir dir;
        // Two seconds before midnight, so that moving on twice runs into the next day and into its
        // day folder.
        const QDateTime at(QDate(2008, 6, 5), QTime(23, 59, 58));
        const auto touch = [](const QString &file) {
            QFile f(file);
            return f.open(QIODevice::WriteOnly);
        };
        const CaptureNames first = CaptureNames::recording(dir.path(), at, false);
        // The day folder has to exist before the first file can be created in it.
        QVERIFY(first.makeDayFolder());
        QVERIFY(touch(first.file));
        // The WMV of the same second would share the recording's ID.
        const CaptureNames second = CaptureNames::recording(dir.path(), at, true);
        // The .avi took 235958, and the .wmv counts it as taken although its extension differs, so
        // it moves one second on to 235959.
        QCOMPARE(second.stamp, QString("20080605235959"));
        QVERIFY(touch(second.file));
        // Both 235958 and 235959 are now taken, so the third name moves on to 00:00:00 of 6 June,
        // with a new day folder, 06_06_2008.
        const CaptureNames third = CaptureNames::recording(dir.path(), at, false);
        QCOMPARE(third.file, dir.path() + "/06_06_2008/C20080606000000.avi");

        const CaptureNames frame = CaptureNames::frame(dir.path(), at);
        // Recordings do not block pictures, so the frame still gets 235958; once that picture file
        // exists, the next frame name moves on to 235959.
        QCOMPARE(frame.stamp, QString("20080605235958")); // pictures have their own names
        QVERIFY(touch(frame.file));
        QCOMPARE(CaptureNames::frame(dir.path(), at).stamp, QString("20080605235959"));
    }

    void dayFolderCannotBeMadeUnderAFile()
    {
        QTemporaryDir dir;
        // A plain file stands where the day folder's parent should be, so no folder can be made
        // beneath it.
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!CaptureNames::recording(dir.filePath("file"), QDateTime::currentDateTime(), false)
                     .makeDayFolder());
        // Here both "a" and "b" are missing, and the test expects the whole chain of folders to be
        // created.
        const CaptureNames ok
            = CaptureNames::recording(dir.filePath("a/b"), QDateTime::currentDateTime(), false);
        QVERIFY(ok.makeDayFolder());
        QVERIFY(ok.makeDayFolder()); // an existing folder counts as made
    }

    void sizeKeyCheck_data()
    {
        // Each row gives the key code, whether the key came from the keypad, the box text after
        // the key, and the expected verdict.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("verdict");
        using V = SizeKeyCheck::Verdict;
        QTest::newRow("digit, fine") << int(Qt::Key_4) << false << "640" << int(V::Accept);
        QTest::newRow("1024 is the largest") << int(Qt::Key_4) << false << "1024" << int(V::Accept);
        // "1024" is the last size accepted and "1100" is over it, which gives TooLarge rather than
        // a silent Reject.
        QTest::newRow("1100 too large") << int(Qt::Key_0) << false << "1100" << int(V::TooLarge);
        QTest::newRow("letter") << int(Qt::Key_A) << false << "32a" << int(V::Reject);
        // A digit typed on the keypad is rejected even though the text itself is fine.
        QTest::newRow("keypad digit") << int(Qt::Key_5) << true << "5" << int(V::Reject);
        // Backspace and Return are accepted whatever the text, while Tab (next row) runs the range
        // check on "2000" and gives TooLarge.
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << false << "2000" << int(V::Accept);
        QTest::newRow("enter") << int(Qt::Key_Return) << false << "2000" << int(V::Accept);
        QTest::newRow("tab checks") << int(Qt::Key_Tab) << false << "2000" << int(V::TooLarge);
        QTest::newRow("empty text") << int(Qt::Key_1) << false << "" << int(V::Accept);
    }
    void sizeKeyCheck()
    {
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(QString, text);
        QFETCH(int, verdict);
        QCOMPARE(int(SizeKeyCheck::checkQtKey(key, keypad, text)), verdict);
    }

    void motionCycle_data()
    {
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("capturing");
        // The four flags are written as 0/1 digits in the order motion, captureFrame,
        // startRecording, stopRecording, followed by the next interval in ms. For example "1010
        // 16000" means motion was seen, a recording starts and the next check comes after 16000
        // ms.
        QTest::addColumn<QString>("expected"); // motion frame start stop, interval
        using A = MotionCycle::Action;
        QTest::newRow("threshold 0 is always motion")
            << 0 << 0 << int(A::DoNothing) << false << "1000 0";
        QTest::newRow("motion starts a recording")
            << 40 << 30 << int(A::RecordVideo) << false << "1010 16000";
        QTest::newRow("motion keeps it running")
            << 40 << 30 << int(A::RecordVideo) << true << "1000 0";
        QTest::newRow("quiet stops any recording")
            << 10 << 30 << int(A::CaptureFrame) << true << "0001 1000";
        QTest::newRow("quiet and idle") << 10 << 30 << int(A::RecordVideo) << false << "0000 0";
        // An amount equal to the threshold (30 against 30) already counts as motion.
        QTest::newRow("frame on motion") << 30 << 30 << int(A::CaptureFrame) << false << "1100 0";
    }
    void motionCycle()
    {
        QFETCH(int, amount);
        QFETCH(int, threshold);
        QFETCH(int, action);
        QFETCH(bool, capturing);
        QFETCH(QString, expected);
        const auto s
            = MotionCycle::check(amount, threshold, MotionCycle::Action(action), capturing);
        const QString got = QString("%1%2%3%4 %5")
                                .arg(int(s.motion))
                                .arg(int(s.captureFrame))
                                .arg(int(s.startRecording))
                                .arg(int(s.stopRecording))
                                .arg(s.intervalMs);
        QCOMPARE(got, expected);
    }

    void overlay()
    {
        QString bad;
        // The arguments are the text, two numeric fields, the font, the size and the colour name;
        // the colour name "Red" gives pure red.
        const auto s = OverlaySettings::from("hi", "8", "4", "Sans", "18", "Red", &bad);
        QVERIFY(s);
        QCOMPARE(s->colour, QColor(255, 0, 0));
        QCOMPARE(s->size, 18);
        // A field that is not a number makes from() return nothing and write the offending text
        // into bad.
        QVERIFY(!OverlaySettings::from("hi", "8", "x4", "Sans", "18", "Red", &bad));
        QCOMPARE(bad, QString("x4"));
        // A size that is not a number falls back to "18", and a numeric size is kept.
        QCOMPARE(OverlaySettings::checkedSize("big"), QString("18"));
        QCOMPARE(OverlaySettings::checkedSize("24"), QString("24"));
        QCOMPARE(OverlaySettings::timeStamp(QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6))),
            QString("2024-02-03 04:05:06"));
    }

    void remoteCommands()
    {
        using K = RemoteCommand::Kind;
        // line() builds the line that is sent for a command word, and parse() maps it back to a
        // Kind; "REC" in capitals gives Rec.
        QCOMPARE(RemoteCommand::parse(RemoteCommand::line("REC")), K::Rec);
        QCOMPARE(RemoteCommand::parse(RemoteCommand::line("capture-frame")), K::CaptureFrame);
        QCOMPARE(RemoteCommand::parse(RemoteCommand::line("reboot")), K::Unknown);
        // A bare word that was not built by line() is Unknown, and so is a line that holds two
        // commands separated by a newline.
        QCOMPARE(RemoteCommand::parse("RAISE"), K::Unknown);
        QCOMPARE(RemoteCommand::parse(RemoteCommand::line("stop\nquit")), K::Unknown);
        // The fields are connected, recording, file and length, and they come out as
        // space-separated key=value pairs in that order; the file path is written as it is, spaces
        // included.
        RemoteCommand::Status s { true, true, "/v/a b.avi", "00:00:05" };
        QCOMPARE(RemoteCommand::statusAnswer(s),
            QByteArray("connected=yes recording=yes file=/v/a b.avi length=00:00:05"));
    }
};

QTEST_GUILESS_MAIN(TestRecorderLogic)
#include "tst_recorder_logic.moc"
