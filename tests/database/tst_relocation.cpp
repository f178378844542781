/*
 * Tests moving a media folder, where the files move and records under it get new File paths, and
 * moving the database folder, where the whole folder is copied and the old one removed. Both
 * destination checks return an empty string to accept and "MSG0011" to refuse the same or an inner
 * folder. The moves run and report through the finished signal, which the tests wait on with
 * QSignalSpy. Full or unwritable destinations must stop the move without damaging or half-copying
 * the source. Library bundles a fixture, a media folder and a catalogue for the media tests.
 */
#include "CatalogueFixture.h"
#include "database/Catalogue.h"
#include "database/DatabaseFolderMove.h"
#include "database/MediaFolderMove.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <csignal>

namespace {

// Creates parent folders, then writes `size` bytes of 'v'. A failing QVERIFY here returns only
// from this helper.
void writeFile(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'v'));
}

} // namespace

class TestRelocation : public QObject {
    Q_OBJECT
private slots:
    void movesVideoFolderAndLeavesSiblingsAlone();
    void refusesSameOrInnerDestination_data();
    void refusesSameOrInnerDestination();
    void stopsAtFullOrUnwritableDestination_data();
    void stopsAtFullOrUnwritableDestination();
    void movesDatabaseFolder();
    void failedDatabaseCopyKeepsOldFolder();

private:
    // Members are destroyed in reverse order, so the catalogue goes before the media folder and
    // the fixture.
    struct Library {
        CatalogueFixture fx;
        QTemporaryDir media;
        Catalogue catalogue;
        QString path(const QString &rel) const { return media.path() + "/" + rel; }
        // The scratch KT cursor is closed before its table is set and is closed again after the
        // post, so each call starts and ends with it closed.
        void add(const QString &id, const QString &file)
        {
            Cursor &kt = catalogue.KT();
            kt.close();
            kt.setTableName("V_Lib");
            QVERIFY(kt.open());
            kt.append();
            kt.setValue("ID", id);
            kt.setValue("File", file);
            kt.setValue("Cat", " INBOX");
            QVERIFY(kt.post());
            kt.close();
        }
        QString fileOf(const QString &id)
        {
            Cursor &v = catalogue.KT_VLIB();
            v.refresh();
            return v.locate("ID", id) ? v.value("File").toString() : QString("<none>");
        }
    };
};

void TestRelocation::movesVideoFolderAndLeavesSiblingsAlone()
{
    Library lib;
    QCOMPARE(lib.catalogue.open(lib.fx.dataFolder(), lib.fx.password()), QString());
    const QString inDay = lib.path("Video/06_05_2008/C20080605142110.avi");
    const QString top = lib.path("Video/it's 50%.avi");
    const QString sibling = lib.path("Video2/C1.avi");
    const QString outside = lib.path("Other/C2.avi");
    // Only A and B lie under Video/. Video2 shares the prefix but is a sibling folder, and T's
    // File is a VCR entry, not a path.
    for (const QString &f : { inDay, top, sibling, outside })
        writeFile(f, 1000);
    lib.add("A", inDay);
    lib.add("B", top);
    lib.add("S", sibling);
    lib.add("O", outside);
    lib.add("T", "VCR: 00:01:00-00:02:00");

    MediaFolderMove move;
    QSignalSpy finished(&move, &MediaFolderMove::finished);
    QSignalSpy progress(&move, &MediaFolderMove::progress);
    QCOMPARE(MediaFolderMove::checkDestination(lib.path("Video"), lib.path("Clips")), QString());
    QVERIFY(move.start(lib.catalogue.KT(), "V_Lib", lib.path("Video"), lib.path("Clips")));
    // total() counts the 2 records under the source folder.
    QCOMPARE(move.total(), 2);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    // One progress signal per moved file.
    QCOMPARE(progress.size(), 2);

    QCOMPARE(lib.fileOf("A"), lib.path("Clips/06_05_2008/C20080605142110.avi"));
    QCOMPARE(lib.fileOf("B"), lib.path("Clips/it's 50%.avi"));
    QVERIFY(QFile::exists(lib.path("Clips/06_05_2008/C20080605142110.avi")));
    QVERIFY(!QFile::exists(inDay));
    QCOMPARE(lib.fileOf("S"), sibling);
    QVERIFY(QFile::exists(sibling));
    QCOMPARE(lib.fileOf("O"), outside);
    QCOMPARE(lib.fileOf("T"), QString("VCR: 00:01:00-00:02:00"));

    // The scratch cursor is left closed and comparing whole values again.
    Cursor &kt = lib.catalogue.KT();
    QVERIFY(!kt.isOpen());
    QVERIFY(kt.filter().isEmpty());
    QVERIFY(!kt.partialMatch());

    // Nothing left to move: no start, no loop.
    QVERIFY(!move.start(kt, "V_Lib", lib.path("Video"), lib.path("Clips3")));
}

