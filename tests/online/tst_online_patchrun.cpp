// The updater companion against a local web server: a signed update is
// fetched, checked, installed and started; anything wrong leaves the
// installed program as it was.
#include "OnlineFixture.h"
#include "core/FileLock.h"
#include "core/SingleInstance.h"
#include "online/UpdateRun.h"
#include "online/companions/PatchrunWindow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

#include <openssl/evp.h>

using namespace OnlineTest;

namespace {

// A test key pair of our own.
class TestKey {
public:
    // Each TestKey generates a new Ed25519 pair, so two instances never sign alike. The OpenSSL
    // return values are not checked.
    TestKey()
    {
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        EVP_PKEY_keygen(ctx, &m_key);
        EVP_PKEY_CTX_free(ctx);
    }
    ~TestKey() { EVP_PKEY_free(m_key); }
    QByteArray publicKey() const
    {
        // An Ed25519 public key is 32 raw bytes, and that is the form given to
        // UpdateRun::Settings::publicKey.
        QByteArray raw(32, '\0');
        size_t n = 32;
        EVP_PKEY_get_raw_public_key(m_key, reinterpret_cast<unsigned char *>(raw.data()), &n);
        return raw;
    }
    QByteArray sign(const QByteArray &text) const
    {
        // An Ed25519 signature is 64 bytes. The digest is passed as null because Ed25519 signs the
        // whole message directly. The result is base64, the text published as manifest.json.sig.
        QByteArray sig(64, '\0');
        size_t n = 64;
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(sig.data()), &n,
            reinterpret_cast<const unsigned char *>(text.constData()), size_t(text.size()));
        EVP_MD_CTX_free(ctx);
        return sig.toBase64();
    }

private:
    EVP_PKEY *m_key = nullptr;
};

// The two contents differ in length, so a short download or a leftover old file is easy to tell
// apart.
const QByteArray kOldData = "old data\n";
const QByteArray kNewData = "new data, a little longer\n";

QByteArray script(const QByteArray &body)
{
    // Wraps a shell body into an executable script, since the installed program and its
    // replacement are both run as programs.
    return "#!/bin/sh\n" + body + "\n";
}

