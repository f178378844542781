/*
 * Starts the main window on a private program folder with a secret store the test chooses, and
 * checks how it treats config.ini. It covers where the SMTP password ends up with and without a
 * persistent store, how out-of-range window sizes are fitted and saved, that a file over
 * IniFile::kMaxBytes is not rewritten, and that a newly created file gets mode 0600. Each test
 * builds its own TestProgramFolder, writes config.ini before constructing Run, and reads the file
 * back after applying or closing, so that order of write, start, act and read matters.
 */
#include "ShellFixture.h"
#include "app/DetachedWindow.h"
#include "core/IniFile.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <sys/stat.h>

namespace {

// A keyring that keeps what it is given (this machine has none).
class KeepingStore : public SessionSecretStore {
public:
    // Stores the value through the session store so read() returns it, and reports success
    // whatever the base call returns.
    bool write(const QString &key, const QString &value) override
    {
        SessionSecretStore::write(key, value);
        return true;
    }
    // Reported as persistent, unlike the plain SessionSecretStore the other tests pass in.
    bool isPersistent() const override { return true; }
};

// One main window with the secret store a test chooses.
struct Run {
    // Unlike ShellRun, takes the secret store from the caller so the test can inspect it directly;
    // URLs given to openUrl are accepted but not recorded. The constructor waits up to 20 seconds
    // for isLoaded() and fails the test otherwise.
    Run(TestProgramFolder &folder, SecretStore &secrets)
    {
        MainWindowSetup setup;
        setup.programFolder = folder.path();
        setup.presenter = &presenter;
        setup.secrets = &secrets;
        setup.engines = &engines;
        setup.openUrl = [](const QUrl &) { return true; };
        window = std::make_unique<TFormMain>(setup);
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(window->isLoaded(), 20000);
    }
    template<class T = QWidget> T *c(const char *name) const
    {
        return window->control<T>(QLatin1String(name));
    }
    // Counts presenter texts exactly equal to the message for key, so a text with extra words
    // around it is not counted; MSG2502 shown once gives 1.
    int count(const QString &key) const
    {
        return int(presenter.texts().count(window->messages().text(key)));
    }
    ScriptedPresenter presenter;
    TestEngines engines;
    // Declared last so it is destroyed first, before the presenter and engines it was given
    // pointers to.
    std::unique_ptr<TFormMain> window;
};

} // namespace

class TestSecurityShell : public QObject {
    Q_OBJECT

private slots:
    // Without a keyring the password in config.ini stays where it is, the
    // page and one message say a typed password is not kept.
    void mailPasswordWithoutKeyring()
    {
        TestProgramFolder folder;
        // The leading comment line lets the byte comparison below show that loading neither
        // rewrote nor reformatted the file.
        const QByteArray text = "; mine\n[GENERAL]\nSMTP IP=10.0.0.1\nSMTP Pass=s3cret\n";
        writeFile(folder.filePath("config.ini"), text);
        SessionSecretStore session;
        Run run(folder, session);
        QCOMPARE(run.c<QLineEdit>("LMEdit_SMTPPass")->text(), QString("s3cret"));
        // Byte-for-byte equal: with a non-persistent store the password is not moved out of the
        // file.
        QCOMPARE(readFile(folder.filePath("config.ini")), text);
        QCOMPARE(run.count("MSG2502"), 1);
        QVERIFY(run.c<QLabel>("L_SMTPPassNote")->text().contains("until the program ends"));

        run.c<QLineEdit>("LMEdit_SMTPPass")->setText("typed");
        run.c<QPushButton>("SB_ApplyPref")->click();
        const QByteArray saved = readFile(folder.filePath("config.ini"));
        QVERIFY(saved.startsWith("; mine\n"));
        QVERIFY(saved.contains("SMTP Pass=s3cret"));
        // The typed password reaches only the session store, while the old one stays in the file
        // untouched.
        QVERIFY(!saved.contains("typed"));
        QCOMPARE(session.read("SMTP Pass"), QString("typed"));
        // Still 1 after applying, so the warning is not repeated.
        QCOMPARE(run.count("MSG2502"), 1); // told once
        QVERIFY(run.window->close());
    }