void TestRelocation::refusesSameOrInnerDestination_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("key");
    // Rows with "MSG0011" must be refused and rows with an empty key accepted.
    // "Other/../Video/sub" resolves to a folder inside Video, while an empty destination name
    // yields the parent of Video.
    QTest::newRow("same") << "Video"
                          << "MSG0011";
    QTest::newRow("same with slash") << "Video/"
                                     << "MSG0011";
    QTest::newRow("inside") << "Video/sub"
                            << "MSG0011";
    QTest::newRow("inside via dots") << "Other/../Video/sub"
                                     << "MSG0011";
    QTest::newRow("sibling prefix") << "Video2"
                                    << "";
    QTest::newRow("parent") << ""
                            << "";
}

void TestRelocation::refusesSameOrInnerDestination()
{
    QFETCH(QString, destination);
    QFETCH(QString, key);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Video");
    const QString current = dir.path() + "/Video";
    QCOMPARE(MediaFolderMove::checkDestination(current, dir.path() + "/" + destination), key);
    QCOMPARE(DatabaseFolderMove::checkDestination(current, dir.path() + "/" + destination), key);
    // An empty destination is always refused.
    QCOMPARE(MediaFolderMove::checkDestination(current, QString()), QString("MSG0011"));
}

void TestRelocation::stopsAtFullOrUnwritableDestination_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("disk full") << true;
    QTest::newRow("unwritable") << false;
}

void TestRelocation::stopsAtFullOrUnwritableDestination()
{
    QFETCH(bool, diskFull);
    Library lib;
    QCOMPARE(lib.catalogue.open(lib.fx.dataFolder(), lib.fx.password()), QString());
    const QString small = lib.path("Video/a/small.avi");
    const QString big = lib.path("Video/b/big.avi");
    writeFile(small, 10000);
    writeFile(big, 2000000);
    lib.add("SMALL", small);
    lib.add("BIG", big);

    // Another filesystem, so the files are copied and the limit bites.
    QTemporaryDir shm("/dev/shm/fw-reloc-XXXXXX");
    QVERIFY(shm.isValid());
    QString destination = shm.path() + "/Clips";
    if (!diskFull) {
        writeFile(shm.path() + "/plain-file", 10);
        // A regular file in the path means the destination folder cannot be created.
        destination = shm.path() + "/plain-file/Clips";
    }
    MediaFolderMove move;
    QSignalSpy finished(&move, &MediaFolderMove::finished);
    {
        // RLIM_INFINITY applies no cap for the unwritable case. 500000 bytes lets the 10000-byte
        // file through but not the 2000000-byte one.
        FileSizeLimit limit(diskFull ? 500000 : RLIM_INFINITY);
        QVERIFY(move.start(lib.catalogue.KT(), "V_Lib", lib.path("Video"), destination));
        QVERIFY(finished.wait(10000));
    }
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(!move.errorText().isEmpty());
    // The big file stays whole at its source and in its record, with no copy or ".part" file left
    // at the destination.
    QVERIFY(QFile::exists(big));
    QCOMPARE(QFileInfo(big).size(), 2000000);
    QCOMPARE(lib.fileOf("BIG"), big);
    QVERIFY(!QFile::exists(destination + "/b/big.avi"));
    QVERIFY(!QFile::exists(destination + "/b/big.avi.part"));
    if (diskFull) {
        // Full disk: the small file finished before the big one failed, so it counts as moved and
        // its record points at the new place.
        QCOMPARE(move.moved(), 1);
        QCOMPARE(lib.fileOf("SMALL"), destination + "/a/small.avi");
        QVERIFY(QFile::exists(destination + "/a/small.avi"));
        QVERIFY(!QFile::exists(small));
    } else {
        QCOMPARE(move.moved(), 0);
        QCOMPARE(lib.fileOf("SMALL"), small);
        QVERIFY(QFile::exists(small));
    }
}