struct UpdateCase {
    // lockPath is built from target.path(), which works only because target is declared before
    // lockPath and so is constructed first.
    UpdateCase()
        : lockPath(SingleInstance(target.path()).lockPath())
    {
        // The old program writes old-started next to itself, which lets the rollback test see that
        // it was started again.
        oldProgram = script("echo old > \"$(dirname \"$0\")/old-started\"");
        // The new program holds the program's lock, as the real one does.
        newProgram = script("exec flock -n '" + lockPath.toUtf8() + "' sleep 4");
        writeFile(target.filePath("framewarden"), oldProgram);
        QFile::setPermissions(
            target.filePath("framewarden"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(target.filePath("Data/data.txt"), kOldData);
        // Only framewarden is marked executable. Help/new.htm does not exist in the old install,
        // so oldInstalled can tell whether new files leaked in.
        files = { { "framewarden", newProgram, true }, { "Data/data.txt", kNewData, false },
            { "Help/new.htm", "<p>new</p>", false } };
    }
    struct File {
        QString path;
        QByteArray bytes;
        bool executable;
    };
    // Describes each file by path, byte size, hex SHA-256 and executable flag. The default version
    // 9.1 is above the installed 4.4 set in settings, so an update is due.
    QByteArray manifest(const QString &version = "9.1") const
    {
        QJsonArray list;
        for (const File &f : files)
            list.append(QJsonObject { { "path", f.path }, { "size", f.bytes.size() },
                { "sha256",
                    QString::fromLatin1(
                        QCryptographicHash::hash(f.bytes, QCryptographicHash::Sha256).toHex()) },
                { "executable", f.executable } });
        return QJsonDocument(QJsonObject { { "version", version }, { "files", list } }).toJson();
    }
    // Publishes files and a signed manifest; served bytes may differ.
    void publish(const QByteArray &manifestText, const QByteArray &signature,
        const QHash<QString, QByteArray> &served = {})
    {
        writeFile(site.filePath("manifest.json"), manifestText);
        writeFile(site.filePath("manifest.json.sig"), signature);
        // A path missing from served gets its true bytes, so a test can corrupt just one file.
        for (const File &f : files)
            writeFile(site.filePath(f.path), served.value(f.path, f.bytes));
    }
    UpdateRun::Settings settings(const QString &address) const
    {
        UpdateRun::Settings s;
        s.address = QUrl(address);
        s.publicKey = key.publicKey();
        s.installedVersion = QVersionNumber(4, 4);
        s.targetFolder = target.path();
        s.lockPath = lockPath;
        // The new program has 3 s to show that it started, and the lock is checked every 50 ms.
        s.startWaitMs = 3000;
        s.pollMs = 50;
        return s;
    }
    // True only if every trace of the update is absent: old program and data, no Help/new.htm and
    // no .update work folder.
    bool oldInstalled() const
    {
        return readFile(target.filePath("framewarden")) == oldProgram
            && readFile(target.filePath("Data/data.txt")) == kOldData
            && !QFile::exists(target.filePath("Help/new.htm"))
            && !QFileInfo::exists(target.filePath(".update"));
    }

    QTemporaryDir target;
    QTemporaryDir site;
    TestKey key;
    QString lockPath;
    QByteArray oldProgram;
    QByteArray newProgram;
    QList<File> files;
};

// An address where nothing listens.
QString closedAddress()
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
}

struct Result {
    UpdateRun::Outcome outcome;
    QString text;
};

Result runUpdate(PatchrunWindow &window)
{
    // The spy is attached before start, so a finished emitted during start is not missed. In that
    // case wait times out, but the spy is not empty, so its result is still read.
    QSignalSpy done(&window.run(), &UpdateRun::finished);
    window.show();
    window.run().start();
    if (!done.wait(60000) && done.isEmpty())
        return { UpdateRun::Outcome::Failed, "no end" };
    // The finished signal carries the outcome first and the message text second.
    return { done.first().at(0).value<UpdateRun::Outcome>(), done.first().at(1).toString() };
}

} // namespace

class TestOnlinePatchrun : public QObject {
    Q_OBJECT
private slots:
    void installsAfterTheProgramHasClosed()
    {
        UpdateCase u;
        u.publish(u.manifest(), u.key.sign(u.manifest()));
        TestHttpServer http(u.site.path());
        QVERIFY(http.isRunning());
        // The program still runs (its close was refused): the updater waits.
        auto running = std::make_unique<FileLock>(u.lockPath);
        // Locked means this FileLock took the lock itself.
        QCOMPARE(running->tryLock(), FileLock::Result::Locked);
        PatchrunWindow window(u.settings(http.url()));
        QSignalSpy done(&window.run(), &UpdateRun::finished);
        window.show();
        window.run().start();
        QTRY_VERIFY_WITH_TIMEOUT(window.statusText().contains("Waiting for Framewarden"), 30000);
        // The updater has had 300 ms to act, yet it must not have finished or touched the data.
        QTest::qWait(300);
        QVERIFY(done.isEmpty());
        QCOMPARE(readFile(u.target.filePath("Data/data.txt")), kOldData);
        // Releasing the lock lets the waiting updater go on to install.
        running.reset();
        QVERIFY(done.wait(30000));
        QCOMPARE(done.first().at(0).value<UpdateRun::Outcome>(), UpdateRun::Outcome::Installed);
        for (const auto &f : u.files)
            QCOMPARE(readFile(u.target.filePath(f.path)), f.bytes);
        QVERIFY(QFileInfo(u.target.filePath("framewarden")).isExecutable());
        QVERIFY(!QFileInfo::exists(u.target.filePath(".update")));
        QCOMPARE(UpdateRun::installedVersion(u.target.path(), QVersionNumber(4, 4)),
            QVersionNumber(9, 1));
        QVERIFY(!window.findChild<QPushButton *>("SB_Cancel")->isEnabled());
    }

