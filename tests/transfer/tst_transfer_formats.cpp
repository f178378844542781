// The picture writers, read back by ImageMagick or field by field, and the
// naming and size rules of the wizards.
#include "transfer/EmfWriter.h"
#include "transfer/ExportJob.h"
#include "transfer/ImportList.h"
#include "transfer/PictureFiles.h"
#include "transfer/TransferNames.h"
#include "transfer/WmfWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// A 33 x 20 picture gets a red 16 x 10 block in the top-left, so its bottom rows are blue.
QImage testPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, QColor(250, 20, 20));
    return image;
}

// Reads a little-endian integer at the given byte offset.
quint32 u32(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

quint16 u16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// "FORMAT WIDTH HEIGHT" as ImageMagick reads the file.
QString identify(const QString &file)
{
    // identify prints one line per image in the file, so only the first line is kept.
    QProcess p;
    p.start(QStringLiteral("identify"),
        { QStringLiteral("-format"), QStringLiteral("%m %w %h\n"), file });
    // If identify fails or times out, the output is empty and the startsWith check below fails.
    p.waitForFinished(60000);
    return QString::fromLatin1(p.readAllStandardOutput())
        .section(QLatin1Char('\n'), 0, 0)
        .trimmed();
}

} // namespace

class TestTransferFormats : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the file suffix to write, the format name ImageMagick reports and the size
    // expected back. A plain BMP is reported as BMP3.
    void everyTypeIsWrittenAndReadBack_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("magick");
        QTest::addColumn<QSize>("expected");
        // Icons and cursors are at most 256 pixels a side.
        const QList<std::tuple<const char *, const char *, QSize>> rows
            = { { "BMP", "BMP3", { 320, 200 } }, { "CUR", "CUR", { 256, 160 } },
                  { "GIF", "GIF", { 320, 200 } }, { "ICO", "ICO", { 256, 160 } },
                  { "JPG", "JPEG", { 320, 200 } }, { "PNG", "PNG", { 320, 200 } },
                  { "PCX", "PCX", { 320, 200 } }, { "TIFF", "TIFF", { 320, 200 } },
                  { "WMF", "WMF", { 320, 200 } } };
        for (const auto &[type, magick, size] : rows)
            QTest::newRow(type) << type << magick << size;
    }

    void everyTypeIsWrittenAndReadBack()
    {
        QFETCH(QString, type);
        QFETCH(QString, magick);
        QFETCH(QSize, expected);
        // The test is skipped rather than failed when ImageMagick is missing.
        if (QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty())
            QSKIP("ImageMagick identify is not installed");
        QTemporaryDir dir;
        // The suffix alone decides which writer PictureFiles::save uses.
        const QString file = dir.filePath(QStringLiteral("picture.") + type);
        QString error;
        QVERIFY2(PictureFiles::save(testPicture(320, 200), file, &error), qPrintable(error));
        const QString seen = identify(file);
        QVERIFY2(seen.startsWith(magick + QLatin1Char(' ')), qPrintable(seen));
        const QStringList parts = seen.split(QLatin1Char(' '));
        // The metafile reader reports points at 72 per inch; the others pixels.
        if (type == QLatin1String("WMF")) {
            // 320 * 72 / 96 is 240, and 200 * 72 / 96 is 150.
            QCOMPARE(parts.at(1).toInt(), 320 * 72 / 96);
            QCOMPARE(parts.at(2).toInt(), 200 * 72 / 96);
        } else {
            QCOMPARE(QSize(parts.at(1).toInt(), parts.at(2).toInt()), expected);
        }
        // Our own reader takes back what Qt or Magick++ wrote.
        if (type != QLatin1String("WMF") && type != QLatin1String("CUR")) {
            const QImage back = PictureFiles::load(file, &error);
            QVERIFY2(!back.isNull(), qPrintable(error));
            QCOMPARE(back.size(), expected);
        }
    }

    void cursorDirectoryHasTypeTwoAndHotSpot()
    {
        const QByteArray cur
            = PictureFiles::encode(testPicture(32, 32), QStringLiteral("cur"), nullptr);
        // A 6-byte header (reserved 0, type 2, count 1) is followed by a 16-byte entry whose first
        // two bytes are width and height.
        QCOMPARE(u16(cur, 0), quint16(0));
        QCOMPARE(u16(cur, 2), quint16(2));
        QCOMPARE(u16(cur, 4), quint16(1));
        QCOMPARE(uchar(cur[6]), uchar(32));
        QCOMPARE(uchar(cur[7]), uchar(32));
        QCOMPARE(u16(cur, 10), quint16(0)); // hot spot x, y
        QCOMPARE(u16(cur, 12), quint16(0));
        // The image data fills everything after those 22 bytes, so its size is the file size minus
        // 22, and it starts at offset 22.
        QCOMPARE(u32(cur, 14), quint32(cur.size() - 22));
        QCOMPARE(u32(cur, 18), quint32(22));
        QCOMPARE(u32(cur, 22), quint32(40)); // BITMAPINFOHEADER
        // The stored height is 32 * 2.
        QCOMPARE(u32(cur, 30), quint32(64)); // height doubled for the mask
    }

    void enhancedMetafileRecords()
    {
        const QImage picture = testPicture(33, 20);
        const QByteArray emf = EmfWriter::encode(picture);
        // The header record gives its type and size, the signature at 40, the total file bytes at
        // 48 and the record count at 52. The three records are the header, the stretch record and
        // the end record.
        QCOMPARE(u32(emf, 0), quint32(EmfWriter::Header));
        QCOMPARE(u32(emf, 4), quint32(EmfWriter::kHeaderSize));
        QCOMPARE(u32(emf, 40), EmfWriter::kSignature);
        QCOMPARE(u32(emf, 48), quint32(emf.size()));
        QCOMPARE(u32(emf, 52), quint32(3));
        const int s = EmfWriter::kHeaderSize;
        QCOMPARE(u32(emf, s), quint32(EmfWriter::StretchDiBits));
        const quint32 stretchSize = u32(emf, s + 4);
        // Offsets from here on are relative to the stretch record's start s.
        QCOMPARE(u32(emf, s + 40), quint32(33)); // cxSrc
        QCOMPARE(u32(emf, s + 44), quint32(20)); // cySrc
        const quint32 offBmi = u32(emf, s + 48);
        const quint32 offBits = u32(emf, s + 56);
        QCOMPARE(u32(emf, s + 68), quint32(0x00CC0020));
        // The embedded bitmap header is 40 bytes and gives width 33, a positive height of 20
        // (bottom-up rows) and 24 bits per pixel.
        QCOMPARE(u32(emf, s + int(offBmi)), quint32(40));
        QCOMPARE(u32(emf, s + int(offBmi) + 4), quint32(33));
        QCOMPARE(qint32(u32(emf, s + int(offBmi) + 8)), 20);
        QCOMPARE(u16(emf, s + int(offBmi) + 14), quint16(24));
        // The bottom row comes first: the lower half is blue (B, G, R).
        const int bits = s + int(offBits);
        QCOMPARE(uchar(emf[bits]), uchar(200));
        QCOMPARE(uchar(emf[bits + 1]), uchar(120));
        QCOMPARE(uchar(emf[bits + 2]), uchar(30));
        const int end = s + int(stretchSize);
        // The end record follows the stretch record at once, is 20 bytes long and closes the file.
        QCOMPARE(u32(emf, end), quint32(EmfWriter::Eof));
        QCOMPARE(u32(emf, end + 4), quint32(20));
        QCOMPARE(end + 20, emf.size());
    }

    void metafileRecords()
    {
        const QByteArray wmf = WmfWriter::encode(testPicture(33, 20));
        // The placeable header gives the picture's size at bytes 10 and 12. Its checksum at byte
        // 20 is the XOR of the ten 16-bit words before it.
        QCOMPARE(u32(wmf, 0), WmfWriter::kPlaceableKey);
        QCOMPARE(u16(wmf, 10), quint16(33));
        QCOMPARE(u16(wmf, 12), quint16(20));
        quint16 sum = 0;
        for (int i = 0; i < 20; i += 2)
            sum ^= u16(wmf, i);
        QCOMPARE(u16(wmf, 20), sum);
        const int h = WmfWriter::kPlaceableSize;
        QCOMPARE(u16(wmf, h + 2), quint16(9));
        // The standard header stores the file length in 16-bit words, so doubling it gives the
        // bytes after the placeable header.
        QCOMPARE(u32(wmf, h + 6) * 2, quint32(wmf.size() - h));
        const int r = h + WmfWriter::kHeaderSize;
        QCOMPARE(u16(wmf, r + 4), WmfWriter::kStretchDib);
        // Record sizes are counted in 16-bit words, so words * 2 jumps to the next record.
        const quint32 words = u32(wmf, r);
        QCOMPARE(u32(wmf, r + 28), quint32(40)); // the DIB's header
        const int end = r + int(words) * 2;
        // The closing record is 3 words long with function 0, and nothing follows it.
        QCOMPARE(u32(wmf, end), quint32(3));
        QCOMPARE(u16(wmf, end + 4), quint16(0));
        QCOMPARE(end + 6, wmf.size());
        // A picture 40000 pixels wide produces an empty result instead of a metafile.
        QVERIFY(WmfWriter::encode(QImage(40000, 1, QImage::Format_RGB32)).isEmpty());
    }

    // Saving over an existing file fails and leaves its bytes as they were. Counting hidden
    // entries too makes sure no temporary file is left beside it.
    void savingNeverReplacesAFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("kept.png"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("precious");
        f.close();
        QString error;
        QVERIFY(!PictureFiles::save(testPicture(10, 10), file, &error));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("precious"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void notAPictureIsRefused()
    {
        QTemporaryDir dir;
        // The three inputs are an empty file, plain text, and a PNG signature followed by three
        // zero bytes and nothing else. The last length is given because of those zeros.
        for (const QByteArray &bytes : { QByteArray(), QByteArray("plain text, no picture"),
                 QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) }) {
            const QString file = dir.filePath(QStringLiteral("x.png"));
            // Every pass reuses the same name, so the previous file is removed first.
            QFile::remove(file);
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
            QString error;
            QVERIFY(PictureFiles::load(file, &error).isNull());
            QVERIFY(!error.isEmpty());
        }
    }

    void exportSizes_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<bool>("width");
        QTest::addColumn<bool>("height");
        QTest::addColumn<QSize>("expected");
        // Restricting the width scales 1600 x 1200 to 640 wide and 1200 * 640 / 1600 = 480 high.
        // Restricting the height gives 480 high and 1200 * 480 / 1600 = 360 wide. Restricting both
        // gives exactly 640 x 480. A height of 2 * 640 / 10000 rounds up to the one-pixel minimum,
        // and 333 * 640 / 1000 = 213.12 truncates to 213.
        QTest::newRow("restrict width") << QSize(1600, 1200) << true << false << QSize(640, 480);
        QTest::newRow("restrict height") << QSize(1200, 1600) << false << true << QSize(360, 480);
        QTest::newRow("both") << QSize(1200, 1600) << true << true << QSize(640, 480);
        QTest::newRow("neither") << QSize(1200, 1600) << false << false << QSize(1200, 1600);
        QTest::newRow("at least a pixel") << QSize(10000, 2) << true << false << QSize(640, 1);
        QTest::newRow("truncating") << QSize(1000, 333) << true << false << QSize(640, 213);
    }

    void exportSizes()
    {
        QFETCH(QSize, source);
        QFETCH(bool, width);
        QFETCH(bool, height);
        QFETCH(QSize, expected);
        ExportJob::Options o;
        o.convert = o.resize = true;
        o.restrictWidth = width;
        o.restrictHeight = height;
        QCOMPARE(ExportJob::resized(source, o), expected);
        // With resize off, the source size comes back whatever the restrictions.
        o.resize = false;
        QCOMPARE(ExportJob::resized(source, o), source);
    }

    void names()
    {
        // The suffix is replaced by the type. An empty type keeps the name, and a dot in a folder
        // name is not taken as a suffix.
        QCOMPARE(TransferNames::withType(QStringLiteral("photo.jpg"), QStringLiteral("PNG")),
            QStringLiteral("photo.PNG"));
        QCOMPARE(TransferNames::withType(QStringLiteral("photo.jpg"), QString()),
            QStringLiteral("photo.jpg"));
        QCOMPARE(TransferNames::withType(QStringLiteral("/a.b/photo"), QStringLiteral("GIF")),
            QStringLiteral("/a.b/photo.GIF"));
        // The first name moves to the end, and a single name stays as it is.
        QCOMPARE(ImportList::dialogOrder({ "X", "Y", "Z" }), QStringList({ "Y", "Z", "X" }));
        QCOMPARE(ImportList::dialogOrder({ "X" }), QStringList({ "X" }));

        QTemporaryDir dir;
        const QString day = dir.path() + QLatin1Char('/');
        const QDateTime now(QDate(2008, 6, 5), QTime(14, 21, 10));
        // The name is "i", a time stamp and the given name. When that file exists, the stamp moves
        // on by one second, so the seconds field goes from 10 to 11.
        const auto first = TransferNames::freeName(day, now, QStringLiteral("~clip.avi"));
        QCOMPARE(first.file, day + QStringLiteral("i20080605142110~clip.avi"));
        QFile(first.file).open(QIODevice::WriteOnly);
        const auto second = TransferNames::freeName(day, now, QStringLiteral("~clip.avi"));
        QCOMPARE(second.file, day + QStringLiteral("i20080605142111~clip.avi"));
        const QSet<QString> taken { second.file };
        // Names in the taken set count as used even though no such file exists, so the stamp moves
        // on one more second.
        QCOMPARE(TransferNames::freeName(day, now, QStringLiteral("~clip.avi"), &taken).stamp,
            QStringLiteral("20080605142112"));
        // A long name is shortened before its extension so the file can exist.
        const QString longName = QLatin1Char('~') + QString(250, QLatin1Char('n')) + ".jpg";
        const auto fitted = TransferNames::freeName(day, now, longName);
        // The shortened name stays within 240 characters and keeps the end of the original name,
        // including its extension.
        QVERIFY(QFileInfo(fitted.file).fileName().size() <= 240);
        QVERIFY(fitted.file.endsWith(QStringLiteral("nnn.jpg")));
        QFile f(fitted.file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
};

QTEST_MAIN(TestTransferFormats)
#include "tst_transfer_formats.moc"
