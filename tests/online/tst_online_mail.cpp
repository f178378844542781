// The mail companion's window sending the send list through a real SMTP
// server (aiosmtpd) on this machine.
#include "OnlineFixture.h"
#include "core/FileLock.h"
#include "core/SecretStore.h"
#include "online/CompanionSettings.h"
#include "online/MimeMessage.h"
#include "online/SendList.h"
#include "online/companions/SendWindow.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpServer>
#include <QtTest>

using namespace OnlineTest;

namespace {

// The login that both the test server and each MailRun are given, so a login succeeds unless a
// case passes another password to MailRun.
const QString kUser = QStringLiteral("sender@example.org");
const QString kPassword = QStringLiteral("s3cret pass");

// Each MailRun owns a fresh program folder, its own session secret store and the settings read
// from them, so cases never share a send list, a lock or a stored password.
struct MailRun {
    explicit MailRun(int port, const QString &password = kPassword)
    {
        writeFile(folder.filePath("config.ini"),
            QStringLiteral("[GENERAL]\nSMTP IP=127.0.0.1:%1\nSMTP User=%2\n")
                .arg(port)
                .arg(kUser)
                .toUtf8());
        // The password is kept out of config.ini and goes only into the secret store, under the
        // name the settings reader looks up.
        secrets.write(CompanionSettings::smtpSecretName(), password);
        settings = CompanionSettings::read(folder.path(), secrets);
    }
    // Writes the bytes under media/ and returns the full path, which is the form the send-list
    // rows take.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath("media/" + name);
        writeFile(path, bytes);
        return path;
    }
    // loadList runs before show, so the window already holds the list and its lock once it
    // appears. The unique_ptr lets a test close the window, which the failure cases check releases
    // the lock.
    std::unique_ptr<SendWindow> open()
    {
        auto w = std::make_unique<SendWindow>(settings, secrets);
        w->loadList();
        w->show();
        return w;
    }
    // Each field is cleared before typing because a reused window may still hold earlier text. An
    // empty cc leaves Edit_Cc empty.
    static void fill(SendWindow &w, const QString &to, const QString &cc = {})
    {
        w.findChild<QLineEdit *>("Edit_To")->clear();
        QTest::keyClicks(w.findChild<QLineEdit *>("Edit_To"), to);
        w.findChild<QLineEdit *>("Edit_Cc")->clear();
        QTest::keyClicks(w.findChild<QLineEdit *>("Edit_Cc"), cc);
    }
    // Waits up to 60 s for isSending to turn false, so the result text is final when this returns.
    static void send(SendWindow &w)
    {
        QTest::mouseClick(w.findChild<QPushButton *>("SB_Send"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w.isSending(), 60000);
    }
    // Probes with a second FileLock on the list's lock path. Held means someone else owns it,
    // which here is the window. Any other result, such as taking the lock, counts as free.
    bool listLocked() const
    {
        FileLock probe(SendList::lockPath(settings.databaseFolder));
        return probe.tryLock() == FileLock::Result::Held;
    }

    TestProgramFolder folder;
    SessionSecretStore secrets;
    CompanionSettings settings;
};

} // namespace

class TestOnlineMail : public QObject {
    Q_OBJECT
private slots:
    // An odd size of 100001 bytes read through a 7000-byte buffer makes the last read a partial
    // one. The bytes read back must add up exactly to totalBytes, and the non-ASCII subject must
    // come out as a UTF-8 base64 encoded word.
    void messageReadsBackAsItsStatedSize()
    {
        TestProgramFolder folder;
        const QString path = folder.filePath("a.bin");
        QVERIFY(writeFile(path, randomBytes(100001)));
        MimeMessage m;
        m.setFrom(kUser);
        m.setTo({ "a@example.org" });
        m.setSubject(QStringLiteral("Grüße"));
        m.addAttachment(path);
        QVERIFY(m.start());
        QByteArray all;
        char buffer[7000];
        qint64 n;
        while ((n = m.read(buffer, sizeof buffer)) > 0)
            all.append(buffer, n);
        // read returns 0 at the end and a negative value on error. Checking for exactly 0 tells a
        // clean end from a failure.
        QCOMPARE(n, 0);
        QCOMPARE(qint64(all.size()), m.totalBytes());
        QVERIFY(all.contains("Subject: =?UTF-8?B?"));
    }

