// The video import and export wizards on real files made at test time,
// driven through their controls.
#include "TransferFixture.h"
#include "capture/engine/CaptureEngine.h"
#include "database/Cursor.h"
#include "database/TextForms.h"
#include "library/LibraryView.h"
#include "transfer/ui/TForm_vExport.h"
#include "transfer/ui/TForm_vImport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// Finds a descendant widget by object name and type, or null if there is none.
template<class T = QWidget> T *c(QWidget &w, const char *name)
{
    return w.findChild<T *>(QLatin1String(name));
}

// Clicks a named button. A missing button fails the test here, but the caller carries on.
void click(QWidget &w, const char *name)
{
    auto *b = c<QAbstractButton>(w, name);
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// A fixed clock read by each import form, so the stamped library names and the day folder are the
// same on every run.
const QDateTime kNow(QDate(2008, 6, 5), QTime(14, 21, 10));
// The record columns read back for each video check.
const QStringList kFields = { "ID", "File", "Length", "Size", "Vx", "Vy", "Descp", "Cat", "Status",
    "DRIVE", "DRIVETYPE", "MinFrame", "Date", "Time" };

} // namespace

class TestTransferVideos : public QObject {
    Q_OBJECT

    struct Import {
        // Built before form, whose initializer takes its host, list and catalogue from this
        // fixture; declaration order decides this.
        TransferFixture fx;
        TForm_vImport form { fx.host(), fx.list(QStringLiteral("vIMPORT")),
            fx.catalogue().KT_VLIB() };
        Import()
        {
            // The clock is set before the import starts, so names are stamped from it.
            form.setClock([] { return kNow; });
            form.SB_VImportClick();
        }
        void add(const QStringList &files)
        {
            fx.host().files.append(files);
            click(form, "SB_Add");
        }
    };

private slots:
    void initTestCase()
    {
        // QSKIP in initTestCase skips every test in the class. A one-second probe clip shows
        // whether clips can be made at all, and the temporary directory is removed when the
        // function returns.
        QTemporaryDir dir;
        if (!TransferFixture::makeClip(dir.filePath("probe.avi"), 1))
            QSKIP("gst-launch-1.0 cannot make a test clip here");
    }

    void copyImportRecordsPlayableVideos()
    {
        Import im;
        QVERIFY(im.fx.isOpen());
        const QString src = im.fx.folder("src");
        QVERIFY(TransferFixture::makeClip(src + "clip one.avi", 4));
        QVERIFY(TransferFixture::writeFile(src + "broken.avi", QByteArray(5000, 'x')));
        click(im.form, "SB_Next");
        im.add({ src + "broken.avi", src + "clip one.avi" });
        // Add asked the host for files once, under this dialog title.
        QCOMPARE(im.fx.host().titles, QStringList({ "Select Video Files to Import" }));
        auto *grid = c<QTableWidget>(im.form, "DBGrid1");
        // The playable clip heads the grid although it was added second; column 1 shows its size
        // as formatted text.
        QCOMPARE(grid->item(0, 0)->text(), "clip one.avi");
        QCOMPARE(
            grid->item(0, 1)->text(), TextForms::sizeText(QFileInfo(src + "clip one.avi").size()));
        QVERIFY(TransferFixture::runAndWait(im.form));

        const QStringList log = TransferFixture::logLines(im.form, "Memo1");
        // Each file takes three log lines: a heading, the result after dashes, and a spacer of
        // four blanks. The good clip is logged first.
        QCOMPARE(log.mid(0, 6),
            QStringList({ "IMPORTING 'clip one.avi' ... ", "-----DONE.", "    ",
                "IMPORTING 'broken.avi' ... ",
                "-----FAILED: Additional codec is required for this format.", "    " }));
        QVERIFY(log.at(6).startsWith("Job done at "));

        const auto recs = im.fx.records(LibraryKind::Video, kFields);
        QCOMPARE(recs.size(), 1);
        const auto &r = recs.first();
        const QString file = im.fx.host().videos + "06_05_2008/i20080605142110~clip one.avi";
        QCOMPARE(r["File"].toString(), file);
        QCOMPARE(r["ID"].toString(), "20080605142110~i20080605142110~clip one.avi");
        // The 4-second clip, made without a frame size, is recorded as 00:00:04 at 320 x 240.
        QCOMPARE(r["Length"].toString(), "00:00:04");
        QCOMPARE(r["Vx"].toInt(), 320);
        QCOMPARE(r["Vy"].toInt(), 240);
        QCOMPARE(r["Size"].toString(), TextForms::sizeText(QFileInfo(file).size()));
        QCOMPARE(r["Descp"].toString(), "User imported Video");
        QCOMPARE(r["Cat"].toString(), " INBOX");
        QCOMPARE(r["Status"].toBool(), false);
        QVERIFY(!r["DRIVE"].toString().isEmpty());
        QVERIFY(r["DRIVETYPE"].toInt() > 0);
        QCOMPARE(QImage::fromData(r["MinFrame"].toByteArray()).size(), QSize(83, 62));
        const QDateTime modified = QFileInfo(src + "clip one.avi").lastModified();
        QCOMPARE(r["Date"].toDate(), modified.date());
        QCOMPARE(r["Time"].toTime().toString("HH:mm:ss"), modified.time().toString("HH:mm:ss"));
        // The broken file's copy stays in the day folder; it has no record.
        QVERIFY(QFile::exists(im.fx.host().videos + "06_05_2008/i20080605142110~broken.avi"));
        QCOMPARE(im.fx.host().changed, QList<bool>({ true }));

        // Exit releases the form's capture engine.
        click(im.form, "SB_Exit");
        QCOMPARE(im.form.engine(), nullptr);
    }

