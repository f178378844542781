/*
 * Table-driven Qt tests for the text formatting helpers and the drive classification. Each _data
 * function fills named columns with rows, and the matching test function fetches one row at a
 * time. It then compares the helper's result with the expected text or number. The last test
 * resolves real paths on this machine, so most of its checks are ranges rather than exact drive
 * values.
 */
#include "database/MediaLocation.h"
#include "database/TextForms.h"

#include <QTemporaryDir>
#include <QTest>

class TestTextForms : public QObject {
    Q_OBJECT
private slots:
    void sizeText_data();
    void sizeText();
    void lengthText_data();
    void lengthText();
    void datePatterns_data();
    void datePatterns();
    void driveTypes_data();
    void driveTypes();
    void locationOfRealFiles();
};

void TestTextForms::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // Sizes are whole thousands of bytes, truncated. Anything below 1000 leaves no digits at all,
    // only the unit.
    QTest::newRow("0") << qint64(0) << "Kb";
    QTest::newRow("999") << qint64(999) << "Kb";
    QTest::newRow("1000") << qint64(1000) << "1Kb";
    // 1999 / 1000 = 1 with the remainder dropped, so there is no rounding up to 2Kb.
    QTest::newRow("1999") << qint64(1999) << "1Kb";
    QTest::newRow("999999") << qint64(999999) << "999Kb";
    // Thousands are grouped with commas: 1,500,000 / 1000 = 1500, written 1,500.
    QTest::newRow("1500000") << qint64(1500000) << "1,500Kb";
    // 4,700,000,000 does not fit in 32 bits, so this row needs the 64-bit argument; divided by
    // 1000 it gives 4,700,000.
    QTest::newRow("4.7 GB") << qint64(4700000000LL) << "4,700,000Kb";
}

void TestTextForms::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextForms::sizeText(bytes), text);
}

void TestTextForms::lengthText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "00:00:00";
    // Milliseconds are dropped, not rounded, and each field is padded to two digits.
    QTest::newRow("999 ms truncates") << qint64(999) << "00:00:00";
    QTest::newRow("59.999 s") << qint64(59999) << "00:00:59";
    QTest::newRow("1 min") << qint64(60000) << "00:01:00";
    QTest::newRow("1:01:01") << qint64(3661000) << "01:01:01";
    QTest::newRow("10 h") << qint64(36000000) << "10:00:00";
    // Hours do not wrap at 24: 450,000,000 ms = 450,000 s = 125 h, and the hour field grows past
    // two digits.
    QTest::newRow("125 h") << qint64(450000000) << "125:00:00";
}

void TestTextForms::lengthText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(TextForms::FormatTimeMS(ms), text);
}

void TestTextForms::datePatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("separators");
    QTest::addColumn<QString>("text");
    QTest::newRow("date") << "MM/DD/YYYY"
                          << "/:"
                          << "06/05/2008";
    QTest::newRow("date, dots") << "MM/DD/YYYY"
                                << ".:"
                                << "06.05.2008";
    QTest::newRow("time") << "HH:MM:SS"
                          << "/:"
                          << "14:21:10";
    QTest::newRow("day folder") << "MM_DD_YYYY"
                                << "/:"
                                << "06_05_2008";
    // MM is the month right after YYYY but the minutes after HH: here the first MM gives 06 and
    // the second gives 21.
    QTest::newRow("stamp") << "YYYYMMDDHHMMSS"
                           << "/:"
                           << "20080605142110";
}

void TestTextForms::datePatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, separators);
    QFETCH(QString, text);
    // June 5 makes month and day differ and both need a leading zero, so a swap of MM and DD or a
    // lost zero shows up.
    const QDateTime when(QDate(2008, 6, 5), QTime(14, 21, 10));
    // The rows expect '/' in a pattern to become the first separator character, as in 06.05.2008,
    // while '_' stays as written.
    QCOMPARE(TextForms::formatDateTime(when, pattern, separators.at(0), separators.at(1)), text);
}

void TestTextForms::driveTypes_data()
{
    QTest::addColumn<QString>("fs");
    QTest::addColumn<bool>("removable");
    QTest::addColumn<int>("type");
    // Expected drive types are plain integers, so renumbering the drive type values breaks these
    // rows.
    QTest::newRow("ext4") << "ext4" << false << 3;
    QTest::newRow("usb stick") << "vfat" << true << 2;
    QTest::newRow("tmpfs") << "tmpfs" << false << 6;
    QTest::newRow("nfs4") << "nfs4" << false << 4;
    QTest::newRow("cifs") << "cifs" << false << 4;
    QTest::newRow("sshfs") << "fuse.sshfs" << false << 4;
    // A removable udf drive and a non-removable iso9660 drive both expect 5, so for these file
    // systems the flag does not change the type.
    QTest::newRow("dvd") << "udf" << true << 5;
    QTest::newRow("cd") << "iso9660" << false << 5;
}

void TestTextForms::driveTypes()
{
    QFETCH(QString, fs);
    QFETCH(bool, removable);
    QFETCH(int, type);
    QCOMPARE(MediaLocation::driveTypeFor(fs, removable), type);
}

void TestTextForms::locationOfRealFiles()
{
    QTemporaryDir dir;
    // Neither the file nor its 06_05_2008 folder exists, so the drive must be found from the path
    // alone.
    const MediaLocation here = MediaLocation::of(dir.filePath("06_05_2008/not-yet.avi"));
    QVERIFY(!here.drive.isEmpty());
    QVERIFY(here.driveType >= 2 && here.driveType <= 6);
    // Checked only where /dev/shm exists; there it must be a drive of its own rather than part of
    // the root file system.
    if (QFileInfo::exists("/dev/shm")) {
        const MediaLocation shm = MediaLocation::of("/dev/shm/x.avi");
        QCOMPARE(shm.driveType, int(MediaLocation::RamDisk));
        QCOMPARE(shm.drive, QString("/dev/shm"));
    }
    // videoTape() is not a path lookup. It yields type 99, for which missingFileMayBeRemoved
    // refuses, while type 0 allows removal.
    QCOMPARE(MediaLocation::videoTape().driveType, 99);
    QVERIFY(!MediaLocation::missingFileMayBeRemoved(99));
    QVERIFY(MediaLocation::missingFileMayBeRemoved(0));
}

QTEST_GUILESS_MAIN(TestTextForms)
#include "tst_textforms.moc"