    // With a keyring the password leaves the file, and so does a custom
    // database password.
    void passwordsMoveToTheKeyring()
    {
        TestProgramFolder folder;
        writeFile(folder.filePath("config.ini"), "[GENERAL]\nSMTP Pass=s3cret\n");
        KeepingStore keyring;
        Run run(folder, keyring);
        QCOMPARE(run.c<QLineEdit>("LMEdit_SMTPPass")->text(), QString("s3cret"));
        // With a persistent store the password is removed from the file and kept in the store, and
        // no MSG2502 warning is shown.
        QVERIFY(!readFile(folder.filePath("config.ini")).contains("s3cret"));
        QCOMPARE(keyring.read("SMTP Pass"), QString("s3cret"));
        QCOMPARE(run.count("MSG2502"), 0);
        QVERIFY(run.window->close());
    }

    // Wild stored sizes and places give windows that fit the screen, and
    // only the fitted values are saved back.
    void hugeWindowSizesAreFitted()
    {
        TestProgramFolder folder;
        // INT_MAX and INT_MIN for the main window place and size and for the category panel.
        QByteArray text = "[WINDOW STATUS]\nMain_L=2147483647\nMain_T=-2147483648\n"
                          "Main_W=2147483647\nMain_H=2147483647\n"
                          "Panel_vCat=2147483647\n";
        for (const char *w : { "P", "R", "I" })
            text += QByteArray("Window_") + w + " Left=2147483647\nWindow_" + w
                + " Width=2147483647\nWindow_" + w + " Height=2147483647\n";
        writeFile(folder.filePath("config.ini"), text);
        SessionSecretStore session;
        // Read once before the run so every check compares against the same available area.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        {
            Run run(folder, session);
            const QRect placed = run.window->frameGeometry();
            QVERIFY2(area.contains(placed),
                qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                               .arg(placed.x())
                               .arg(placed.y())
                               .arg(placed.width())
                               .arg(placed.height())
                               .arg(area.width())
                               .arg(area.height())));
            // Detached windows are checked for size only; their position is not asserted.
            for (QWidget *w : { &run.window->formP(), &run.window->formR(), &run.window->formI() })
                QVERIFY2(w->frameGeometry().width() <= area.width()
                        && w->frameGeometry().height() <= area.height(),
                    qPrintable(w->objectName()));
            QVERIFY(run.c("Panel_vCat")->maximumHeight() <= area.height());
            QVERIFY(run.window->close());
        }
        // The scope above destroyed the window, so config.ini now holds whatever it saved on
        // close.
        IniFile saved(folder.filePath("config.ini"));
        QVERIFY(saved.load());
        QVERIFY(saved.readInteger("WINDOW STATUS", "Main_W", 0) <= area.width());
        QVERIFY(saved.readInteger("WINDOW STATUS", "Main_H", 0) <= area.height());
        QVERIFY(saved.readInteger("WINDOW STATUS", "Window_R Width", 0) <= area.width());
    }

    // A config.ini too large to read whole is left alone, and the user hears it.
    void oversizedSettingsFile()
    {
        TestProgramFolder folder;
        QByteArray big = "[GENERAL]\nSMTP IP=10.0.0.2\n";
        // The header lines plus kMaxBytes semicolons and a newline put the file over the limit.
        big += QByteArray(IniFile::kMaxBytes, ';') + "\n";
        writeFile(folder.filePath("config.ini"), big);
        SessionSecretStore session;
        {
            Run run(folder, session);
            // The SMTP address from the head of the file is still expected on the page.
            QCOMPARE(run.c<QLineEdit>("LMEdit_SMTPIP")->text(), QString("10.0.0.2"));
            QVERIFY(
                run.presenter.texts().join('\n').contains(run.window->messages().text("MSG2504")));
            run.c<QPushButton>("SB_ApplyPref")->click();
            QVERIFY(run.window->close());
        }
        // Same size after apply and close, so the file was not written back.
        QCOMPARE(QFileInfo(folder.filePath("config.ini")).size(), qint64(big.size()));
    }

    // A config.ini the program makes is the user's alone.
    void newSettingsFileIsPrivate()
    {
        // No config.ini is written first, so applying the preferences has to create it.
        TestProgramFolder folder;
        SessionSecretStore session;
        Run run(folder, session);
        run.c<QPushButton>("SB_ApplyPref")->click();
        struct stat st { };
        QCOMPARE(::stat(QFile::encodeName(folder.filePath("config.ini")).constData(), &st), 0);
        // Only the permission bits are compared: read and write for the owner, nothing for group
        // or others.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QVERIFY(run.window->close());
    }
};

QTEST_MAIN(TestSecurityShell)
#include "tst_security_shell.moc"