    void recordOnlyAndTheThumbnailSecond()
    {
        Import im;
        const QString src = im.fx.folder("src");
        QVERIFY(TransferFixture::makeClip(src + "short.avi", 2, 160, 120));
        click(im.form, "RB_iNoMove");
        // Past the end: the thumbnail comes from near the end.
        c<QLineEdit>(im.form, "LMEdit_Position")->setText("9");
        click(im.form, "SB_Next");
        im.add({ src + "short.avi" });
        QVERIFY(TransferFixture::runAndWait(im.form));
        const auto recs = im.fx.records(LibraryKind::Video, kFields);
        QCOMPARE(recs.size(), 1);
        // Record-only keeps the source path and makes no day folder.
        QCOMPARE(recs[0]["File"].toString(), src + "short.avi");
        QCOMPARE(recs[0]["Vx"].toInt(), 160);
        QCOMPARE(recs[0]["Length"].toString(), "00:00:02");
        QVERIFY(!QDir(im.fx.host().videos + "06_05_2008").exists());
    }

    void recompressStoresTheNewFile()
    {
        Import im;
        const QString src = im.fx.folder("src");
        QVERIFY(TransferFixture::makeClip(src + "big.avi", 3));
        click(im.form, "RB_iRecompress");
        auto *codecs = c<QComboBox>(im.form, "LCBox_VideoCodec");
        // The codec box holds one entry per codec the engine reports; if there are none, no
        // encoder is present and the test is skipped.
        QCOMPARE(codecs->count(), im.form.engine()->GetVideoCodecCount());
        if (codecs->count() == 0)
            QSKIP("no video encoder installed");
        QCOMPARE(codecs->currentIndex(), 0);
        click(im.form, "SB_Next");
        im.add({ src + "big.avi" });
        // Recompression gets a five-minute timeout.
        QVERIFY(TransferFixture::runAndWait(im.form, 300000));
        const QStringList log = TransferFixture::logLines(im.form, "Memo1");
        QCOMPARE(log.at(1), "-----DONE.");
        const auto recs = im.fx.records(LibraryKind::Video, kFields);
        QCOMPARE(recs.size(), 1);
        const QString file = recs[0]["File"].toString();
        // The recompressed file is named by the stamp alone, without the source name, and keeps
        // the .avi extension.
        QCOMPARE(file, im.fx.host().videos + "06_05_2008/i20080605142110.avi");
        QCOMPARE(recs[0]["Vx"].toInt(), 320);
        QCOMPARE(recs[0]["Length"].toString(), "00:00:03");
        QCOMPARE(recs[0]["Size"].toString(), TextForms::sizeText(QFileInfo(file).size()));
    }

    void fieldsAreCheckedOnNext()
    {
        Import im;
        auto *quality = c<QLineEdit>(im.form, "LMEdit_Quality");
        for (const char *q : { "0", "101" }) {
            quality->setText(q);
            // Invoking the signal runs the form's editingFinished handling without keyboard focus;
            // out-of-range 0 and 101 are both put back to 80.
            QMetaObject::invokeMethod(quality, "editingFinished");
            QCOMPARE(quality->text(), "80");
        }
        // A fractional position is refused with one error on Next, and the wizard stays on the
        // first page.
        c<QLineEdit>(im.form, "LMEdit_Position")->setText("3.5");
        click(im.form, "SB_Next");
        QCOMPARE(im.fx.host().errors.size(), 1);
        QCOMPARE(c<QStackedWidget>(im.form, "PageControl1")->currentIndex(), 0);
        c<QLineEdit>(im.form, "LMEdit_Position")->setText("1");
        click(im.form, "SB_Next");
        QCOMPARE(c<QStackedWidget>(im.form, "PageControl1")->currentIndex(), 1);
        click(im.form, "SB_Next");
        // On the file page, an empty list is refused in turn.
        QCOMPARE(im.fx.host().errors.last(), "You didn't add any file to import.");
    }

