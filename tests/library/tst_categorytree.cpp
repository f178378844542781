/*
 * Exercises the category tree without widgets. It covers CategoryTreeFile parsing and serializing
 * of node records, CategoryTree loading, sorting, paths and edit rules, and CategoryTreeModel
 * keeping its indexes through edits. LayoutWriter builds files byte by byte from the layout rather
 * than through the serializer. sampleTree gives one fixed tree that most tests read or corrupt.
 * Round trips compare serialize() output with the input bytes, so every byte a node carries, the
 * opaque property block included, must survive reading.
 */
#include "TestProgramFolder.h"
#include "library/CategoryPaths.h"
#include "library/CategoryTree.h"
#include "library/CategoryTreeFile.h"
#include "library/CategoryTreeModel.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Writes node records the way the file layout describes them, independently
// of the reader under test.
class LayoutWriter {
public:
    // Appends a 32-bit value in little-endian order; returning *this lets the calls chain as in
    // node().
    LayoutWriter &i32(qint32 v)
    {
        char b[4];
        qToLittleEndian<qint32>(v, b);
        bytes.append(b, 4);
        return *this;
    }
    LayoutWriter &raw(const QByteArray &b)
    {
        bytes.append(b);
        return *this;
    }
    // Header of a node up to and including its child count.
    LayoutWriter &node(const QByteArray &text, int image, int state, int children,
        const QString &hint = {}, const QList<QByteArray> &columns = {})
    {
        // Record order: marker -13, text length, text bytes, a 128-byte property block, hint
        // marker -1, hint length in UTF-16 units, the hint, column count, each column as length
        // plus bytes, one zero byte, then the child count. Children follow as their own records,
        // depth first.
        i32(-13).i32(qint32(text.size())).raw(text);
        QByteArray block(128, '\0');
        for (int i = 0; i < 128; ++i)
            block[i] = char(0x40 + i % 31); // display properties we must carry along
        // The image index sits at block offset 4 and the state image index at offset 8,
        // overwriting the filler there.
        qToLittleEndian<qint32>(image, block.data() + 4);
        qToLittleEndian<qint32>(state, block.data() + 8);
        raw(block).i32(-1).i32(qint32(hint.size()));
        // The hint is stored as UTF-16 code units, two little-endian bytes each.
        for (QChar c : hint) {
            char b[2];
            qToLittleEndian<quint16>(c.unicode(), b);
            bytes.append(b, 2);
        }
        i32(qint32(columns.size()));
        for (const QByteArray &c : columns)
            i32(qint32(c.size())).raw(c);
        // This is the styles flag byte; rejectsDamagedFiles sets it to 1 and expects a refusal.
        bytes.append('\0');
        return i32(children);
    }
    QByteArray bytes;
};

// Records are written parent first, so this encodes a root with three children: ' ALL CATEGORIES'
// holding Family (with Kids) and friends, then ' INBOX' and 'Café'. A record with no text, hint or
// columns is 4+4+128+4+4+4+1+4 = 153 bytes, which is the size of the root.
QByteArray sampleTree()
{
    LayoutWriter w;
    w.node("", 0, 0, 3);
    w.node(" ALL CATEGORIES", 0, 1, 2, QStringLiteral("h\u00e9"), { "col" });
    w.node("Family", 11, 12, 1);
    w.node("Kids", 11, 12, 0);
    w.node("friends", 11, 12, 0);
    w.node(" INBOX", 9, 9, 0);
    w.node("Caf\xe9", 7, 8, 0); // a single-byte (Latin-1) text
    return w.bytes;
}

QStringList texts(const CategoryNode *node)
{
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text();
    return out;
}

// Takes the bytes by value, so each call returns a changed copy and leaves the caller's array
// alone.
QByteArray withWord(QByteArray bytes, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + offset);
    return bytes;
}

} // namespace

