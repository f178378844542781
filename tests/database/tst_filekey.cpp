/*
 * Checks the key derivation that lets a connection open an encrypted database file from a password
 * without the engine deriving the key itself. FileKey's PBKDF2-HMAC-SHA1 output is compared with
 * known vectors. Its raw key form is passed straight to the engine, and Database is expected to
 * fall back to the password when the derived key does not fit. Test files are made with the engine
 * directly in one temporary folder, and rowsWithKey reads them back the same way. A FileKeys
 * object is shared across threads and files to count how many derivations a password and its salts
 * need.
 */
#include "database/CatalogueSchema.h"
#include "database/Database.h"
#include "database/FileKey.h"
#include "database/FileKeys.h"
#include "database/Statement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// Defined before the include so sqlite3.h declares sqlite3_key.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

class TestFileKey : public QObject {
    Q_OBJECT
private slots:
    void derivationMatchesTheStandard_data();
    void derivationMatchesTheStandard();
    void derivedKeyOpensWhatThePasswordMade();
    void filesWithOtherSettingsStillOpen();
    void wrongPasswordAndShortFilesFail();
    void filesSharingASaltShareOneDerivation();
    void shippedFilesShareAFreshSalt();

private:
    QString makeFile(const QString &name, const QByteArray &password);
    static int rowsWithKey(const QString &file, const QByteArray &key);

    // One temporary folder serves every test, and each test uses its own file names in it.
    QTemporaryDir m_dir;
};

void TestFileKey::derivationMatchesTheStandard_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("key");
    // Published PBKDF2-HMAC-SHA1 vectors, and the cases the fast loop could
    // get wrong: a password longer than a hash block (hashed first), an empty
    // password, a key of two and three blocks, the engine's own settings.
    QTest::newRow("1 iteration") << QByteArray("password") << QByteArray("salt") << 1
                                 << QByteArray("0c60c80f961f0e71f3a9b524af6012062fe037a6");
    QTest::newRow("2 iterations") << QByteArray("password") << QByteArray("salt") << 2
                                  << QByteArray("ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
    QTest::newRow("4096 iterations") << QByteArray("password") << QByteArray("salt") << 4096
                                     << QByteArray("4b007901b765489abead49d926f721d065a429c1");
    QTest::newRow("25-byte key") << QByteArray("passwordPASSWORDpassword")
                                 << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096
                                 << QByteArray(
                                        "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
    QTest::newRow("embedded zero bytes") << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5)
                                         << 4096 << QByteArray("56fa6aa75548099dcc37d7f03425e0c3");
    QTest::newRow("empty password, 40-byte key")
        << QByteArray() << QByteArray("salt") << 3
        << QByteArray("0cebfb1825d38ce91db4a69a0b9e776b2a2323eb4fcbcfdce402926cfc260d48"
                      "48301644901249dc");
    // The salt is the bytes 0 to 15.
    QByteArray salt16;
    for (char c = 0; c < 16; ++c)
        salt16.append(c);
    QTest::newRow("long password, engine settings")
        << QByteArray(100, 'p') << salt16 << FileKey::kIterations
        << QByteArray("0642494d6df994a43e2daa38f35e94146b4ec71cbc627ac82c38778a419e5ae4");
}

void TestFileKey::derivationMatchesTheStandard()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, key);
    // The hex string holds two digits per byte, so its length sets the key size asked for, for
    // example 25 bytes for the 50-digit vector.
    const QByteArray derived = FileKey::pbkdf2Sha1(password, salt, iterations, int(key.size() / 2));
    QCOMPARE(derived.toHex(), key);
}

// Creates a file encrypted by the engine's own derivation from the password, holding table t with
// three rows. Return codes are not checked here; a bad file shows up later when rowsWithKey
// returns -1.
QString TestFileKey::makeFile(const QString &name, const QByteArray &password)
{
    const QString path = m_dir.filePath(name);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_key(db, password.constData(), int(password.size()));
    sqlite3_exec(
        db, "CREATE TABLE t(x); INSERT INTO t VALUES (1), (2), (3);", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return path;
}

// Opens the file read-only with the given key and returns the row count of t. It returns -1 when
// the open, prepare or step fails, which is how a wrong key shows.
int TestFileKey::rowsWithKey(const QString &file, const QByteArray &key)
{
    sqlite3 *db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_key(db, key.constData(), int(key.size()));
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            rows = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return rows;
}

void TestFileKey::derivedKeyOpensWhatThePasswordMade()
{
    // Non-ASCII UTF-8 bytes and double quotes check that the password bytes reach the derivation
    // unchanged after the trip through QString.
    const QByteArray password = "p\xc3\xa4ss \"word\"";
    const QString file = makeFile(QStringLiteral("plain.dat"), password);
    const QByteArray rawKey = FileKey::rawKeyFor(file, password);
    // The raw key is x', then two hex digits per key byte, then a closing quote, hence 3 + 2 *
    // kKeyBytes characters.
    QVERIFY(rawKey.startsWith("x'") && rawKey.endsWith('\''));
    QCOMPARE(rawKey.size(), 3 + 2 * FileKey::kKeyBytes);
    // The engine itself accepts the derived key as the file's key...
    QCOMPARE(rowsWithKey(file, rawKey), 3);
    // ...and our connection opens and writes the file, which the password
    // still opens afterwards.
    {
        Database db;
        QVERIFY2(db.open(file, QString::fromUtf8(password)), qPrintable(db.errorText()));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO t VALUES (4)")));
    }
    // The password still counts 4 rows, so writing through the derived key left the file readable
    // with the password.
    QCOMPARE(rowsWithKey(file, password), 4);
}

void TestFileKey::filesWithOtherSettingsStillOpen()
{
    // Engine defaults other than the ones the derivation assumes: the derived
    // key does not fit, and the connection falls back to the engine's own
    // derivation from the password.
    auto setDefaultIterations = [](int n) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_key(db, "k", 1);
        const QByteArray sql = "PRAGMA cipher_default_kdf_iter = " + QByteArray::number(n);
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    };
    setDefaultIterations(4000);
    const QString file = makeFile(QStringLiteral("other.dat"), "pw");
    // With 4000 iterations the raw key derived for kIterations does not open the file.
    QCOMPARE(rowsWithKey(file, FileKey::rawKeyFor(file, "pw")), -1);
    Database db;
    const bool opened = db.open(file, QStringLiteral("pw"));
    // The default is restored before the QVERIFY, because a failed QVERIFY returns early and would
    // leave later tests at 4000.
    setDefaultIterations(FileKey::kIterations);
    QVERIFY2(opened, qPrintable(db.errorText()));
    Statement count(db, QStringLiteral("SELECT count(*) FROM t"));
    QVERIFY(count.step());
    QCOMPARE(count.integer(0), 3);
}

