// The picture import and export wizards, driven through their controls.
#include "TransferFixture.h"
#include "database/Cursor.h"
#include "database/TextForms.h"
#include "library/LibraryView.h"
#include "transfer/ui/TForm_iExport.h"
#include "transfer/ui/TForm_iImport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Looks up a descendant widget by object name and type. It returns null when no child of that name
// and type exists, so callers that dereference the result assume the form builds that control.
template<class T = QWidget> T *c(QWidget &w, const char *name)
{
    return w.findChild<T *>(QLatin1String(name));
}

// Clicks a named button through QTest with the left mouse button, so the form's own click handlers
// run as they would for a user.
void click(QWidget &w, const char *name)
{
    auto *b = c<QAbstractButton>(w, name);
    // On failure QVERIFY2 returns only from this helper, so the calling test records the failure
    // but goes on with its next steps.
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Decodes a stored image blob and reports its pixel size; a blob that cannot be decoded gives an
// empty size.
QSize thumbSize(const QVariant &blob)
{
    return QImage::fromData(blob.toByteArray()).size();
}

// A fixed instant that each import form reads through setClock, so the time-stamped library names
// and the day folder the tests expect are the same on every run.
const QDateTime kNow(QDate(2008, 6, 5), QTime(14, 21, 10));

} // namespace

// Each test builds its own fixture, so libraries, folders and host recordings start empty and
// nothing carries over between tests.
class TestTransferPictures : public QObject {
    Q_OBJECT

    struct Import {
        // Must stay above form: members are built in declaration order, and form's initializer
        // takes the host, list and catalogue from fx, so moving it below would hand the form an
        // unbuilt fixture.
        TransferFixture fx;
        TForm_iImport form { fx.host(), fx.list(QStringLiteral("iIMPORT")),
            fx.catalogue().KT_ILIB() };
        // The clock is set before the import is started, since the names a run produces are
        // stamped from it.
        Import()
        {
            form.setClock([] { return kNow; });
            form.SB_iImportClick();
        }
        // Lists the files through Add (the dialog returns them as given).
        void add(const QStringList &files)
        {
            fx.host().files.append(files);
            click(form, "SB_Add");
        }
        // Reads the first column of every grid row, top to bottom, giving the file names in the
        // order the form shows them.
        QStringList gridNames()
        {
            QStringList names;
            auto *grid = c<QTableWidget>(form, "DBGrid1");
            for (int r = 0; r < grid->rowCount(); ++r)
                names << grid->item(r, 0)->text();
            return names;
        }
    };

private slots:
    void addingKeepsOrderAndRefusesDuplicates()
    {
        Import im;
        QVERIFY(im.fx.isOpen());
        const QString src = im.fx.folder(QStringLiteral("src"));
        for (const char *n : { "X.jpg", "Y.jpg", "Z.jpg", "x.jpg" })
            QVERIFY(TransferFixture::writePicture(src + n, 40, 30, "JPG"));
        click(im.form, "SB_Next");
        im.add({ src + "X.jpg", src + "Y.jpg", src + "Z.jpg" });
        // The grid does not show files in the order they were added: X, Y, Z come back as Y, Z, X,
        // and this order is what the test pins.
        QCOMPARE(im.gridNames(), QStringList({ "Y.jpg", "Z.jpg", "X.jpg" }));
        // Y.jpg is refused with one warning, while x.jpg is accepted next to X.jpg, so the
        // duplicate check tells names apart by case.
        im.add({ src + "Y.jpg", src + "x.jpg" });
        QCOMPARE(im.fx.host().warnings,
            QStringList({ "File '" + src + "Y.jpg' already exists. File is skipped." }));
        QCOMPARE(im.gridNames(), QStringList({ "Y.jpg", "Z.jpg", "X.jpg", "x.jpg" }));
        // Row 1 holds Z.jpg; Remove deletes only the current row.
        c<QTableWidget>(im.form, "DBGrid1")->setCurrentCell(1, 0);
        click(im.form, "SB_Remove");
        QCOMPARE(im.gridNames(), QStringList({ "Y.jpg", "X.jpg", "x.jpg" }));
        click(im.form, "SB_Clear");
        QVERIFY(im.gridNames().isEmpty());
        // With the list empty, Next reports one error and the wizard stays on the file page, index
        // 1.
        click(im.form, "SB_Next");
        QCOMPARE(im.fx.host().errors, QStringList({ "You didn't add any file to import." }));
        QCOMPARE(c<QStackedWidget>(im.form, "PageControl1")->currentIndex(), 1);
    }