class TestCategoryTree : public QObject {
    Q_OBJECT
private slots:
    void readsLayoutAndWritesItBackIdentical()
    {
        const QByteArray bytes = sampleTree();
        QString error;
        const auto root = CategoryTreeFile::parse(bytes, &error);
        QVERIFY2(root, qPrintable(error));
        // The single-byte text of the last record comes back as 'Café'.
        QCOMPARE(texts(root.get()), QStringList({ " ALL CATEGORIES", " INBOX", "Café" }));
        const CategoryNode *all = root->child(0);
        QCOMPARE(all->imageIndex(), 0);
        QCOMPARE(all->stateImageIndex(), 1);
        QCOMPARE(all->hint(), QStringLiteral("h\u00e9"));
        QCOMPARE(texts(all), QStringList({ "Family", "friends" }));
        QCOMPARE(all->child(0)->imageIndex(), 11);
        QCOMPARE(all->child(0)->stateImageIndex(), 12);
        QCOMPARE(texts(all->child(0)), QStringList({ "Kids" }));
        QCOMPARE(root->child(2)->imageIndex(), 7);
        // Serializing must reproduce the input byte for byte, including the filler in each
        // property block, the hint and the column.
        QCOMPARE(CategoryTreeFile::serialize(*root), bytes);

        QTemporaryDir dir;
        const QString path = dir.filePath("t.cat");
        // write() must put on disk the same bytes that serialize() gives.
        QVERIFY(CategoryTreeFile::write(*root, path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }

    // Node texts are Windows-1252 bytes; a name outside that set is written
    // with '?' and carried whole in the node's hint.
    void nodeTextsInWindows1252_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("text");
        QTest::newRow("accent") << QByteArray("Caf\xe9") << QString()
                                << QString::fromUtf8("Caf\u00e9");
        QTest::newRow("euro, quotes, dash")
            << QByteArray("\x80 \x93x\x94 \x96 \x9f") << QString()
            << QString::fromUtf8("\u20ac \u201cx\u201d \u2013 \u0178");
        QTest::newRow("undefined bytes") << QByteArray("\x81\x8d\x8f\x90\x9d") << QString()
                                         << QString::fromUtf8("\u0081\u008d\u008f\u0090\u009d");
        QTest::newRow("outside, hint carries it")
            << QByteArray("?? Caf\xe9 ?") << QString::fromUtf8("\u6771\u4eac Caf\u00e9 \U0001F600")
            << QString::fromUtf8("\u6771\u4eac Caf\u00e9 \U0001F600");
        QTest::newRow("a hint of its own is only a hint")
            << QByteArray("Trips") << QStringLiteral("tool tip") << QStringLiteral("Trips");
        QTest::newRow("utf-8 of earlier versions")
            << QByteArray("Caf\xc3\xa9") << QString() << QString::fromUtf8("Caf\u00e9");
        QTest::newRow("bytes that look like utf-8 but are not meant as it") << QByteArray(
            "\xc3\xa9") << QString::fromUtf8("\u00c3\u00a9") << QString::fromUtf8("\u00c3\u00a9");
    }

    void nodeTextsInWindows1252()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, hint);
        QFETCH(QString, text);
        // Builds a root with one child whose text bytes and hint come from the row; reading and
        // then serializing must give the same bytes back.
        LayoutWriter w;
        w.node("", 0, 0, 1);
        w.node(bytes, 2, 3, 0, hint);
        const auto root = CategoryTreeFile::parse(w.bytes);
        QVERIFY(root);
        QCOMPARE(root->child(0)->text(), text);
        QCOMPARE(CategoryTreeFile::serialize(*root), w.bytes);