    void importFileFilesABroadcastCopy()
    {
        TransferFixture fx;
        TForm_vImport form(fx.host(), fx.list("vIMPORT"), fx.catalogue().KT_VLIB());
        const QString src = fx.folder("cast");
        QVERIFY(TransferFixture::makeClip(src + "cast.avi", 2));
        QSignalSpy done(&form, &WizardForm::runFinished);
        // importFile runs without the wizard's start click or the fixed clock and ends with
        // runFinished; count is checked first in case the run has already finished.
        form.importFile(src + "cast.avi");
        QVERIFY(done.count() > 0 || done.wait(60000));
        QCOMPARE(fx.count(LibraryKind::Video), 1);
        // The source file stays in place.
        QVERIFY(QFile::exists(src + "cast.avi"));
        click(form, "SB_Exit");
    }

    void exportCopiesAndNeverReplaces()
    {
        TransferFixture fx;
        LibraryView view(LibraryKind::Video, fx.catalogue().KT_VLIB());
        view.showCategory(" INBOX");
        const QString a = fx.folder("a");
        const QString b = fx.folder("b");
        const QString out = fx.folder("out");
        QVERIFY(TransferFixture::writeFile(a + "same.avi", "first"));
        QVERIFY(TransferFixture::writeFile(b + "same.avi", "second"));
        // Two selected files share one name from different folders; left.avi has no Status and no
        // file on disk, and is not listed.
        fx.addItem(
            LibraryKind::Video, " INBOX", { { "File", a + "same.avi" }, { "Status", true } });
        fx.addItem(
            LibraryKind::Video, " INBOX", { { "File", b + "same.avi" }, { "Status", true } });
        fx.addItem(LibraryKind::Video, " INBOX", { { "File", a + "left.avi" } });
        QVERIFY(view.refresh());
        TForm_vExport form(fx.host(), fx.list("vEXPORT"), fx.catalogue().KT());
        fx.host().folders << out;
        QVERIFY(form.fillAndShow(view));
        QCOMPARE(c<QTableWidget>(form, "DBGrid1")->rowCount(), 2);
        click(form, "SB_ChangeFolder");
        // Once the folder is chosen, column 1 of each row shows the destination.
        QCOMPARE(c<QTableWidget>(form, "DBGrid1")->item(1, 1)->text(), out);
        QVERIFY(TransferFixture::runAndWait(form));
        QCOMPARE(TransferFixture::logLines(form, "suiMemo1").mid(0, 2),
            QStringList({ "EXPORTING 'same.avi' ... DONE.",
                "EXPORTING 'same.avi' ... FAILED: Cannot copy file. File already exists?" }));
        QFile copied(out + "same.avi");
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), QByteArray("first"));
        QCOMPARE(view.selectedCount(), 0);
        // Exporting removes no records, and it empties the view's selection.
        QCOMPARE(fx.count(LibraryKind::Video), 3);
        // Next is disabled once the run ends, and Back enables it again.
        QVERIFY(!c<QPushButton>(form, "SB_Next")->isEnabled());
        click(form, "SB_Back");
        QVERIFY(c<QPushButton>(form, "SB_Next")->isEnabled());
    }

    void wizardsFitTheScreen()
    {
        TransferFixture fx;
        TForm_vImport im(fx.host(), fx.list("vIMPORT"), fx.catalogue().KT_VLIB());
        TForm_vExport ex(fx.host(), fx.list("vEXPORT"), fx.catalogue().KT());
        for (QWidget *w : std::initializer_list<QWidget *> { &im, &ex }) {
            // Both wizards' minimum size hints are held to a fixed bound, and a failure prints the
            // hint.
            const QSize hint = w->minimumSizeHint();
            QVERIFY2(hint.width() <= 1024 && hint.height() <= 742,
                qPrintable(QStringLiteral("%1x%2").arg(hint.width()).arg(hint.height())));
        }
    }
};

// QTEST_MAIN supplies main and runs each private slot as a test.
QTEST_MAIN(TestTransferVideos)
#include "tst_transfer_videos.moc"