    void copyImportRecordsEveryReadablePicture()
    {
        Import im;
        const QString a = im.fx.folder(QStringLiteral("a"));
        const QString b = im.fx.folder(QStringLiteral("b"));
        // Two sources share one name in different folders; two more files carry picture extensions
        // without being readable pictures, one holding text and one empty.
        QVERIFY(TransferFixture::writePicture(a + "photo's 1.jpg", 400, 300, "JPG"));
        QVERIFY(TransferFixture::writePicture(b + "photo's 1.jpg", 200, 100, "JPG"));
        QVERIFY(TransferFixture::writeFile(a + "notes.jpg", "not a picture"));
        QVERIFY(TransferFixture::writeFile(a + "empty.png", {}));
        click(im.form, "SB_Next");
        im.add({ a + "notes.jpg", a + "photo's 1.jpg", b + "photo's 1.jpg", a + "empty.png" });
        QVERIFY(TransferFixture::runAndWait(im.form));

        const QStringList log = TransferFixture::logLines(im.form, "Memo1");
        // The log lists the successes first and the failures after them, in the order asserted
        // here, whatever order the files were added in.
        QCOMPARE(log.mid(0, 4),
            QStringList(
                { "IMPORTING 'photo's 1.jpg' ... DONE.", "IMPORTING 'photo's 1.jpg' ... DONE.",
                    "IMPORTING 'empty.png' ... FAILED: The file cannot be read as a picture.",
                    "IMPORTING 'notes.jpg' ... FAILED: The file cannot be read as a picture." }));
        QVERIFY(log.at(4).startsWith("Job done at "));

        const auto recs = im.fx.records(LibraryKind::Picture,
            { "ID", "File", "Name", "Size", "Ix", "Iy", "Descp", "Cat", "Status", "DRIVE",
                "DRIVETYPE", "Thumbnail", "Date" });
        // Only the two readable pictures get records.
        QCOMPARE(recs.size(), 2);
        const QString day = im.fx.host().pictures + "06_05_2008/";
        // Two files of one name in one second: the second takes the next free second.
        QCOMPARE(recs[0]["File"].toString(), day + "i20080605142110~photo's 1.jpg");
        QCOMPARE(recs[1]["File"].toString(), day + "i20080605142111~photo's 1.jpg");
        QCOMPARE(recs[0]["Name"].toString(), "i20080605142110~photo's 1.jpg");
        // The ID joins a stamp, a tilde and the stored name.
        QCOMPARE(recs[0]["ID"].toString(), "20080605142110~i20080605142110~photo's 1.jpg");
        QCOMPARE(recs[0]["Ix"].toInt(), 400);
        QCOMPARE(recs[1]["Iy"].toInt(), 100);
        QCOMPARE(recs[0]["Descp"].toString(), "User imported Image");
        // The category keeps its leading space.
        QCOMPARE(recs[0]["Cat"].toString(), " INBOX");
        QCOMPARE(recs[0]["Status"].toBool(), false);
        QVERIFY(!recs[0]["DRIVE"].toString().isEmpty());
        QVERIFY(recs[0]["DRIVETYPE"].toInt() > 0);
        // The 400 x 300 source gets an 83 x 62 thumbnail.
        QCOMPARE(thumbSize(recs[0]["Thumbnail"]), QSize(83, 62));
        QCOMPARE(recs[0]["Date"].toDate(), QFileInfo(a + "photo's 1.jpg").lastModified().date());
        // A copy import leaves the source in place and puts exactly the two good pictures into the
        // day folder.
        QVERIFY(QFile::exists(a + "photo's 1.jpg"));
        QCOMPARE(QDir(day).entryList(QDir::Files).size(), 2);
        // The host is told of a change once for the whole run, with false.
        QCOMPARE(im.fx.host().changed, QList<bool>({ false }));
    }