        // A node named so writes the same bytes and hint.
        CategoryNode named(text, 2, 3);
        // A node built from a QString differs from the row only for the UTF-8 row: the name fits
        // the single-byte set, so it is written as one byte per character.
        QCOMPARE(named.rawText(), bytes == "Caf\xc3\xa9" ? QByteArray("Caf\xe9") : bytes);
        // The tool-tip row is skipped because a node built from the plain name has no hint to
        // compare. For the UTF-8 row the name fits the set, so no hint is expected.
        if (hint != "tool tip")
            QCOMPARE(named.hint(), bytes == "Caf\xc3\xa9" ? QString() : hint);
        // Renamed to a name the bytes can hold, the hint no longer carries it.
        named.setText("Plain");
        QCOMPARE(named.rawText(), QByteArray("Plain"));
        QCOMPARE(named.hint(), QString());
    }

    void rejectsDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = sampleTree();
        // Offsets in the root record: marker 0, text length 4, block 8..135,
        // hint marker 136, hint length 140, columns 144, styles 148, children 149.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("wrong marker") << withWord(good, 0, -12);
        QTest::newRow("negative text length") << withWord(good, 4, -5);
        QTest::newRow("absurd text length") << withWord(good, 4, 0x7fffffff);
        QTest::newRow("hint marker missing") << withWord(good, 136, 0);
        QTest::newRow("absurd hint length") << withWord(good, 140, 0x40000000);
        QTest::newRow("negative column count") << withWord(good, 144, -1);
        // Only the flag byte at offset 148 changes; a set styles flag is refused even though the
        // rest is intact.
        QTest::newRow("styles flag set") << QByteArray(good).replace(148, 1, "\x01");
        // Puts the largest positive qint32 in the child count, far more records than remain in the
        // file.
        QTest::newRow("absurd child count") << QByteArray(good).replace(149, 4, "\xff\xff\xff\x7f");
        QTest::newRow("negative child count") << withWord(good, 149, -3);
        // One byte after a complete tree is refused, so reading must end exactly at the last
        // record.
        QTest::newRow("trailing bytes") << good + "x";
        QTest::newRow("garbage") << QByteArray(5000, '\xa5');
        LayoutWriter deep;
        // 300 records that each claim one child nest 300 deep before the leaf. The file is well
        // formed, yet it must still be refused for its depth.
        for (int i = 0; i < 300; ++i)
            deep.node("d", 2, 3, 1);
        deep.node("leaf", 2, 3, 0);
        QTest::newRow("deep nesting") << deep.bytes;
    }

    void rejectsDamagedFiles()
    {
        QFETCH(QByteArray, bytes);
        QString error;
        QVERIFY(!CategoryTreeFile::parse(bytes, &error));
        // Each refusal must also report a reason.
        QVERIFY(!error.isEmpty());
    }

    void rejectsEveryTruncation()
    {
        const QByteArray good = sampleTree();
        // Every proper prefix, from the empty array up to one byte short, must be refused; n is
        // printed so that a failure names the cut.
        for (int n = 0; n < good.size(); ++n)
            QVERIFY2(!CategoryTreeFile::parse(good.left(n)), qPrintable(QString::number(n)));
    }

    // Inputs the fuzzer kept; each must be refused or read back exactly.
    void fuzzFoundInputs()
    {
        // The files are read from the source tree. A refused file passes without further checks; a
        // file that is read must serialize back to its exact bytes.
        const QString dir = TestProgramFolder::sourcePath() + "/tests/data/library/fuzz";
        QDirIterator it(dir, QDir::Files);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            const auto root = CategoryTreeFile::parse(bytes);
            if (root)
                QCOMPARE(CategoryTreeFile::serialize(*root), bytes);
        }
    }

    void failedLoadLeavesTreeAsItWas()
    {
        QTemporaryDir dir;
        QFile bad(dir.filePath("vCategories.cat"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The root record is 153 bytes long, so a cut at 200 ends inside the ' ALL CATEGORIES'
        // record.
        bad.write(sampleTree().left(200));
        bad.close();
        CategoryTree tree(LibraryKind::Video);
        // A fresh CategoryTree starts from the built-in default; its bytes are the reference that
        // both failed loads must leave alone.
        const QByteArray before = CategoryTreeFile::serialize(*tree.root());
        // vDefault.cat was never created in the new temporary folder, so there is no default file
        // to fall back on either.
        QCOMPARE(tree.load(bad.fileName(), dir.filePath("vDefault.cat")),
            CategoryTree::LoadSource::Failed);
        QCOMPARE(CategoryTreeFile::serialize(*tree.root()), before);
        QFile big(dir.filePath("big.cat"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // The file is all zero bytes and one byte past MaxFileSize; with an empty default path it
        // must be refused.
        QVERIFY(big.resize(CategoryTreeFile::MaxFileSize + 1));
        big.close();
        QCOMPARE(tree.load(big.fileName(), {}), CategoryTree::LoadSource::Failed);
        QCOMPARE(CategoryTreeFile::serialize(*tree.root()), before);
    }

    void builtInAndShippedDefaults_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("userCategories");
        QTest::addColumn<int>("userImage");
        QTest::newRow("video") << int(LibraryKind::Video) << QStringList { "NC16", "RA" } << 2;
        QTest::newRow("picture") << int(LibraryKind::Picture) << QStringList { "Family", "Friends" }
                                 << 11;
    }

    void builtInAndShippedDefaults()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, userCategories);
        QFETCH(int, userImage);
        const auto k = LibraryKind(kind);
        TestProgramFolder program;
        QTemporaryDir db;
        const LibraryTraits &traits = LibraryTraits::of(k);
        // Start from a tree that differs, so the load is seen.
        CategoryTree tree(k);
        // Dropping the first top-level node makes the starting tree differ from what a successful
        // load gives.
        tree.root()->takeChild(0);
        // The empty database folder has no working file, so load() falls back to the shipped
        // default file and reports DefaultFile.
        QCOMPARE(tree.load(
                     db.filePath(traits.workingTreeFile), program.filePath(traits.defaultTreeFile)),
            CategoryTree::LoadSource::DefaultFile);
        const CategoryNode *root = tree.root();
        QCOMPARE(
            texts(root), QStringList({ " ALL CATEGORIES", " GENERAL", " INBOX", " RECYCLE BIN" }));
        QCOMPARE(texts(root->child(0)), userCategories);
        // Image and state image for each top-level node, in the order checked just above.
        const QList<QPair<int, int>> icons { { 0, 1 }, { 4, 5 }, { 9, 9 }, { 10, 10 } };
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(root->child(i)->imageIndex(), icons[i].first);
            QCOMPARE(root->child(i)->stateImageIndex(), icons[i].second);
        }
        // The first user category's state image is one above its image.
        QCOMPARE(root->child(0)->child(0)->imageIndex(), userImage);
        QCOMPARE(root->child(0)->child(0)->stateImageIndex(), userImage + 1);
        // The shipped file must equal the built-in default byte for byte.
        QCOMPARE(CategoryTreeFile::serialize(*root),
            CategoryTreeFile::serialize(*CategoryTree::builtInDefault(k)));
    }

    void sortsRecursivelyIgnoringCase()
    {
        CategoryTree tree(LibraryKind::Picture);
        CategoryNode *all = tree.root()->child(0);
        CategoryNode *family = all->child(0);
        tree.addCategory(family, "zoo");
        tree.addCategory(family, "Apple");
        tree.addCategory(family, "banana");
        tree.addCategory(all, "aunt");
        // sort() reaches nested levels and ignores case; a case-sensitive order would put 'aunt'
        // after 'Friends'.
        tree.sort();
        QCOMPARE(texts(all), QStringList({ "aunt", "Family", "Friends" }));
        QCOMPARE(texts(family), QStringList({ "Apple", "banana", "zoo" }));
    }

    void pathsAndRules()
    {
        CategoryTree tree(LibraryKind::Picture);
        CategoryNode *all = tree.root()->child(0);
        CategoryNode *family = all->child(0);
        CategoryNode *inbox = tree.root()->child(2);
        // Paths join node texts from the top-level node down with '->', without the root itself.
        QCOMPARE(CategoryTree::path(inbox), QStringLiteral(" INBOX"));
        QCOMPARE(CategoryTree::path(family), QStringLiteral(" ALL CATEGORIES->Family"));
        CategoryNode *kids = tree.addCategory(family, "Tom's kids");
        QCOMPARE(CategoryTree::path(kids), QStringLiteral(" ALL CATEGORIES->Family->Tom's kids"));
        QCOMPARE(tree.findByPath(" ALL CATEGORIES->Family->Tom's kids"), kids);

        // Thirty nested 20-character names would make the path 23 + 30 × 22 = 683 characters long;
        // the path comes out at exactly MaxPathLength, with its beginning kept.
        CategoryNode *deep = family;
        for (int i = 0; i < 30; ++i)
            deep = tree.addCategory(deep, QString(20, QChar('a' + i % 26)));
        QCOMPARE(CategoryTree::path(deep).size(), CategoryPaths::MaxPathLength);
        QVERIFY(CategoryTree::path(deep).startsWith(" ALL CATEGORIES->Family->aaaa"));

        QVERIFY(CategoryTree::canAddUnder(all));
        QVERIFY(CategoryTree::canAddUnder(family));
        QVERIFY(CategoryTree::canAddUnder(kids));
        // Children 1 to 3 of the default picture root are ' GENERAL', ' INBOX' and ' RECYCLE BIN';
        // none of them takes new children, a rename or removal.
        for (int i = 1; i < 4; ++i) {
            QVERIFY(!CategoryTree::canAddUnder(tree.root()->child(i)));
            QVERIFY(!CategoryTree::canRenameOrRemove(tree.root()->child(i)));
        }
        // ' ALL CATEGORIES' takes children but cannot itself be renamed or removed.
        QVERIFY(!CategoryTree::canRenameOrRemove(all));
        QVERIFY(CategoryTree::canRenameOrRemove(family));

        QVERIFY(CategoryPaths::inSubtree(" ALL CATEGORIES->Family", " ALL CATEGORIES->Family"));
        QVERIFY(
            CategoryPaths::inSubtree(" ALL CATEGORIES->Family->Kids", " ALL CATEGORIES->Family"));
        // 'Family2' begins with 'Family' but is not inside it.
        QVERIFY(!CategoryPaths::inSubtree(" ALL CATEGORIES->Family2", " ALL CATEGORIES->Family"));
    }

    void modelKeepsPersistentIndexesAcrossSort()
    {
        CategoryTreeModel model(LibraryKind::Video);
        const QModelIndex all = model.index(0, 0);
        QCOMPARE(all.data().toString(), QStringLiteral(" ALL CATEGORIES"));
        // A persistent index follows RA as its row moves, while the plain indexes here would go
        // stale.
        const QPersistentModelIndex ra = model.index(1, 0, all);
        QCOMPARE(ra.data().toString(), QStringLiteral("RA"));
        // The model sorts after each add, so 'Birds' lands at row 0 and pushes NC16 and RA down
        // one row each.
        const QModelIndex added = model.addCategory(all, "Birds");
        QCOMPARE(added.data().toString(), QStringLiteral("Birds"));
        QCOMPARE(added.row(), 0);
        QCOMPARE(ra.row(), 2);
        QCOMPARE(
            ra.data(CategoryTreeModel::PathRole).toString(), QStringLiteral(" ALL CATEGORIES->RA"));
        // Renaming sorts again: 'Zebras' moves to row 2 and RA returns to row 1.
        model.renameCategory(added, "Zebras");
        QCOMPARE(model.index(2, 0, all).data().toString(), QStringLiteral("Zebras"));
        QCOMPARE(ra.row(), 1);
        // Removing the row invalidates every persistent index to it.
        model.removeCategory(ra);
        QCOMPARE(model.rowCount(all), 2);
        QVERIFY(!ra.isValid());
    }
};

QTEST_GUILESS_MAIN(TestCategoryTree)
#include "tst_categorytree.moc"
