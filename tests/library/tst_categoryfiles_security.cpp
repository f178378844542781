/*
 * Drives a Video library page over a temporary database folder and checks how the working file
 * vCategories.cat is saved when something other than a readable tree sits at that name. Each test
 * plants the file before the page is shown and opens the category panel with SB_VCategory. It then
 * forces a save, either by adding a category or by hiding the panel again, and inspects the folder
 * afterwards. The static helpers read and write raw bytes and build little-endian node-record
 * prefixes.
 */
#include "LibraryPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

// The category tree files in the database folder: a name planted there is
// replaced, never written through, and a file that cannot be read is kept
// before anything is saved in its place.
class TestCategoryFilesSecurity : public QObject {
    Q_OBJECT

    static QByteArray readAll(const QString &path)
    {
        // Returns an empty array when the file cannot be opened, so a missing file never compares
        // equal to real content.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool writeAll(const QString &path, const QByteArray &bytes)
    {
        // True only when the whole buffer was written.
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    static QStringList keptCopies(const QString &folder)
    {
        // Lists the copies a save sets aside under the damaged- name pattern.
        return QDir(folder).entryList({ "vCategories.cat.damaged-*" }, QDir::Files);
    }
    static QByteArray le(qint32 v)
    {
        QByteArray b(4, '\0');
        qToLittleEndian<qint32>(v, b.data());
        return b;
    }
    // A node record's start: marker, text length, text.
    static QByteArray nodeStart(const QByteArray &text, qint32 length)
    {
        return le(-13) + le(length) + text;
    }

private slots:
    void plantedLinkIsReplacedNotFollowed()
    {
        Page page(LibraryKind::Video);
        // The link target lies outside the database folder, so any write through the link would
        // change it.
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath("thesis.txt");
        QVERIFY(writeAll(victim, "my own words\n"));
        const QString working = page.fx.databaseFolder() + "vCategories.cat";
        QVERIFY(QFile::link(victim, working));
        page.show();
        page.button("SB_VCategory")->click();
        page.addCategory("Trips");

        QCOMPARE(readAll(victim), QByteArray("my own words\n"));
        const QFileInfo info(working);
        QVERIFY(!info.isSymLink());
        QVERIFY(fileHasPath(working, " ALL CATEGORIES->Trips"));
        // The replacement file must have no group or other read bits.
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // No hidden file starting with .vCategories may be left in the folder after the save.
        QCOMPARE(QDir(page.fx.databaseFolder())
                     .entryList({ ".vCategories*" }, QDir::Hidden | QDir::Files),
            QStringList());
    }

    void unreadableTreeIsKeptBeforeASave_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good
            = CategoryTreeFile::serialize(*CategoryTree::builtInDefault(LibraryKind::Video));
        QTest::newRow("truncated") << good.left(good.size() / 2);
        // A length field far larger than the bytes that follow it.
        QTest::newRow("huge length") << nodeStart("", 0x7fffffff);
        QTest::newRow("negative length") << nodeStart("", -5);
        QByteArray deep;
        // Each record has a marker, empty text, a zeroed property block, a hint marker, an empty
        // hint, no columns, a zero byte and one child, so 400 of them nest each inside the one
        // before.
        const QByteArray node = nodeStart("", 0) + QByteArray(CategoryNode::PropertyBlockSize, '\0')
            + le(-1) + le(0) + le(0) + QByteArray(1, '\0') + le(1);
        for (int i = 0; i < 400; ++i)
            deep += node;
        QTest::newRow("deep") << deep;
        // A valid tree followed by 17 MiB of padding.
        QTest::newRow("17 MB") << good + QByteArray(17 * 1024 * 1024, 'x');
    }

    void unreadableTreeIsKeptBeforeASave()
    {
        QFETCH(QByteArray, bytes);
        Page page(LibraryKind::Video);
        const QString folder = page.fx.databaseFolder();
        const QString working = folder + "vCategories.cat";
        QVERIFY(writeAll(working, bytes));
        page.show();
        page.button("SB_VCategory")->click();
        // FakeHost renders unknown message keys as <key>, so this checks which message opened the
        // report.
        QVERIFY(page.host.statusText.startsWith("<MSG0140>"));

        // Hiding the panel saves the tree shown: the damaged file goes aside first.
        page.button("SB_VCategory")->click();
        const QStringList kept = keptCopies(folder);
        QCOMPARE(kept.size(), 1);
        // The status names the full path of the kept copy.
        QCOMPARE(page.host.statusText, "<MSG0241>" + folder + kept.first());
        // The copy holds the damaged bytes exactly.
        QCOMPARE(readAll(folder + kept.first()), bytes);
        QVERIFY(CategoryTreeFile::read(working));

        // Told once: later saves find a good file and keep nothing more.
        page.host.statusText.clear();
        page.button("SB_VCategory")->click();
        page.addCategory("After");
        page.button("SB_VCategory")->click();
        QCOMPARE(keptCopies(folder).size(), 1);
        QVERIFY(page.host.statusText.isEmpty());
        QVERIFY(fileHasPath(working, " ALL CATEGORIES->After"));
    }
};

QTEST_MAIN(TestCategoryFilesSecurity)
#include "tst_categoryfiles_security.moc"