    // Names the file system allows but a text form cannot hold, names at the
    // length limit, and a library folder that cannot be written: each file
    // gets its line, only the good ones get records.
    void awkwardNamesAndAnUnwritableFolder()
    {
        Import im;
        const QString src = im.fx.folder(QStringLiteral("src"));
        // "café.png" in Latin-1: not valid UTF-8.
        const QByteArray latin1 = QFile::encodeName(src) + "caf\xe9.png";
        {
            QFile raw;
            // POSIX open takes the raw bytes, so a name that is not valid UTF-8 can be created; a
            // QString path would be re-encoded and could not carry the lone byte.
            const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT, 0644);
            QVERIFY(fd >= 0 && raw.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
            QImage(8, 8, QImage::Format_RGB32).save(&raw, "PNG");
        }
        // Listings leave such a name out; a chooser that shows it hands it
        // over decoded, with the bad byte replaced.
        const QString undecodable = QFile::decodeName(latin1);
        // 246 letters plus ".png" make a 250-byte name. The stamp prefix the library adds (an "i",
        // fourteen digits and a tilde, 16 bytes) would bring it to 266, so the stored name must be
        // cut to stay within the 255-byte limit checked below.
        const QString longName = QString(246, QLatin1Char('n')) + QStringLiteral(".png");
        QVERIFY(TransferFixture::writePicture(src + longName, 16, 12, "PNG"));
        click(im.form, "SB_Next");
        im.add({ undecodable, src + longName });
        QVERIFY(TransferFixture::runAndWait(im.form));
        QStringList log = TransferFixture::logLines(im.form, "Memo1");
        // One line per file plus the closing "Job done" line. Which file fails is left open; the
        // test asserts only that one succeeds and one fails.
        QCOMPARE(log.size(), 3);
        QVERIFY2(log.filter("DONE.").size() == 1, qPrintable(log.join('\n')));
        QVERIFY2(log.filter("FAILED").size() == 1, qPrintable(log.join('\n')));
        auto recs = im.fx.records(LibraryKind::Picture, { "File" });
        QCOMPARE(recs.size(), 1);
        const QString kept = recs[0]["File"].toString();
        QVERIFY(QFile::exists(kept));
        QVERIFY(QFile::encodeName(QFileInfo(kept).fileName()).size() <= 255);
        // access takes the raw bytes, because the decoded name no longer names the source on disk.
        QCOMPARE(::access(latin1.constData(), F_OK), 0); // the source stays

        // The picture folder lies under a plain file: nothing can be made there.
        Import blocked;
        QVERIFY(TransferFixture::writeFile(blocked.fx.host().pictures + "plain", "x"));
        // With the picture folder placed inside a plain file, creating any directory below it
        // fails.
        blocked.fx.host().pictures += QStringLiteral("plain/");
        const QString src2 = blocked.fx.folder(QStringLiteral("src"));
        QVERIFY(TransferFixture::writePicture(src2 + "one.png", 16, 12, "PNG"));
        QVERIFY(TransferFixture::writePicture(src2 + "two.png", 16, 12, "PNG"));
        click(blocked.form, "SB_Next");
        blocked.add({ src2 + "one.png", src2 + "two.png" });
        QVERIFY(TransferFixture::runAndWait(blocked.form));
        // The day folder cannot be made: the run stops at once and says so.
        QCOMPARE(blocked.fx.host().errors,
            QStringList({ blocked.fx.host().message(QStringLiteral("MSG0049")) }));
        // Neither file is recorded and the sources stay, because the run stops before any file is
        // handled.
        QCOMPARE(blocked.fx.count(LibraryKind::Picture), 0);
        QVERIFY(QFile::exists(src2 + "one.png"));
    }

