/*
 * Checks that recordings an earlier run left unfinished are completed, or marked, once the main
 * window has started on the same program folder. The test builds five cases in one dated video
 * folder: an AVI cut short, a WMV cut short, a file of junk after an AVI header, a record with no
 * file, and an already finished copy of the cut AVI. It writes one record per case through
 * VideoRecordBook, closes that catalogue, and then starts RecorderRun. It waits until the library
 * records settle and then checks each record against what RecordingRepair and the player read from
 * the files. The helpers readAll, cut and byId read files, shorten them in place and pick one
 * record out of the V_Lib rows.
 */
#include "../recorder/RecorderFixture.h"
#include "MediaCorpus.h"
#include "capture/VideoRecordBook.h"
#include "capture/engine/RecordingRepair.h"
#include "core/DatabasePassword.h"
#include "database/TextForms.h"

#include <QLabel>

// Records of recordings an earlier run never finished, completed when the
// main window has loaded.
class TestRecoveryRecords : public QObject {
    Q_OBJECT

    static QByteArray readAll(const QString &file)
    {
        // A file that cannot be opened, such as one that does not exist, reads as an empty array
        // rather than failing the test.
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Keeps only the leading fraction of the file; for example, part 0.7 of a 10000-byte file
    // leaves its first 7000 bytes.
    static void cut(const QString &file, double part)
    {
        // The bytes are read before the file is reopened for writing, because opening with
        // WriteOnly truncates it to nothing.
        const QByteArray bytes = readAll(file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The qsizetype cast rounds the kept length down, so the cut never goes past the original
        // size.
        f.write(bytes.left(qsizetype(bytes.size() * part)));
    }

    // Returns an empty map when no record has that ID, so a later value("Length") gives an empty
    // string instead of crashing.
    static QVariantMap byId(const QList<QVariantMap> &records, const QString &id)
    {
        for (const QVariantMap &r : records)
            if (r.value("ID").toString() == id)
                return r;
        return {};
    }

private slots:
    void unfinishedRecordsAreCompleted()
    {
        TestProgramFolder folder;
        QVERIFY(folder.isValid());
        const QString day = folder.filePath("Video/01_02_2020/");
        QVERIFY(QDir().mkpath(day));
        // finished marks the one record that gets a length before the run starts; the others look
        // like recordings still in progress.
        struct Item {
            QString id;
            QString file;
            bool finished;
        };
        const QList<Item> items = {
            { "CAP20200102100000", day + "C20200102100000.avi", false }, // cut off, no index
            { "CAP20200102100100", day + "C20200102100100.wmv", false }, // cut off
            { "CAP20200102100200", day + "C20200102100200.avi", false }, // garbage
            { "CAP20200102100300", day + "C20200102100300.avi", false }, // missing
            { "CAP20200102100400", day + "C20200102100400.avi", true }, // finished earlier
        };
        // 75 frames at 25 per second give about three seconds of 320x240 video. This matters for
        // the length checks further down.
        const QString video = QStringLiteral(
            "videotestsrc num-buffers=75 ! video/x-raw,width=320,height=240,framerate=25/1 ! "
            "videoconvert ! ");
        const QString audio = QStringLiteral(" audiotestsrc num-buffers=130 ! audioconvert ! ");
        QString error;
        // The AVI carries JPEG video and raw 16-bit audio muxed together; the error text is
        // printed if building the file fails.
        QVERIFY2(MediaCorpus::make(video + "jpegenc ! avimux name=m ! filesink location=%1" + audio
                         + "audio/x-raw,format=S16LE ! m.",
                     items[0].file, &error),
            qPrintable(error));
        // Cutting at 70% drops the end of the AVI, where its index is kept, and the next check
        // confirms the index is now needed.
        cut(items[0].file, 0.7);
        QVERIFY(RecordingRepair::aviNeedsIndex(items[0].file));
        // The WMV is written non-streamable and then cut the same way, so it also ends mid-file.
        QVERIFY2(MediaCorpus::make(video
                         + "avenc_wmv2 ! identity single-segment=true ! asfmux "
                           "streamable=false ! filesink location=%1",
                     items[1].file, &error),
            qPrintable(error));
        cut(items[1].file, 0.7);
        // The explicit length of 16 keeps the embedded zero bytes of the header, which a plain
        // C-string constructor would stop at. 30000 filler bytes follow, 30016 bytes in all.
        const QByteArray garbage = QByteArray("RIFF\x00\x10\x00\x00"
                                              "AVI LIST",
                                       16)
            + QByteArray(30000, '\x33');
        {
            // The inner scope closes the file before the recorder starts, so all the junk bytes
            // are on disk.
            QFile f(items[2].file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        // The finished case is a copy of the already cut AVI, so only its record, not its file,
        // shows that it is complete. Item 3's file is never created.
        QVERIFY(QFile::copy(items[0].file, items[4].file));

        {
            // The catalogue lives in its own scope so it is destroyed before RecorderRun opens the
            // same Data folder.
            Catalogue catalogue;
            QVERIFY(catalogue.open(folder.filePath("Data"), DatabasePassword::builtIn()).isEmpty());
            for (const Item &item : items) {
                VideoRecordBook::Start start;
                start.id = item.id;
                start.file = item.file;
                // The records claim 160x120, while the files are 320x240; the Vx/Vy checks later
                // show that the sizes are read back from the file.
                start.width = 160;
                start.height = 120;
                start.started = QDateTime(QDate(2020, 1, 2), QTime(10, 0));
                QVERIFY(VideoRecordBook::append(catalogue.KT_VLIB(), start));
                // Only the finished case gets a length, "00:00:09", which must survive the run
                // unchanged.
                if (item.finished)
                    QCOMPARE(VideoRecordBook::finish(
                                 catalogue.KT(), catalogue.KT_VLIB(), item.id, "00:00:09"),
                        VideoRecordBook::Finish::Updated);
            }
        }

        // The wait ends when the WMV has a length and the record with no file no longer carries
        // the in-progress description, with up to two minutes allowed.
        RecorderRun run(folder);
        QTRY_VERIFY_WITH_TIMEOUT(
            !byId(run.records("V_Lib"), items[1].id).value("Length").toString().isEmpty()
                && byId(run.records("V_Lib"), items[3].id).value("Descp")
                    != VideoRecordBook::description(),
            120000);
        const QList<QVariantMap> records = run.records("V_Lib");
        // Recovery neither adds nor drops records: there are still exactly five.
        QCOMPARE(records.size(), items.size());

        // The AVI got its index, keeps its length and is now seekable.
        const QVariantMap avi = byId(records, items[0].id);
        // The file is decoded on its own, apart from the record, and the record's length and size
        // must match what that decode and the file system report.
        const MediaCheck check = RecordingRepair::decode(items[0].file);
        QVERIFY(check.decodes);
        QVERIFY2(check.lengthMs > 1000, qPrintable(QString::number(check.lengthMs)));
        QCOMPARE(avi.value("Length").toString(), TextForms::FormatTimeMS(check.lengthMs));
        QCOMPARE(
            avi.value("Size").toString(), TextForms::sizeText(QFileInfo(items[0].file).size()));
        QCOMPARE(avi.value("Vx").toInt(), 320);
        QCOMPARE(avi.value("Vy").toInt(), 240);
        QVERIFY(!RecordingRepair::aviNeedsIndex(items[0].file));
        // Listing with QDir::Hidden also shows dot-files, so any leftover ".rebuild" work file in
        // the day folder would appear here.
        QCOMPARE(QDir(day).entryList(QDir::Hidden | QDir::Files).filter(".rebuild"), QStringList());
        // Opening returns 0 on success. Seeking to 1000 ms and landing within 60 ms shows that the
        // rebuilt index is being used.
        CaptureEngine player;
        QCOMPARE(player.PlayerOpen(items[0].file), 0);
        QVERIFY(std::abs(player.PlayerGetLenMS() - check.lengthMs) <= 100);
        player.PlayerSetPos(1000);
        QVERIFY(std::abs(player.PlayerGetPos() - 1000) <= 60);
        player.PlayerClose();

        const QVariantMap wmv = byId(records, items[1].id);
        // The WMV keeps the normal description but gains a length under ten seconds, since the
        // source held about three.
        QCOMPARE(wmv.value("Descp").toString(), VideoRecordBook::description());
        QVERIFY(wmv.value("Length").toString().startsWith("00:00:0"));

        // What cannot be recovered keeps its record, marked, and its file.
        for (const int i : { 2, 3 }) {
            const QVariantMap r = byId(records, items[i].id);
            QCOMPARE(r.value("Descp").toString(), run.text("STA902"));
            QVERIFY(r.value("Length").toString().isEmpty());
        }
        // The unrecoverable file is left exactly as written, byte for byte.
        QCOMPARE(readAll(items[2].file), garbage);
        QCOMPARE(byId(records, items[4].id).value("Length").toString(), QStringLiteral("00:00:09"));

        // The status label shows the count 2 followed by the STA901 text.
        QCOMPARE(run.c<QLabel>("L_Status")->text(), QStringLiteral("2") + run.text("STA901"));
    }
};

QTEST_MAIN(TestRecoveryRecords)
#include "tst_recovery_records.moc"