    void refusesWhatDoesNotCheckOut()
    {
        const struct {
            const char *name;
            // change selects how the switch below spoils the published update. The cases run 1 to
            // 9, and 9 is applied after publishing.
            int change;
            UpdateRun::Outcome outcome;
            const char *expected;
        } cases[] = {
            { "tampered file", 1, UpdateRun::Outcome::Failed, "does not match" },
            { "download stops half way", 2, UpdateRun::Outcome::Failed, "does not match" },
            { "manifest changed after signing", 3, UpdateRun::Outcome::Failed, "not signed" },
            { "signed by another key", 4, UpdateRun::Outcome::Failed, "not signed" },
            { "truncated manifest", 5, UpdateRun::Outcome::Failed, "damaged" },
            { "manifest too large", 6, UpdateRun::Outcome::Failed, "too large" },
            { "file outside the folder", 7, UpdateRun::Outcome::Failed, "unsafe" },
            { "same version", 8, UpdateRun::Outcome::UpToDate, "Already up to date" },
            { "no signature", 9, UpdateRun::Outcome::Failed, "cannot be reached" },
        };
        for (const auto &c : cases) {
            UpdateCase u;
            QByteArray text = u.manifest();
            QByteArray sig = u.key.sign(text);
            QHash<QString, QByteArray> served;
            switch (c.change) {
            case 1:
                // Same length as kNewData but different bytes, so only the SHA-256 check can catch
                // it.
                served["Data/data.txt"] = "new data, a little LONGER\n";
                break;
            case 2:
                // Only the first 10 bytes are served, so both the size and the hash disagree.
                served["Data/data.txt"] = kNewData.left(10);
                break;
            case 3:
                // The manifest is edited after signing, so the signature no longer matches.
                text.replace("9.1", "9.2");
                break;
            case 4:
                sig = TestKey().sign(text);
                break;
            case 5:
                // Half the JSON is cut off and then re-signed, so the signature passes but parsing
                // fails.
                text.chop(text.size() / 2);
                sig = u.key.sign(text);
                break;
            case 6:
                // Adds 71680 spaces and re-signs, so only a size limit on the manifest can refuse
                // it.
                text += QByteArray(70 * 1024, ' ');
                sig = u.key.sign(text);
                break;
            case 7:
                // A path that climbs out of the target folder, correctly hashed and signed.
                u.files.append({ "../outside.txt", "x", false });
                text = u.manifest();
                sig = u.key.sign(text);
                break;
            case 8:
                // A version equal to the installed 4.4 means nothing is installed.
                text = u.manifest("4.4");
                sig = u.key.sign(text);
                break;
            default:
                break;
            }
            u.publish(text, sig, served);
            // With the signature file gone, the server has nothing at that address, and the run
            // reports the server as unreachable.
            if (c.change == 9)
                QFile::remove(u.site.filePath("manifest.json.sig"));
            TestHttpServer http(u.site.path());
            QVERIFY(http.isRunning());
            PatchrunWindow window(u.settings(http.url()));
            const Result r = runUpdate(window);
            QVERIFY2(r.outcome == c.outcome, qPrintable(QString(c.name) + ": " + r.text));
            QVERIFY2(r.text.contains(c.expected), qPrintable(QString(c.name) + ": " + r.text));
            // The window's status must show the same text the run reported.
            QVERIFY2(window.statusText() == r.text, c.name);
            QVERIFY2(u.oldInstalled(), c.name);
        }
    }

    void unreachableAddressChangesNothing()
    {
        UpdateCase u;
        PatchrunWindow window(u.settings(closedAddress()));
        const Result r = runUpdate(window);
        QCOMPARE(r.outcome, UpdateRun::Outcome::Failed);
        QVERIFY2(r.text.contains("cannot be reached"), qPrintable(r.text));
        QVERIFY(u.oldInstalled());
    }