void TestFileKey::wrongPasswordAndShortFilesFail()
{
    const QString file = makeFile(QStringLiteral("locked.dat"), "right");
    Database db;
    QVERIFY(!db.open(file, QStringLiteral("wrong")));
    QVERIFY(!db.isOpen());
    QVERIFY(!db.errorText().isEmpty());

    const QString shortFile = m_dir.filePath(QStringLiteral("short.dat"));
    QFile f(shortFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("SQLite");
    f.close();
    // A six-byte file is shorter than a salt and a missing file has none, so no raw key is made
    // for either.
    QVERIFY(FileKey::rawKeyFor(shortFile, "right").isEmpty());
    QVERIFY(FileKey::rawKeyFor(m_dir.filePath(QStringLiteral("missing.dat")), "x").isEmpty());
    QVERIFY(!db.open(shortFile, QStringLiteral("right")));
}

void TestFileKey::filesSharingASaltShareOneDerivation()
{
    // Giving this fixed salt to create makes three files that share one derivation.
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    QStringList files;
    for (const char *name : { "a.dat", "b.dat", "c.dat" }) {
        Database db;
        const QString path = m_dir.filePath(QLatin1String(name));
        QVERIFY2(db.create(path, QStringLiteral("pw"), salt), qPrintable(db.errorText()));
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE t(x); INSERT INTO t VALUES (1), (2), (3)")));
        files << path;
    }
    // The fourth file gets its salt from the engine, so it needs a derivation of its own.
    files << makeFile(QStringLiteral("own-salt.dat"), "pw");
    for (const QString &file : files)
        QCOMPARE(rowsWithKey(file, "pw"), 3); // the password alone opens each
    // saltOf reads back the salt that was passed to create.
    QCOMPARE(FileKey::saltOf(files.at(0)), salt);

    // Opened at once from four threads: one derivation per salt.
    FileKeys keys(QStringLiteral("pw"));
    QList<QThread *> threads;
    QList<bool> opened(files.size(), false);
    for (qsizetype i = 0; i < files.size(); ++i)
        threads << QThread::create([&, i] {
            Database db;
            opened[i] = db.open(files.at(i), QStringLiteral("pw"), &keys);
        });
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        QVERIFY(t->wait(30000));
        delete t;
    }
    QCOMPARE(opened, QList<bool>(files.size(), true));
    // Four opens need only two derivations: one for the shared salt and one for own-salt.dat.
    QCOMPARE(keys.derivations(), 2);

    // Keys for another password are not used for this one.
    Database wrong;
    QVERIFY(!wrong.open(files.at(0), QStringLiteral("other"), &keys));
    // Opening with a password other than the one keys was built for fails and leaves the count at
    // 2.
    QCOMPARE(keys.derivations(), 2);
}

void TestFileKey::shippedFilesShareAFreshSalt()
{
    QByteArray firstSalt;
    for (const char *folder : { "one", "two" }) {
        const QString root = m_dir.filePath(QLatin1String(folder));
        QString error;
        // Writes the system file and the three data-folder files under root, with one salt drawn
        // for each call.
        QVERIFY2(CatalogueSchema::writeShippedFiles(root, QStringLiteral("pw"), &error),
            qPrintable(error));
        const QDir data(QDir(root).filePath(CatalogueSchema::shippedDataFolder()));
        const QStringList files = { QDir(root).filePath(CatalogueSchema::systemFileName()),
            data.filePath(CatalogueSchema::dataFileName()),
            data.filePath(CatalogueSchema::ioFileName()),
            data.filePath(CatalogueSchema::sendListFileName()) };
        const QByteArray salt = FileKey::saltOf(files.first());
        QCOMPARE(salt.size(), FileKey::kSaltBytes);
        FileKeys keys(QStringLiteral("pw"));
        for (const QString &file : files) {
            QCOMPARE(FileKey::saltOf(file), salt);
            Database db;
            QVERIFY2(db.open(file, QStringLiteral("pw"), &keys), qPrintable(db.errorText()));
        }
        // All four files open after a single derivation because they share the salt.
        QCOMPARE(keys.derivations(), 1);
        QVERIFY(salt != firstSalt); // each writing draws its own
        firstSalt = salt;
    }
}

QTEST_GUILESS_MAIN(TestFileKey)
#include "tst_filekey.moc"
