/*
 * Tests how the program treats its files: settings rewrites that keep foreign content, refusal to
 * save an oversized settings file, permissions of created and copied files, a password that leaves
 * the settings file only for a persistent keyring, reporting of a damaged database page, and
 * clamping of stored window places. Each test works in its own temporary folder from
 * TestProgramFolder or CatalogueFixture. The helpers read permission bits and file contents
 * directly, bypassing the code under test.
 */
#include "CatalogueFixture.h"
#include "TestProgramFolder.h"
#include "core/DatabasePassword.h"
#include "core/IniFile.h"
#include "core/KeyringSecretStore.h"
#include "core/LayoutMath.h"
#include "core/Preferences.h"
#include "core/PrivateFiles.h"
#include "core/SecretStore.h"
#include "database/Catalogue.h"
#include "database/CatalogueSchema.h"
#include "database/Cursor.h"
#include "database/Database.h"
#include "database/DatabaseMaintenance.h"
#include "database/FileTransfer.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Masks to the permission, setuid, setgid and sticky bits and drops the file type, so results
// compare as plain 0600 or 0700; if stat fails, the zeroed struct gives 0.
mode_t modeOf(const QString &path)
{
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A failed QVERIFY here returns only from this helper; the calling test goes on running.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A keyring that accepts everything (the machine has none).
class KeepingStore : public SessionSecretStore {
public:
    bool write(const QString &key, const QString &value) override
    {
        // The value is kept in session memory and success is reported whatever the base class
        // returned, so resolve() treats this store as a working keyring.
        SessionSecretStore::write(key, value);
        return true;
    }
    bool isPersistent() const override { return true; }
};

} // namespace

class TestSecurityFiles : public QObject {
    Q_OBJECT

private slots:
    // Comments, blank lines, lines before the first section, unknown and
    // garbage lines all survive a rewrite, in their order.
    void settingsRewriteKeepsEverything()
    {
        // The text covers a key before any section, spaces around '=', a garbage line, and both
        // ';' and '#' comments; serialize() must reproduce it byte for byte.
        const QByteArray text = "; written by hand\n"
                                "stray=before any section\n"
                                "\n"
                                "[GENERAL]\n"
                                "; the mail server\n"
                                "SMTP IP = 10.0.0.1\n"
                                "not a key line\n"
                                "My Own=kept\n"
                                "\n"
                                "# another comment style\n"
                                "[WINDOW STATUS]\n"
                                "Main_W=800\n";
        IniFile ini;
        ini.parse(text);
        QCOMPARE(ini.serialize(), text);
        // The key matches without the space before '=', but the value keeps the space after it.
        QCOMPARE(ini.readString("GENERAL", "SMTP IP", {}), QString(" 10.0.0.1"));

        // Three kinds of change: an existing key is changed in place, a new key goes into an
        // existing section, and a new section is created.
        ini.writeInteger("WINDOW STATUS", "Main_W", 900);
        ini.writeString("GENERAL", "SMTP User", "me");
        ini.writeString("DATA FOLDERS", "Video Folder", "/v/");
        const QByteArray out = ini.serialize();
        // The new key lands after the section's last key line, before its trailing blank line and
        // the comment that follows.
        QVERIFY(out.startsWith("; written by hand\nstray=before any section\n\n[GENERAL]\n"
                               "; the mail server\nSMTP IP = 10.0.0.1\nnot a key line\n"
                               "My Own=kept\nSMTP User=me\n\n# another comment style\n"));
        QVERIFY(out.contains("[WINDOW STATUS]\nMain_W=900\n\n[DATA FOLDERS]\nVideo Folder=/v/\n"));
        IniFile again;
        again.parse(out);
        QCOMPARE(again.readString("GENERAL", "My Own", {}), QString("kept"));
        QCOMPARE(again.readString("DATA FOLDERS", "Video Folder", {}), QString("/v/"));
    }