    // A run cut off while it replaced files, or while it cleared up after
    // the new version was accepted: the next run (here one that finds no
    // server) leaves a whole version in place.
    void anUpdateCutOffIsMendedByTheNextRun()
    {
        // newInPlace means new files were already written after the old ones were moved aside.
        // accepted means the .update/accepted marker exists.
        struct Case {
            const char *name;
            bool newInPlace;
            bool accepted;
        };
        const Case cases[] = { { "between the two renames", false, false },
            { "after replacing the files", true, false }, { "while clearing up", true, true } };
        for (const Case &c : cases) {
            UpdateCase u;
            const QString old = u.target.filePath(".update/old/");
            const QList<QPair<QString, QByteArray>> replaced
                = { { "framewarden", u.newProgram }, { "Data/data.txt", kNewData } };
            // Copies a cut-off run by hand: each current file is moved under .update/old, and a
            // new copy is written in its place if newInPlace is set.
            for (const auto &[path, bytes] : replaced) {
                QDir().mkpath(QFileInfo(old + path).path());
                QVERIFY(QFile::rename(u.target.filePath(path), old + path));
                if (c.newInPlace)
                    writeFile(u.target.filePath(path), bytes);
            }
            if (c.accepted)
                writeFile(u.target.filePath(".update/accepted"), "");
            // Nothing listens at this address, so the run fails, but only after it has mended the
            // folder.
            PatchrunWindow window(u.settings(closedAddress()));
            const Result r = runUpdate(window);
            QCOMPARE(r.outcome, UpdateRun::Outcome::Failed);
            // With the marker the new version is kept and .update is cleared. Without it the old
            // files come back.
            if (c.accepted) {
                QCOMPARE(readFile(u.target.filePath("framewarden")), u.newProgram);
                QCOMPARE(readFile(u.target.filePath("Data/data.txt")), kNewData);
                QVERIFY(!QFileInfo::exists(u.target.filePath(".update")));
            } else {
                QVERIFY2(u.oldInstalled(), c.name);
            }
        }
    }

    void aNewProgramThatDoesNotStartIsRolledBack()
    {
        UpdateCase u;
        // This program exits with code 3 at once and never takes the lock. The run must end
        // RolledBack.
        u.newProgram = script("exit 3");
        u.files[0].bytes = u.newProgram;
        u.publish(u.manifest(), u.key.sign(u.manifest()));
        TestHttpServer http(u.site.path());
        QVERIFY(http.isRunning());
        PatchrunWindow window(u.settings(http.url()));
        const Result r = runUpdate(window);
        QCOMPARE(r.outcome, UpdateRun::Outcome::RolledBack);
        QVERIFY(u.oldInstalled());
        // The previous program is started again.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(u.target.filePath("old-started")), 10000);
        // The reported version falls back to 4.4, so the failed 9.1 is not recorded.
        QCOMPARE(UpdateRun::installedVersion(u.target.path(), QVersionNumber(4, 4)),
            QVersionNumber(4, 4));
    }

    void cancelWhileWaitingChangesNothing()
    {
        UpdateCase u;
        u.publish(u.manifest(), u.key.sign(u.manifest()));
        TestHttpServer http(u.site.path());
        QVERIFY(http.isRunning());
        FileLock running(u.lockPath);
        QCOMPARE(running.tryLock(), FileLock::Result::Locked);
        PatchrunWindow window(u.settings(http.url()));
        QSignalSpy done(&window.run(), &UpdateRun::finished);
        window.show();
        window.run().start();
        QTRY_VERIFY_WITH_TIMEOUT(window.statusText().contains("Waiting for Framewarden"), 30000);
        QTest::mouseClick(window.findChild<QPushButton *>("SB_Cancel"), Qt::LeftButton);
        // Cancel ends the run at once: finished has already been emitted once by the time the
        // click returns.
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().at(0).value<UpdateRun::Outcome>(), UpdateRun::Outcome::Cancelled);
        QVERIFY(u.oldInstalled());
    }
};

QTEST_MAIN(TestOnlinePatchrun)
#include "tst_online_patchrun.moc"