    void sendsTheListWithLoginAndAttachments()
    {
        TestSmtpServer server(kUser, kPassword);
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));
        MailRun run(server.port());
        const QByteArray picture = randomBytes(300 * 1024);
        const QByteArray clip = randomBytes(4321);
        // This path is never written, so the third row points at a file that does not exist.
        const QString missing = run.folder.filePath("media/gone.avi");
        QVERIFY(writeSendList(run.folder,
            { run.file(QStringLiteral("Straße ü.jpg"), picture), run.file("clip.avi", clip),
                missing }));
        auto w = run.open();
        QVERIFY(w->holdsList());
        QVERIFY(run.listLocked());
        auto *grid = w->findChild<QTableWidget *>("Grid_Items");
        // The missing file still gets a row, marked "missing" in column 3 and unticked, so it is
        // not attached.
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->item(2, 3)->text(), QString("missing"));
        QCOMPARE(grid->item(2, 0)->checkState(), Qt::Unchecked);

        // The en dash and the emoji fall outside Latin-1, and the length makes the header fold.
        // The server must still decode it back to exactly this text.
        const QString subject
            = QStringLiteral("Grüße aus dem Urlaub – 🎥 ein sehr langer Betreff, der gefaltet wird");
        MailRun::fill(*w, "a@example.org; b@example.org", "c@example.org");
        // Typed keys carry Latin-1 only; the rest of the subject is pasted.
        w->findChild<QLineEdit *>("Edit_Subject")->insert(subject);
        // A login is sent encrypted unless the user allows otherwise; the
        // test server offers no encryption.
        auto *tls = w->findChild<QCheckBox *>("CB_RequireTls");
        QVERIFY(tls->isChecked());
        // The click lands 8 px in from the left, at mid-height, so it hits the check box's
        // indicator rather than its label.
        QTest::mouseClick(tls, Qt::LeftButton, {}, QPoint(8, tls->height() / 2));
        QVERIFY(!tls->isChecked());
        MailRun::send(*w);
        QVERIFY2(w->resultText().contains("has been sent"), qPrintable(w->resultText()));

        const QList<QJsonObject> mails = server.messages();
        // One message carries all three recipients, a and b from To and c from Cc, and only the
        // two files that exist.
        QCOMPARE(mails.size(), 1);
        const QJsonObject mail = mails.first();
        QCOMPARE(mail["auth_login"].toString(), kUser);
        QCOMPARE(mail["subject"].toString(), subject);
        QCOMPARE(mail["rcpt"].toArray().size(), 3);
        const QJsonArray parts = mail["attachments"].toArray();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0]["filename"].toString(), QStringLiteral("Straße ü.jpg"));
        QCOMPARE(parts[0]["type"].toString(), QString("image/jpeg"));
        // The server reports each attachment as base64. Decoding it must give back the random
        // bytes exactly, which shows the transfer encoding lost nothing.
        QVERIFY(QByteArray::fromBase64(parts[0]["data"].toString().toLatin1()) == picture);
        QCOMPARE(parts[1]["filename"].toString(), QString("clip.avi"));
        QVERIFY(QByteArray::fromBase64(parts[1]["data"].toString().toLatin1()) == clip);

        // Sent once: the list is free again and the window cannot send it twice.
        QVERIFY(!w->holdsList());
        QVERIFY(!run.listLocked());
        QVERIFY(!w->findChild<QPushButton *>("SB_Send")->isEnabled());
    }

    void failuresSendNothingAndKeepTheList()
    {
        TestSmtpServer server(kUser, kPassword);
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));
        // port 0 uses the test server, and a negative port uses a local port with nothing
        // listening. expected is a piece of the window's result text.
        const struct {
            const char *name;
            int port; // 0: the test server
            QString password;
            QString to;
            bool requireTls;
            bool removeFile;
            QString expected;
        } cases[] = {
            { "wrong password", 0, "wrong", "a@example.org", false, false, "535" },
            { "malformed address", 0, kPassword, "a@example.org, bob@", false, false, "bob@" },
            { "header in address", 0, kPassword, "a@example.org\rBcc: x@y.z", false, false,
                "not e-mail" },
            { "no recipient", 0, kPassword, "", false, false, "at least one" },
            { "encryption required", 0, kPassword, "a@example.org", true, false, "not sent" },
            { "file gone", 0, kPassword, "a@example.org", false, true, "missing" },
            { "no server", -1, kPassword, "a@example.org", false, false, "not sent" },
        };
        // Each case builds its own MailRun and window, so the list and lock left by one case
        // cannot affect the next.
        for (const auto &c : cases) {
            int port = c.port == 0 ? server.port() : 0;
            if (c.port < 0) {
                // The listener takes a free port and is destroyed at the end of this block, so a
                // connection to that port is refused.
                QTcpServer closed;
                closed.listen(QHostAddress::LocalHost, 0);
                port = closed.serverPort(); // closed again when this ends
            }
            MailRun run(port, c.password);
            const QString file = run.file("a.jpg", "picture");
            QVERIFY(writeSendList(run.folder, { file }));
            auto w = run.open();
            // The file is removed after loadList, so the list loads with it present but it is gone
            // when the message is built.
            if (c.removeFile)
                QFile::remove(file);
            w->findChild<QCheckBox *>("CB_RequireTls")->setChecked(c.requireTls);
            MailRun::fill(*w, c.to);
            MailRun::send(*w);
            QVERIFY2(w->resultText().contains(c.expected),
                qPrintable(QString(c.name) + ": " + w->resultText()));
            // After any failure the window keeps the list and Send stays enabled, so the user can
            // correct the input and retry. The send list on disk is also unchanged.
            QVERIFY2(w->holdsList(), c.name);
            QVERIFY2(w->findChild<QPushButton *>("SB_Send")->isEnabled(), c.name);
            QCOMPARE(sendListFiles(run.folder), QStringList { file });
            w->close();
            // Closing the window must give up the lock even though nothing was sent.
            QVERIFY2(!run.listLocked(), c.name);
        }
        // No case may have delivered anything, including the wrong password and header-injection
        // cases.
        QCOMPARE(server.messages().size(), 0);
    }

    void aSecondWindowFindsTheListBusy()
    {
        // Port 25 is never contacted here, because these tests only load lists and never click
        // Send.
        MailRun run(25);
        QVERIFY(writeSendList(run.folder, { run.file("a.jpg", "x") }));
        auto first = run.open();
        QVERIFY(first->holdsList());
        auto second = run.open();
        // The second window finds the lock taken, so it does not hold the list and its Send stays
        // disabled.
        QVERIFY(!second->holdsList());
        QVERIFY(second->resultText().contains("Another sending session"));
        QVERIFY(!second->findChild<QPushButton *>("SB_Send")->isEnabled());
        first->close();
        // Once the first window closes, the same second window can load the list on retry.
        QVERIFY(second->loadList());
    }

    void sizeWarningFollowsTheLimit()
    {
        MailRun run(25);
        // 1,500,000 bytes, with no warning at the default limit.
        QVERIFY(writeSendList(run.folder, { run.file("big.avi", QByteArray(1500 * 1000, 'x')) }));
        auto w = run.open();
        auto *warning = w->findChild<QLabel *>("L_SizeWarning");
        auto *limit = w->findChild<QSpinBox *>("Spin_Limit");
        QVERIFY(!warning->isVisible());
        // A limit of 1 puts the single ticked file over it.
        limit->setValue(1);
        QVERIFY(warning->isVisible());
        // Unticking the only row takes its size out of the total, so the warning hides again even
        // at limit 1.
        w->findChild<QTableWidget *>("Grid_Items")->item(0, 0)->setCheckState(Qt::Unchecked);
        QVERIFY(!warning->isVisible());
    }
};

QTEST_MAIN(TestOnlineMail)
#include "tst_online_mail.moc"