    // A file too large to read whole is never rewritten (that would cut it).
    void oversizedSettingsAreNotRewritten()
    {
        TestProgramFolder folder(false);
        const QString path = folder.filePath("config.ini");
        QByteArray big = "[GENERAL]\nSMTP IP=1.2.3.4\n";
        // The filler alone is kMaxBytes long, so the file exceeds the limit whatever the limit is,
        // and [LAST] lies beyond it.
        big += QByteArray(IniFile::kMaxBytes, ';') + "\n[LAST]\nKey=end\n";
        writeFile(path, big);
        IniFile ini(path);
        QVERIFY(ini.load());
        QVERIFY(ini.tooLarge());
        QCOMPARE(ini.readString("GENERAL", "SMTP IP", {}), QString("1.2.3.4"));
        ini.writeString("GENERAL", "SMTP IP", "5.6.7.8");
        QVERIFY(!ini.save());
        // An unchanged size shows the refused save left the file uncut.
        QCOMPARE(QFileInfo(path).size(), qint64(big.size()));

        writeFile(path, "[GENERAL]\nX=1\n");
        // The same object, reloaded from a small file, drops the too-large state and saves again,
        // so that state follows the latest load.
        QVERIFY(ini.load());
        QVERIFY(!ini.tooLarge());
        QVERIFY(ini.save());
    }