    // A long list is listed, recorded and logged whole.
    void fiveThousandFiles()
    {
        // 5000 files check that the grid, the run and the log handle a long list without dropping
        // entries.
        constexpr int kMany = 5000;
        Import im;
        const QString src = im.fx.folder(QStringLiteral("many"));
        QImage tiny(4, 4, QImage::Format_RGB32);
        tiny.fill(Qt::darkCyan);
        QStringList files;
        for (int i = 0; i < kMany; ++i) {
            // Names are zero-padded to four digits, p0000 to p4999.
            files << src + QStringLiteral("p%1.png").arg(i, 4, 10, QLatin1Char('0'));
            QVERIFY(tiny.save(files.last(), "PNG"));
        }
        // Record-only avoids copying 5000 files; the run still gets a ten-minute timeout below.
        click(im.form, "RB_iRecord");
        click(im.form, "SB_Next");
        QCOMPARE(c<QStackedWidget>(im.form, "PageControl1")->currentIndex(), 1);
        im.add(files);
        QCOMPARE(im.gridNames().size(), kMany);
        QVERIFY(TransferFixture::runAndWait(im.form, 600000));
        const QStringList log = TransferFixture::logLines(im.form, "Memo1");
        QCOMPARE(log.filter("DONE.").size(), kMany);
        // The first log line is p0001, not p0000: like the grid, the log does not keep the list
        // order.
        QCOMPARE(log.first(), "IMPORTING 'p0001.png' ... DONE.");
        QCOMPARE(im.fx.count(LibraryKind::Picture), kMany);
    }