void TestRelocation::movesDatabaseFolder()
{
    CatalogueFixture fx;
    // An extra file in the folder, which must be copied along with the database files.
    writeFile(fx.file("vCategories.cat"), 100);
    QVERIFY(fx.exec(fx.dataFile(), "INSERT INTO V_Lib (ID, Cat) VALUES ('KEEP', ' INBOX')"));
    QTemporaryDir target;
    const QString newFolder = target.path() + "/db";
    // A leftover file at the destination, which clearDestination must remove.
    writeFile(newFolder + "/IO.DAT", 5); // stale file in the destination

    Catalogue catalogue;
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
    QCOMPARE(
        DatabaseFolderMove::checkDestination(fx.dataFolder(), fx.dataFolder()), QString("MSG0011"));
    QCOMPARE(DatabaseFolderMove::clearDestination(newFolder), QString());
    QVERIFY(!QFile::exists(newFolder + "/IO.DAT"));

    // The catalogue is closed before its folder is moved.
    catalogue.close();
    DatabaseFolderMove move;
    QSignalSpy finished(&move, &DatabaseFolderMove::finished);
    move.start(fx.dataFolder(), newFolder);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    for (const char *name : { "DATA.DAT", "IO.DAT", "SYSSNT.DAT", "vCategories.cat" })
        QVERIFY2(QFile::exists(newFolder + "/" + name), name);
    // On success the old folder is gone entirely.
    QVERIFY(!QFileInfo::exists(fx.dataFolder()));
    QCOMPARE(catalogue.open(newFolder, fx.password()), QString());
    QVERIFY(catalogue.KT_VLIB().locate("ID", "KEEP"));
}

void TestRelocation::failedDatabaseCopyKeepsOldFolder()
{
    CatalogueFixture fx;
    QTemporaryDir target;
    writeFile(target.path() + "/file", 1);
    DatabaseFolderMove move;
    QSignalSpy finished(&move, &DatabaseFolderMove::finished);
    // The destination lies under a regular file, so it cannot be created and the move fails with
    // MSG0012.
    move.start(fx.dataFolder(), target.path() + "/file/db");
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(finished.at(0).at(1).toString(), QString("MSG0012"));

    // A copy that fails half way (full disk) removes what it wrote.
    QVERIFY(fx.exec(
        fx.dataFile(), "CREATE TABLE pad (b BLOB); INSERT INTO pad VALUES (randomblob(400000))"));
    QTemporaryDir shm("/dev/shm/fw-dbmove-XXXXXX");
    {
        FileSizeLimit limit(200000);
        move.start(fx.dataFolder(), shm.path() + "/db");
        QVERIFY(finished.wait(10000));
    }
    // The second emission, at index 1, reports the failed copy.
    QCOMPARE(finished.at(1).at(0).toBool(), false);
    // No files are left in the partly written destination.
    QVERIFY(QDir(shm.path() + "/db").entryList(QDir::Files).isEmpty());

    Catalogue catalogue;
    // The old folder still opens after both failures.
    QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
}

QTEST_GUILESS_MAIN(TestRelocation)
#include "tst_relocation.moc"