    // New files are the user's alone; existing ones keep their permissions.
    void createdFilesArePrivate()
    {
        TestProgramFolder folder(false);
        IniFile ini(folder.filePath("config.ini"));
        ini.writeString("GENERAL", "SMTP IP", "x");
        QVERIFY(ini.save());
        QCOMPARE(modeOf(ini.path()), mode_t(0600));
        QVERIFY(QFile::setPermissions(ini.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(ini.save());
        // Saving an existing 0644 file keeps 0644; only new files get 0600.
        QCOMPARE(modeOf(ini.path()), mode_t(0644));

        const QString data = folder.filePath("a/b/Data");
        QVERIFY(PrivateFiles::makeFolders(data));
        // The intermediate folder is made private, not only the last one.
        QCOMPARE(modeOf(folder.filePath("a")), mode_t(0700));
        QCOMPARE(modeOf(data), mode_t(0700));

        QString error;
        QVERIFY2(CatalogueSchema::writeShippedFiles(
                     folder.filePath("ship"), DatabasePassword::builtIn(), &error),
            qPrintable(error));
        for (const QString &name : { CatalogueSchema::dataFileName(), CatalogueSchema::ioFileName(),
                 CatalogueSchema::sendListFileName() }) {
            const QString file
                = folder.filePath("ship/" + CatalogueSchema::shippedDataFolder() + "/" + name);
            QVERIFY2(QFile::exists(file), qPrintable(file));
            QCOMPARE(modeOf(file), mode_t(0600));
            // A copy (moving the database folder) keeps the original's permissions.
            QVERIFY2(FileTransfer::copy(file, data + "/" + name, &error), qPrintable(error));
            QCOMPARE(modeOf(data + "/" + name), mode_t(0600));
        }
        const QString open = folder.filePath("open.bin");
        writeFile(open, "x");
        QVERIFY(QFile::setPermissions(
            open, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        // A copy keeps the source's mode even when it is open to others.
        QVERIFY(FileTransfer::copy(open, data + "/open.bin", &error));
        QCOMPARE(modeOf(data + "/open.bin"), mode_t(0644));
    }

    // Without a keyring nothing claims to keep a secret, and a password in
    // the settings file stays there; with one it moves out of the file.
    void secretsLeaveTheFileOnlyForAKeyring()
    {
        // With no session bus the keyring is not persistent; write() reports failure, yet the
        // value stays readable within this process.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        KeyringSecretStore keyring(QStringLiteral("Framewarden test"), 500);
        QVERIFY(!keyring.isPersistent());
        QVERIFY(!keyring.write("SMTP Pass", "pw"));
        QCOMPARE(keyring.read("SMTP Pass"), QString("pw")); // for this run

        TestProgramFolder folder(false);
        const QString path = folder.filePath("config.ini");
        const QByteArray text = "[DATA FOLDERS]\nDatabase Password=custom pw\n";
        writeFile(path, text);
        IniFile ini(path);
        QVERIFY(ini.load());
        bool left = false;
        // With no lasting store, the password is reported as left in the file, and the file stays
        // byte for byte the same.
        QCOMPARE(DatabasePassword::resolve(ini, keyring, &left), QString("custom pw"));
        QVERIFY(left);
        QCOMPARE(readFile(path), text);

        KeepingStore kept;
        // A persistent store takes the password, so it is removed from the file and later read
        // from the store.
        QCOMPARE(DatabasePassword::resolve(ini, kept, &left), QString("custom pw"));
        QVERIFY(!left);
        QVERIFY(!readFile(path).contains("custom pw"));
        IniFile after(path);
        QVERIFY(after.load());
        QCOMPARE(DatabasePassword::resolve(after, kept, &left), QString("custom pw"));
        SessionSecretStore empty;
        // With the password gone from both file and store, the built-in password is used.
        QCOMPARE(DatabasePassword::resolve(after, empty, &left), DatabasePassword::builtIn());
    }

    // A page of DATA.DAT that cannot be read is reported, not shown blank in
    // silence, and the integrity check names the damage.
    void unreadablePageIsReported()
    {
        CatalogueFixture fx;
        // A 400000-byte blob dwarfs the rest of the file, so its midpoint falls inside the
        // thumbnail.
        QVERIFY(fx.exec(fx.dataFile(),
            "INSERT INTO V_Lib (ID, File, Cat, MinFrame) "
            "VALUES ('v1', '/m/a.avi', ' INBOX', randomblob(400000))"));
        // Spoil a page in the middle of the thumbnail.
        QFile file(fx.dataFile());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(file.size() / 2));
        file.write(QByteArray(64, '\x5a'));
        file.close();

        Catalogue catalogue;
        QCOMPARE(catalogue.open(fx.dataFolder(), fx.password()), QString());
        Cursor &kt = catalogue.KT_VLIB();
        // The cursor may already be open after catalogue.open(), so it is opened only when needed.
        if (!kt.isOpen())
            QVERIFY(kt.open());
        QCOMPARE(kt.recordCount(), 1);
        QSignalSpy unreadable(&kt, &Cursor::recordUnreadable);
        QCOMPARE(kt.record(kt.keyAt(0), { "File" }).value("File").toString(), QString("/m/a.avi"));
        QCOMPARE(unreadable.size(), 0);
        // Reading the damaged field yields an empty record and exactly one signal carrying the
        // record's key, while reading only File raised none.
        QVERIFY(kt.record(kt.keyAt(0), { "MinFrame" }).isEmpty());
        QCOMPARE(unreadable.size(), 1);
        QCOMPARE(unreadable.at(0).at(0).toLongLong(), kt.keyAt(0));

        DatabaseMaintenance maintenance(catalogue);
        const DatabaseMaintenance::Removed removed = maintenance.checkIntegrity();
        QVERIFY(!removed.damage.isEmpty());
    }

    void restoredPlacesFitTheScreen_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("fitted");
        // Extreme ints test overflow both in fitToArea() and in parsing settings.
        const int big = std::numeric_limits<int>::max();
        const int small = std::numeric_limits<int>::min();
        QTest::newRow("inside") << 10 << 20 << 300 << 200 << QRect(10, 20, 300, 200);
        // Each size is clamped to the 1280x1000 area.
        QTest::newRow("huge size") << 0 << 0 << big << big << QRect(0, 0, 1280, 1000);
        // Places are pulled back so the window fits: 1280 - 300 = 980 and 1000 - 200 = 800.
        QTest::newRow("huge place") << big << big << 300 << 200 << QRect(980, 800, 300, 200);
        QTest::newRow("far off") << small << small << 300 << 200 << QRect(0, 0, 300, 200);
        // Width -40 and height 0 become the minimum of 1 by 1.
        QTest::newRow("bad size") << 5 << 5 << -40 << 0 << QRect(5, 5, 1, 1);
        QTest::newRow("overhang") << 1200 << 900 << 300 << 200 << QRect(980, 800, 300, 200);
        // Width max becomes 1280 and left becomes 1280 - 1280 = 0; height min becomes 1 and top
        // becomes 0.
        QTest::newRow("both wild") << big << small << big << small << QRect(0, 0, 1280, 1);
    }

    void restoredPlacesFitTheScreen()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QRect, fitted);
        QCOMPARE(LayoutMath::fitToArea(left, top, width, height, QRect(0, 0, 1280, 1000)), fitted);
        // Stored values pass the settings reader without overflowing.
        IniFile ini;
        ini.parse(QStringLiteral("[WINDOW STATUS]\nWindow_P Left=%1\nWindow_P Top=%2\n"
                                 "Window_P Width=%3\nWindow_P Height=%4\n")
                      .arg(left)
                      .arg(top)
                      .arg(width)
                      .arg(height)
                      .toUtf8());
        // Values read back through WindowStatus must fit to the same rectangle as the direct call.
        const QRect p = WindowStatus::read(ini).windowP;
        QCOMPARE(LayoutMath::fitToArea(
                     p.left(), p.top(), p.width(), p.height(), QRect(0, 0, 1280, 1000)),
            fitted);
    }
};

// Runs with a QCoreApplication, without GUI classes.
QTEST_GUILESS_MAIN(TestSecurityFiles)
#include "tst_security_files.moc"