    void convertResizesAndChangesType()
    {
        Import im;
        const QString src = im.fx.folder(QStringLiteral("src"));
        QVERIFY(TransferFixture::writePicture(src + "photo.png", 3000, 2000, "PNG"));
        // Convert mode with the type box ticked and JPG chosen: the 3000 x 2000 PNG must come out
        // as a 640 x 480 JPEG whose stored name takes the new extension in upper case.
        click(im.form, "RB_iConvert");
        c<QCheckBox>(im.form, "CB_iConvert")->setChecked(true);
        c<QComboBox>(im.form, "LCBox_Type")->setCurrentText("JPG");
        click(im.form, "SB_Next");
        im.add({ src + "photo.png" });
        QVERIFY(TransferFixture::runAndWait(im.form));
        QCOMPARE(TransferFixture::logLines(im.form, "Memo1").first(),
            "IMPORTING and CONVERTING 'photo.png' ... DONE.");
        const auto recs = im.fx.records(LibraryKind::Picture, { "File", "Ix", "Iy", "Size" });
        QCOMPARE(recs.size(), 1);
        const QString file = recs[0]["File"].toString();
        QVERIFY2(file.endsWith("~photo.JPG"), qPrintable(file));
        QImageReader reader(file);
        // QImageReader names the format from the file's contents, so this checks that the bytes
        // are JPEG, not just the extension.
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(640, 480));
        QCOMPARE(recs[0]["Ix"].toInt(), 640);
        QCOMPARE(recs[0]["Iy"].toInt(), 480);
        // The size of the library file, not of the source.
        QCOMPARE(recs[0]["Size"].toString(), TextForms::sizeText(QFileInfo(file).size()));
        QVERIFY(QFileInfo(file).size() < QFileInfo(src + "photo.png").size());
    }

    void convertWithNoBoxTickedReencodesUnderItsName()
    {
        Import im;
        const QString src = im.fx.folder(QStringLiteral("src"));
        QVERIFY(TransferFixture::writePicture(src + "pic.bmp", 50, 40, "BMP"));
        click(im.form, "RB_iConvert");
        // Resize is unticked and the type box is left as the form sets it, so the picture keeps
        // its 50-pixel width, its name and its BMP encoding.
        c<QCheckBox>(im.form, "CB_iResize")->setChecked(false);
        click(im.form, "SB_Next");
        im.add({ src + "pic.bmp" });
        QVERIFY(TransferFixture::runAndWait(im.form));
        const auto recs = im.fx.records(LibraryKind::Picture, { "File", "Ix" });
        QVERIFY(recs[0]["File"].toString().endsWith("~pic.bmp"));
        QCOMPARE(recs[0]["Ix"].toInt(), 50);
        QCOMPARE(QImageReader(recs[0]["File"].toString()).format(), QByteArray("bmp"));
    }

    void recordOnlyLeavesTheFile()
    {
        Import im;
        const QString src = im.fx.folder(QStringLiteral("src"));
        QVERIFY(TransferFixture::writePicture(src + "here.png", 64, 48, "PNG"));
        click(im.form, "RB_iRecord");
        click(im.form, "SB_Next");
        im.add({ src + "here.png" });
        QFile::remove(src + "gone.png");
        QVERIFY(TransferFixture::runAndWait(im.form));
        const auto recs = im.fx.records(LibraryKind::Picture, { "File", "Ix", "Name" });
        QCOMPARE(recs.size(), 1);
        // Record-only stores the source path itself and the bare file name, and no day folder is
        // created.
        QCOMPARE(recs[0]["File"].toString(), src + "here.png");
        QCOMPARE(recs[0]["Name"].toString(), "here.png");
        QVERIFY(!QDir(im.fx.host().pictures + "06_05_2008").exists());
    }

    void sizeFieldsAreCheckedOnNext()
    {
        Import im;
        click(im.form, "RB_iConvert");
        // Empty, fractional, non-numeric and zero widths each raise exactly one error and keep the
        // wizard on the first page. errors is cleared on each pass so the count belongs to that
        // value alone.
        for (const char *bad : { "", "6.5", "abc", "0" }) {
            c<QLineEdit>(im.form, "LMEdit_X")->setText(bad);
            im.fx.host().errors.clear();
            click(im.form, "SB_Next");
            QCOMPARE(im.fx.host().errors.size(), 1);
            QCOMPARE(c<QStackedWidget>(im.form, "PageControl1")->currentIndex(), 0);
        }
        // A positive whole number passes, and Next moves on.
        c<QLineEdit>(im.form, "LMEdit_X")->setText("320");
        click(im.form, "SB_Next");
        QCOMPARE(c<QStackedWidget>(im.form, "PageControl1")->currentIndex(), 1);
    }

    void cancelKeepsTheRecordsMade()
    {
        Import im;
        const QString src = im.fx.folder(QStringLiteral("src"));
        QStringList files;
        // Sixty 1200 x 900 pictures give the run enough work for the cancel below to land before
        // it ends.
        for (int i = 0; i < 60; ++i) {
            files << src + QStringLiteral("p%1.png").arg(i);
            QVERIFY(TransferFixture::writePicture(files.last(), 1200, 900, "PNG"));
        }
        click(im.form, "SB_Next");
        im.add(files);
        // The spy is attached before Next starts the run, so a finish signal sent early is still
        // caught.
        QSignalSpy done(&im.form, &WizardForm::runFinished);
        click(im.form, "SB_Next");
        // Exit stays disabled while the run is in progress.
        QVERIFY(!c<QPushButton>(im.form, "SB_Exit")->isEnabled());
        click(im.form, "SB_Cancel");
        // Checking count first covers a run that finished before wait was entered; otherwise the
        // test waits up to two minutes.
        QVERIFY(done.count() > 0 || done.wait(120000));
        const QStringList log = TransferFixture::logLines(im.form, "Memo1");
        const int made = int(log.filter("DONE.").size());
        QVERIFY2(made < 60, qPrintable(QString::number(made)));
        // Cancelling keeps the records already made: their number matches the DONE lines exactly.
        QCOMPARE(im.fx.count(LibraryKind::Picture), made);
        QVERIFY(log.last().startsWith("Job done at "));
        QVERIFY(c<QPushButton>(im.form, "SB_Exit")->isEnabled());
        click(im.form, "SB_Exit");
        // After Exit, the iIMPORT list holds no rows.
        Cursor &list = im.fx.list("iIMPORT");
        QVERIFY(list.open());
        QCOMPARE(list.recordCount(), 0);
    }

    void exportConvertsResizesAndNeverReplaces()
    {
        TransferFixture fx;
        Cursor &page = fx.catalogue().KT_ILIB();
        LibraryView view(LibraryKind::Picture, page);
        view.showCategory(" INBOX");
        QVERIFY(view.refresh());
        TForm_iExport form(fx.host(), fx.list("iEXPORT"), fx.catalogue().KT());
        // With nothing selected in the view, fillAndShow refuses and reports one error.
        QVERIFY(!form.fillAndShow(view));
        QCOMPARE(fx.host().errors, QStringList({ "Please select item(s) to export!" }));

        const QString src = fx.folder("src");
        const QString out = fx.folder("out");
        QVERIFY(TransferFixture::writePicture(src + "wide.jpg", 1600, 1200, "JPG"));
        QVERIFY(TransferFixture::writePicture(src + "tall.jpg", 1200, 1600, "JPG"));
        QVERIFY(TransferFixture::writeFile(src + "broken.jpg", "garbage"));
        // A file already at the converted target name must survive the export unchanged.
        QVERIFY(TransferFixture::writeFile(out + "tall.PNG", "keep me"));
        for (const char *n : { "wide.jpg", "tall.jpg", "broken.jpg" })
            fx.addItem(LibraryKind::Picture, " INBOX", { { "File", src + n }, { "Status", true } });
        QVERIFY(view.refresh());
        fx.host().folders << out;
        // fillAndShow succeeds once items with Status set exist, and afterwards the view counts
        // none as selected.
        QVERIFY(form.fillAndShow(view));
        QCOMPARE(view.selectedCount(), 0);
        // The folder chooser answers from host().folders, so the destination becomes out.
        click(form, "SB_ChangeFolder");
        QCOMPARE(c<QLabel>(form, "Label_Destination")->text(), out);
        click(form, "SB_Next");
        // Resize stays disabled until Convert is ticked.
        QVERIFY(!c<QCheckBox>(form, "CB_iResize")->isEnabled());
        click(form, "CB_Convert");
        click(form, "CB_iResize");
        click(form, "CB_iWidth");
        // Limiting by width disables the height field.
        QVERIFY(!c<QLineEdit>(form, "LMEdit_Y")->isEnabled());
        click(form, "CB_iConvert");
        c<QComboBox>(form, "LCBox_Type")->setCurrentText("PNG");
        QVERIFY(TransferFixture::runAndWait(form));
        const QStringList log = TransferFixture::logLines(form, "suiMemo1");
        // wide.jpg (1600 x 1200), limited to width 640, scales by 0.4 to 640 x 480. The target
        // tall.PNG already exists and is not replaced, and broken.jpg cannot be decoded.
        QCOMPARE(log.mid(0, 3),
            QStringList({ "EXORTING and CONVERTING 'wide.jpg' ... DONE.",
                "EXORTING and CONVERTING 'tall.jpg' ... FAILED: Cannot copy file. File already "
                "exists?",
                "EXORTING and CONVERTING 'broken.jpg' ... FAILED: The file cannot be read as a "
                "picture." }));
        QCOMPARE(QImageReader(out + "wide.PNG").size(), QSize(640, 480));
        QFile kept(out + "tall.PNG");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));

        // Back, restrict the height instead, keep the type: tall.jpg 360 x 480.
        QFile::remove(out + "wide.PNG");
        // Back returns to the options page. Switching from width to height and unticking Convert
        // keeps the source type and names.
        click(form, "SB_Back");
        click(form, "CB_iWidth");
        click(form, "CB_iHeight");
        click(form, "CB_iConvert");
        QVERIFY(TransferFixture::runAndWait(form));
        // tall.jpg (1200 x 1600), limited to height 480, scales by 0.3 to 360 x 480; wide.jpg
        // scales by 0.4 to the same 640 x 480 as before.
        QCOMPARE(QImageReader(out + "tall.jpg").size(), QSize(360, 480));
        QCOMPARE(QImageReader(out + "wide.jpg").size(), QSize(640, 480));
    }

    void wizardsFitTheScreen()
    {
        TransferFixture fx;
        TForm_iImport im(fx.host(), fx.list("iIMPORT"), fx.catalogue().KT_ILIB());
        TForm_iExport ex(fx.host(), fx.list("iEXPORT"), fx.catalogue().KT());
        for (QWidget *w : std::initializer_list<QWidget *> { &im, &ex }) {
            // Only the minimum size hint is checked, against a fixed bound; a failure prints the
            // hint that was too big.
            const QSize hint = w->minimumSizeHint();
            QVERIFY2(hint.width() <= 1024 && hint.height() <= 742,
                qPrintable(QStringLiteral("%1x%2").arg(hint.width()).arg(hint.height())));
        }
    }
};

// QTEST_MAIN supplies main, which creates the application object and runs each private slot as a
// test.
QTEST_MAIN(TestTransferPictures)
#include "tst_transfer_pictures.moc"
