/*
 * Unit tests of the picture code without the main window: ExifDisplay texts, PictureLoader results
 * and error keys, PictureEdits, MagicWand, UndoStack, the colour and effect filters, and
 * PictureSaver. Every file is made with the picturefiles helpers in one QTemporaryDir that lives
 * as long as the test object, so file names differ between tests. Data-driven tests make their
 * files in the _data function, which QTest runs before the rows of the test itself.
 */
#include "PictureFiles.h"
#include "pictures/ColourFilters.h"
#include "pictures/EffectFilters.h"
#include "pictures/ExifDisplay.h"
#include "pictures/MagicWand.h"
#include "pictures/PictureEdits.h"
#include "pictures/PictureLoader.h"
#include "pictures/PictureSaver.h"
#include "pictures/UndoStack.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <exiv2/exiv2.hpp>

using namespace picturefiles;

// Lets std::shared_ptr<PictureFilter> be a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(std::shared_ptr<PictureFilter>)

class TestPicturesLogic : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    void aPictureWithoutExifShowsNAEverywhere()
    {
        QVERIFY(save(quarters(40, 30), path("plain.png")));
        const QHash<QString, QString> texts = ExifDisplay::texts(path("plain.png"));
        // A PNG written by Qt carries no EXIF, so all 25 rows fall back to NA.
        QCOMPARE(texts.size(), 25);
        QCOMPARE(ExifDisplay::rows().size(), 25);
        for (const ExifDisplay::Row &r : ExifDisplay::rows())
            QCOMPARE(texts.value(QLatin1String(r.label)), QString("NA"));
        // A file exiv2 cannot read at all reads the same.
        QVERIFY(textFile(path("nothing.jpg"), "no picture here"));
        QCOMPARE(ExifDisplay::texts(path("nothing.jpg")).value("L_Make"), QString("NA"));
    }

    void knownExifShowsItsTexts()
    {
        const QString file = path("exif.jpg");
        QVERIFY(save(quarters(40, 30), file));
        writeExif(file, [](Exiv2::ExifData &d) {
            d["Exif.Image.Make"] = "Acme";
            d["Exif.Image.Model"] = "Box 1";
            d["Exif.Image.Orientation"] = uint16_t(6);
            d["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
            d["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
            d["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
            d["Exif.Photo.ExposureProgram"] = uint16_t(3);
            Exiv2::UShortValue iso;
            // Two values are read into one tag; the label joins them with a dash, as 100-0.
            iso.read("100 0");
            d["Exif.Photo.ISOSpeedRatings"] = iso;
            // A zero shutter speed shows NA, and so does the empty sound file name below.
            d["Exif.Photo.ShutterSpeedValue"] = Exiv2::Rational(0, 1);
            d["Exif.Photo.MeteringMode"] = uint16_t(5);
            d["Exif.Photo.LightSource"] = uint16_t(17);
            d["Exif.Photo.Flash"] = uint16_t(7);
            d["Exif.Photo.FocalLength"] = Exiv2::URational(55, 2);
            d["Exif.Photo.RelatedSoundFile"] = "";
            d["Exif.Photo.PixelXDimension"] = uint32_t(40);
            Exiv2::DataValue version(Exiv2::undefined);
            version.read("48 50 51 48");
            d["Exif.Photo.ExifVersion"] = version;
        });
        const QHash<QString, QString> t = ExifDisplay::texts(file);
        // Rationals reach the labels as decimals: 1/250 shows as 0.00400, 28/10 as 2.8 and 55/2 as
        // 27.5.
        const QList<QPair<const char *, const char *>> expected { { "L_Make", "Acme" },
            { "L_Model", "Box 1" }, { "L_Orientation", "Right side top" },
            { "L_XResolution", "72" }, { "L_ExposureTime", "0.00400" }, { "L_FNumber", "2.8" },
            { "L_ExpProg", "Aperture Priority" }, { "L_ISOSpeed", "100-0" },
            { "L_ShutterSpeed", "NA" }, { "L_MeteringMode", "Multi-segment" },
            { "L_LightSource", "Standard Ligh A" }, { "L_Flash", "Yes with SRL" },
            { "L_FocalLength", "27.5" }, { "L_SoundFile", "NA" }, { "L_ExifWidth", "40" },
            { "L_ExifVersion", "0230" }, { "L_ImageDescription", "" } };
        // QVERIFY2 names the label and the text it got whenever a row differs.
        for (const auto &[label, text] : expected)
            QVERIFY2(t.value(label) == QLatin1String(text),
                qPrintable(QString("%1: %2").arg(label, t.value(label))));
    }

    void shutterAndAbsurdValues()
    {
        const QString file = path("odd.jpg");
        QVERIFY(save(quarters(40, 30), file));
        writeExif(file, [](Exiv2::ExifData &d) {
            d["Exif.Photo.ShutterSpeedValue"] = Exiv2::Rational(7, 1);
            d["Exif.Photo.FNumber"] = Exiv2::URational(5, 0);
            d["Exif.Image.Orientation"] = uint16_t(99);
            d["Exif.Photo.Flash"] = uint16_t(16);
            d["Exif.Photo.RelatedSoundFile"] = "DSC0001.WAV";
            d["Exif.Photo.SubjectDistance"] = Exiv2::URational(1, 3);
        });
        QHash<QString, QString> t = ExifDisplay::texts(file);
        // ShutterSpeedValue 7 gives 1/128, one over 2 to the 7th; FNumber 5/0, with a zero
        // denominator, gives NA.
        QCOMPARE(t.value("L_ShutterSpeed"), QString("1/128"));
        QCOMPARE(t.value("L_FNumber"), QString("NA"));
        QCOMPARE(t.value("L_SoundFile"), QString("DSC0001.WAV"));
        // One third is shown with 15 significant digits.
        QCOMPARE(t.value("L_SubjectDistance"), QString("0.333333333333333"));
        // Codes outside their tables leave the label as it was.
        QVERIFY(!t.contains("L_Orientation"));
        QVERIFY(!t.contains("L_Flash"));
        // writeExif reads the file's EXIF first, so only the shutter speed changes here and the
        // other entries stay.
        writeExif(file, [](Exiv2::ExifData &d) {
            d["Exif.Photo.ShutterSpeedValue"] = Exiv2::Rational(5000, 1);
        });
        // A shutter value of 5000 is not turned into a fraction and shows NA.
        QCOMPARE(ExifDisplay::texts(file).value("L_ShutterSpeed"), QString("NA"));
    }

    void badFilesEndInAMessage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        // The files are made here rather than in the test; gone.jpg is never made, so that row
        // loads a missing file.
        QVERIFY(truncatedJpeg(path("cut.jpg")));
        QVERIFY(pngWithBadCrc(path("crc.png")));
        QVERIFY(textFile(path("empty.jpg"), {}));
        // bomb.png is an 8 by 8 PNG whose header claims 30000 by 30000 with a correct CRC, so only
        // the size is wrong.
        QVERIFY(pngClaiming(path("bomb.png"), 30000, 30000));
        QVERIFY(textFile(path("letter.jpg"), "Dear reader, this is not a picture.\n"));
        QTest::newRow("truncated JPEG") << "cut.jpg"
                                        << "MSG0704";
        QTest::newRow("PNG with a wrong CRC") << "crc.png"
                                              << "MSG0704";
        QTest::newRow("0-byte file") << "empty.jpg"
                                     << "MSG0702";
        QTest::newRow("30000 x 30000 PNG") << "bomb.png"
                                           << "MSG0703";
        QTest::newRow("text named .jpg") << "letter.jpg"
                                         << "MSG0702";
        QTest::newRow("missing") << "gone.jpg"
                                 << "MSG0701";
    }
    void badFilesEndInAMessage()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        // The loader must leave each file as it was; for the missing file both reads give an empty
        // array.
        const QByteArray before = readAll(m_dir.filePath(name));
        const PictureLoader::Result r = PictureLoader::load(m_dir.filePath(name));
        QCOMPARE(r.errorKey, key);
        QVERIFY(r.image.isNull());
        QCOMPARE(readAll(m_dir.filePath(name)), before);
    }

    void reducedLoadKeepsTheFullSize()
    {
        QVERIFY(save(quarters(1600, 1200), path("big.jpg")));
        // The size argument bounds the loaded image while fullSize still reports the file's own
        // size; loading without it gives the whole picture.
        const PictureLoader::Result r = PictureLoader::load(path("big.jpg"), QSize(400, 400));
        QVERIFY(r.ok());
        QCOMPARE(r.fullSize, QSize(1600, 1200));
        QVERIFY(r.image.width() <= 400 && r.image.height() <= 400);
        QCOMPARE(PictureLoader::load(path("big.jpg")).image.size(), QSize(1600, 1200));
    }

    void editsMovePixelsAsExpected()
    {
        // quarters(20, 10) puts red at x 0 to 9 and y 0 to 4, green to its right, blue below it
        // and white at the bottom right.
        const QImage q = quarters(20, 10);
        auto at = [](const QImage &i, int x, int y) { return QColor(i.pixel(x, y)); };
        const QImage h = PictureEdits::mirrored(q, true);
        QCOMPARE(at(h, 0, 0), QColor(Qt::green));
        const QImage v = PictureEdits::mirrored(q, false);
        QCOMPARE(at(v, 0, 0), QColor(Qt::blue));
        // Positive turns are counter-clockwise: the top right corner comes to the top left.
        const QImage left = PictureEdits::rotated(q, 90);
        QCOMPARE(left.size(), QSize(10, 20));
        QCOMPARE(at(left, 0, 0), QColor(Qt::green));
        QCOMPARE(at(left, 9, 19), QColor(Qt::blue));
        const QImage right = PictureEdits::rotated(q, -90);
        QCOMPARE(at(right, 0, 0), QColor(Qt::blue));
        // A free turn holds the whole picture on a larger canvas.
        const QImage free = PictureEdits::rotated(quarters(100, 100), 45);
        // A 100 by 100 picture turned by 45 degrees needs a side of about 100 times the square
        // root of 2, 141.4, so 142 within 2 pixels; corners outside the picture are black.
        QVERIFY(qAbs(free.width() - 142) <= 2 && qAbs(free.height() - 142) <= 2);
        QCOMPARE(at(free, 0, 0), QColor(Qt::black));
        // Straight above the middle lies what was towards the top right corner.
        QCOMPARE(at(free, free.width() / 2, free.height() / 4), QColor(Qt::green));
        QPainterPath sel;
        sel.addRect(QRectF(-5, -5, 15, 10)); // cut at the picture's border
        // The rectangle spans x -5 to 10 and y -5 to 5; cut to the picture it leaves 10 by 5,
        // whose last pixel (9, 4) is still in the red quarter.
        const QImage c = PictureEdits::cropped(q, sel);
        QCOMPARE(c.size(), QSize(10, 5));
        QCOMPARE(at(c, 9, 4), QColor(Qt::red));
        // An empty selection crops to a null image.
        QVERIFY(PictureEdits::cropped(q, QPainterPath()).isNull());
    }

    void magicWandSelectsTheConnectedColour()
    {
        QImage image = quarters(40, 40);
        image.setPixel(5, 5, qRgb(250, 5, 5)); // within tolerance of red
        const QPainterPath red = MagicWand::select(image, QPoint(3, 3), 10);
        // The red quarter of a 40 by 40 picture is 20 by 20 at the origin; pixel (5, 5) differs
        // from red by 5 in each channel and is taken in at tolerance 10.
        QCOMPARE(red.boundingRect().toRect(), QRect(0, 0, 20, 20));
        QVERIFY(red.contains(QPointF(5.5, 5.5)));
        QVERIFY(MagicWand::select(image, QPoint(3, 3), 0).contains(QPointF(2.5, 2.5)));
        // At tolerance 0 that one pixel is left out, so the path has a hole around (5.5, 5.5)
        // while (2.5, 2.5) stays inside.
        QVERIFY(!MagicWand::select(image, QPoint(3, 3), 0).contains(QPointF(5.5, 5.5)));
    }

    void undoKeepsTheNewestStepsWithinItsBudget()
    {
        // The budget holds three 100 by 100 RGB32 images at 4 bytes a pixel, 120000 bytes; of five
        // pushes the three newest stay, and pop gives the last one, red 4.
        UndoStack undo(3 * 100 * 100 * 4);
        for (int i = 0; i < 5; ++i) {
            QImage step(100, 100, QImage::Format_RGB32);
            step.fill(qRgb(i, 0, 0));
            undo.push(step);
        }
        QCOMPARE(undo.count(), 3);
        QCOMPARE(qRed(undo.pop().pixel(0, 0)), 4);
    }

    void filtersChangeThePicture_data()
    {
        QTest::addColumn<std::shared_ptr<PictureFilter>>("filter");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<QColor>("expected");
        auto rgb = std::make_shared<RgbFilter>();
        // At a red pixel, red 255 - 55 gives 200 and blue 0 + 10 gives 10.
        rgb->red = -55, rgb->blue = 10;
        QTest::newRow("rgb") << std::shared_ptr<PictureFilter>(rgb) << QPoint(1, 1)
                             << QColor(200, 0, 10);
        auto contrast = std::make_shared<ContrastFilter>();
        contrast->brightness = -100;
        QTest::newRow("brightness")
            << std::shared_ptr<PictureFilter>(contrast) << QPoint(30, 30) << QColor(0, 0, 0);
        auto hue = std::make_shared<HueFilter>();
        // Turning red's hue of 0 by 120 degrees gives pure green.
        hue->hue = 120;
        QTest::newRow("hsv hue") << std::shared_ptr<PictureFilter>(hue) << QPoint(1, 1)
                                 << QColor(0, 255, 0);
        auto user = std::make_shared<UserFilter>();
        QTest::newRow("user identity")
            << std::shared_ptr<PictureFilter>(user) << QPoint(19, 19) << QColor(255, 0, 0);
        auto dilate = std::make_shared<MorphFilter>();
        dilate->radius = 2;
        // Within a radius of 2, (19, 19) reaches the white quarter that starts at (20, 20), and
        // white is the colour expected after dilating.
        QTest::newRow("dilate") << std::shared_ptr<PictureFilter>(dilate) << QPoint(19, 19)
                                << QColor(255, 255, 255);
        auto low = std::make_shared<FrequencyFilter>();
        low->radius = 4;
        // (2, 2) sits in the red corner, which the low pass is expected to leave red.
        QTest::newRow("low pass") << std::shared_ptr<PictureFilter>(low) << QPoint(2, 2)
                                  << QColor(255, 0, 0);
        auto lens = std::make_shared<LensFilter>();
        // A corner pixel in the blue quarter keeps its colour under the default lens.
        QTest::newRow("lens edge")
            << std::shared_ptr<PictureFilter>(lens) << QPoint(0, 39) << QColor(0, 0, 255);
    }
    void filtersChangeThePicture()
    {
        QFETCH(std::shared_ptr<PictureFilter>, filter);
        QFETCH(QPoint, probe);
        QFETCH(QColor, expected);
        const QImage in = quarters(40, 40);
        QList<int> progress;
        const std::atomic_bool keep { false };
        // keep is false, so the filter runs to the end and reports progress, whose last value must
        // be 100.
        const QImage out = filter->apply(
            in, [&](int p) { progress << p; }, keep);
        QCOMPARE(out.size(), in.size());
        QCOMPARE(QColor(out.pixel(probe)), expected);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), 100);
        const std::atomic_bool stop { true };
        // With the stop flag already set, the filter returns a null image; an empty progress
        // callback is passed here.
        QVERIFY(filter->apply(in, {}, stop).isNull());
    }

    void equalizeSpreadsTheRange()
    {
        QImage grey(10, 10, QImage::Format_RGB32);
        grey.fill(qRgb(100, 100, 100));
        for (int x = 0; x < 10; ++x)
            grey.setPixel(x, 0, qRgb(110, 110, 110));
        const std::atomic_bool keep { false };
        // Ninety pixels at 100 and ten at 110: the lighter top row is spread to 255 and the rest
        // to 0.
        const QImage out = EqualizeFilter().apply(grey, {}, keep);
        QCOMPARE(qRed(out.pixel(0, 0)), 255);
        QCOMPARE(qRed(out.pixel(5, 5)), 0);
    }

    void savingKeepsExifAndUpdatesSizeAndOrientation()
    {
        const QString file = path("keep.jpg");
        QVERIFY(save(quarters(60, 40), file));
        writeExif(file, [](Exiv2::ExifData &d) {
            d["Exif.Image.Make"] = "Acme";
            d["Exif.Image.Orientation"] = uint16_t(1);
            d["Exif.Photo.PixelXDimension"] = uint32_t(60);
            d["Exif.Photo.DateTimeOriginal"] = "2024:01:02 03:04:05";
        });
        // Turning the 60 by 40 picture by 90 gives 40 by 60; the saver must write these into
        // PixelXDimension and PixelYDimension, keep Orientation at 1 and keep Make and
        // DateTimeOriginal.
        const QImage turned = PictureEdits::rotated(PictureLoader::load(file).image, 90);
        const PictureSaver::Result r = PictureSaver::save(turned, file);
        QVERIFY(r.ok());
        // bytes must equal the size of the file as written.
        QCOMPARE(r.bytes, QFileInfo(file).size());
        QCOMPARE(QImage(file).size(), QSize(40, 60));
        QCOMPARE(exifText(file, "Exif.Image.Make"), QString("Acme"));
        QCOMPARE(exifText(file, "Exif.Photo.DateTimeOriginal"), QString("2024:01:02 03:04:05"));
        QCOMPARE(exifText(file, "Exif.Photo.PixelXDimension"), QString("40"));
        QCOMPARE(exifText(file, "Exif.Photo.PixelYDimension"), QString("60"));
        QCOMPARE(exifText(file, "Exif.Image.Orientation"), QString("1"));
        // No temporary file is left beside it.
        QCOMPARE(
            QDir(m_dir.path()).entryList({ ".keep.jpg*" }, QDir::Hidden | QDir::Files).size(), 0);
    }

    void aFailingSaveLeavesTheOriginal()
    {
        const QString file = path("locked.png");
        QVERIFY(save(quarters(30, 30), file));
        const QByteArray before = readAll(file);
        // Read-only permissions make the save fail with MSG0706 while the file keeps its bytes;
        // write permission is given back afterwards.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup);
        PictureSaver::Result r = PictureSaver::save(quarters(10, 10), file);
        QCOMPARE(r.errorKey, QString("MSG0706"));
        QCOMPARE(readAll(file), before);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        // A folder that is gone: nothing is written anywhere.
        r = PictureSaver::save(quarters(10, 10), path("nofolder/x.png"));
        QCOMPARE(r.errorKey, QString("MSG0705"));
        // A kind we cannot write.
        QVERIFY(textFile(path("drawing.svg"), "<svg xmlns='http://www.w3.org/2000/svg'/>"));
        const QByteArray svg = readAll(path("drawing.svg"));
        QCOMPARE(
            PictureSaver::save(quarters(10, 10), path("drawing.svg")).errorKey, QString("MSG0707"));
        QCOMPARE(readAll(path("drawing.svg")), svg);
    }

    // Kinds Qt cannot write (GIF) or read (PCX) are shown, edited and saved
    // in their own format all the same.
    void gifAndPcxAreSavedInTheirOwnFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("gif") << "edit.gif" << QByteArray("GIF8");
        // The second column holds the bytes the saved file must start with.
        QTest::newRow("pcx") << "edit.pcx" << QByteArray("\x0a");
    }

    void gifAndPcxAreSavedInTheirOwnFormat()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        const QString file = m_dir.filePath(name);
        // The saved file must begin with the magic bytes of the kind named by its suffix.
        QVERIFY(PictureSaver::save(quarters(40, 20), file).ok());
        QVERIFY(readAll(file).startsWith(magic));
        PictureLoader::Result shown = PictureLoader::load(file, {});
        QVERIFY2(shown.errorKey.isEmpty(), qPrintable(shown.errorKey));
        QCOMPARE(shown.fullSize, QSize(40, 20));
        QCOMPARE(shown.image.pixelColor(2, 2), QColor(Qt::red));
        // Mirrored and saved over itself.
        QVERIFY(PictureSaver::save(shown.image.mirrored(true, false), file).ok());
        shown = PictureLoader::load(file, {});
        QCOMPARE(shown.image.pixelColor(2, 2), QColor(Qt::green));
        // After a horizontal mirror, (2, 2) falls in the green quarter and (2, 17), at the bottom
        // left, in the white one.
        QCOMPARE(shown.image.pixelColor(2, 17), QColor(Qt::white));
        // A reduced view of a large one keeps its full size.
        QVERIFY(PictureSaver::save(quarters(400, 300), file).ok());
        shown = PictureLoader::load(file, QSize(100, 100));
        QCOMPARE(shown.fullSize, QSize(400, 300));
        // 400 by 300 fitted into 100 by 100 keeps its shape: both sides divided by 4 give 100 by
        // 75.
        QCOMPARE(shown.image.size(), QSize(100, 75));
    }
};

// QTEST_MAIN provides main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TestPicturesLogic)
#include "tst_pictures_logic.moc"
