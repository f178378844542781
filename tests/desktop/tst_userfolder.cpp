// An installed program gives each user a program folder of their own, made
// from the shipped files on the first run; a build tree and the explicit
// choices keep working as before.

#include "ShellFixture.h"
#include "core/ProgramLocation.h"
#include "database/Catalogue.h"

#include <QDirIterator>
#include <QAbstractButton>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// Every file under a folder, relative, sorted.
QStringList filesUnder(const QString &folder)
{
    QStringList out;
    // QDir::Hidden includes dot-files. Sorting lets two lists compare equal whatever the iteration
    // order.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

class TestUserFolder : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_home;
    QString m_installedExe; // <root>/usr/lib/framewarden
    QString m_shipped; // <root>/usr/share/framewarden

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // A program laid out as installed: executable folder without
        // System.dat, the shipped files (those of the build) beside it.
        m_installedExe = m_root.filePath("usr/lib/framewarden");
        m_shipped = m_root.filePath("usr/share/framewarden");
        QVERIFY(QDir().mkpath(m_installedExe));
        const QString shipped = TestProgramFolder::templatePath();
        for (const QString &file : filesUnder(shipped)) {
            // The executable and any config.ini are left out, so only shipped files are copied and
            // no used-folder state comes along.
            if (file == "framewarden" || file == "config.ini")
                continue;
            QDir().mkpath(QFileInfo(m_shipped + '/' + file).absolutePath());
            QVERIFY(QFile::copy(shipped + '/' + file, m_shipped + '/' + file));
        }
        // System.dat must be among the shipped files. It is absent from m_installedExe, so the
        // executable's folder cannot count as a program folder.
        QVERIFY(QFile::exists(m_shipped + "/System.dat"));
        // An inherited FRAMEWARDEN_HOME would override every rule under test.
        qunsetenv("FRAMEWARDEN_HOME");
    }

    // Each case gets a fresh, empty home.
    void init()
    {
        static int n = 0;
        // The static counter gives home1, home2 and so on, so no case sees files left by another.
        m_home = m_root.filePath(QString("home%1").arg(++n));
        QVERIFY(QDir().mkpath(m_home));
        qputenv("HOME", m_home.toUtf8());
        qputenv("XDG_DATA_HOME", (m_home + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home + "/config").toUtf8());
        // Resetting here also undoes the FRAMEWARDEN_HOME and the unset XDG_DATA_HOME that single
        // resolve rows leave behind.
        qunsetenv("FRAMEWARDEN_HOME");
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("exeDir");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("env");
        QTest::addColumn<bool>("xdgUnset");
        QTest::addColumn<QString>("folder"); // "~" stands for the home
        QTest::addColumn<bool>("perUser");

        const QString installed = "installed";
        const QString build = "build";
        // Installed layout with XDG_DATA_HOME set: the folder is $XDG_DATA_HOME/framewarden, with
        // a trailing slash.
        QTest::newRow("installed")
            << installed << QStringList {} << QString() << false << "~/data/framewarden/" << true;
        // Without XDG_DATA_HOME, the XDG default ~/.local/share is used instead.
        QTest::newRow("installed, no XDG_DATA_HOME")
            << installed << QStringList {} << QString() << true << "~/.local/share/framewarden/"
            << true;
        QTest::newRow("build tree")
            << build << QStringList {} << QString() << false << build << false;
        // The option beats the environment variable, and an explicitly chosen folder is not
        // per-user.
        QTest::newRow("option wins") << installed << QStringList { "--program-folder", "/tmp/a" }
                                     << "/tmp/b" << false << "/tmp/a/" << false;
        QTest::newRow("environment wins")
            << installed << QStringList {} << "/tmp/b" << false << "/tmp/b/" << false;
    }
    void resolve()
    {
        QFETCH(QString, exeDir);
        QFETCH(QStringList, args);
        QFETCH(QString, env);
        QFETCH(bool, xdgUnset);
        QFETCH(QString, folder);
        QFETCH(bool, perUser);
        // The build folder holds System.dat beside the executable, so it is its own program
        // folder.
        const QString buildDir = QDir(TestProgramFolder::templatePath()).absolutePath() + '/';
        const QString exe = exeDir == "installed" ? m_installedExe : buildDir;
        if (folder == "build")
            folder = buildDir;
        // For example, "~/data/framewarden/" becomes m_home + "/data/framewarden/".
        folder.replace("~", m_home);
        if (!env.isEmpty())
            qputenv("FRAMEWARDEN_HOME", env.toUtf8());
        if (xdgUnset)
            qunsetenv("XDG_DATA_HOME");

        const ProgramLocation where
            = ProgramLocation::resolve(QStringList { exe + "/framewarden" } + args, exe);
        QCOMPARE(where.folder(), folder);
        QCOMPARE(where.isPerUser(), perUser);
        // Only a per-user folder has its shipped files elsewhere and media defaults under the
        // home; other folders leave those defaults empty.
        if (perUser) {
            QCOMPARE(where.shippedFolder(), m_shipped + '/');
            QCOMPARE(where.videoFolderDefault(), m_home + "/Videos/Framewarden");
            QCOMPARE(where.imageFolderDefault(), m_home + "/Pictures/Framewarden");
        } else {
            QVERIFY(where.videoFolderDefault().isEmpty());
            QVERIFY(where.imageFolderDefault().isEmpty());
        }
    }

    // A folder beside the executable that holds System.dat stays the program
    // folder, even with shipped files two levels up.
    void copiedProgramFolderStaysBesideTheExecutable()
    {
        const QString exe = m_root.filePath("usr/lib/copy");
        QVERIFY(QDir().mkpath(exe));
        QVERIFY(QFile::copy(m_shipped + "/System.dat", exe + "/System.dat"));
        const ProgramLocation where = ProgramLocation::resolve({ exe + "/framewarden" }, exe);
        QCOMPARE(where.folder(), exe + '/');
        QVERIFY(!where.isPerUser());
    }

    void prepareMakesTheFolderOnce()
    {
        const ProgramLocation where
            = ProgramLocation::resolve({ m_installedExe + "/framewarden" }, m_installedExe);
        // resolve only computes the path; the folder itself is made by prepare.
        QVERIFY(!QFile::exists(where.folder()));
        QString error;
        QVERIFY2(where.prepare(&error), qPrintable(error));
        // The new folder mirrors the shipped files exactly, name for name.
        QCOMPARE(filesUnder(where.folder()), filesUnder(m_shipped));
        QVERIFY(filesUnder(where.folder()).contains("Data/DATA.DAT"));
        const QFileInfo data(where.folder() + "Data/DATA.DAT");
        QVERIFY(data.isWritable());
        // In Qt's permission flags, 0x0077 covers the group and other bits, so only the owner may
        // have access.
        QCOMPARE(QFileInfo(where.folder()).permissions() & 0x0077, QFile::Permissions());
        // Nothing half-made is left beside it.
        QCOMPARE(QDir(m_home + "/data")
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList { "framewarden" });

        // A later start leaves the user's folder as it is.
        writeFile(where.folder() + "config.ini", "[GENERAL]\n");
        // Once the folder exists, a second prepare copies nothing again: the deleted vDefault.cat
        // stays gone and config.ini is kept.
        QVERIFY(QFile::remove(where.folder() + "vDefault.cat"));
        QVERIFY(where.prepare(&error));
        QVERIFY(QFile::exists(where.folder() + "config.ini"));
        QVERIFY(!QFile::exists(where.folder() + "vDefault.cat"));
    }

    void prepareFailsClearlyAndLeavesNothing()
    {
        // The data folder is a file: no folder can be made in it.
        writeFile(m_home + "/data", "not a folder");
        const ProgramLocation where
            = ProgramLocation::resolve({ m_installedExe + "/framewarden" }, m_installedExe);
        QString error;
        QVERIFY(!where.prepare(&error));
        // The error must name the path that could not be used.
        QVERIFY2(error.contains(m_home + "/data"), qPrintable(error));
        // Only the blocking file remains; no partial folder or temporary file is left in the home.
        QCOMPARE(QDir(m_home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList { "data" });
    }

    // The first start of an installed program: the user's folder is made,
    // its catalogue opens, and the media folders default to the user's
    // Videos and Pictures.
    void firstRunOpensTheUsersCatalogue()
    {
        const QByteArray shippedSystem = readFile(m_shipped + "/System.dat");
        const QByteArray shippedData = readFile(m_shipped + "/Data/DATA.DAT");
        const ProgramLocation where
            = ProgramLocation::resolve({ m_installedExe + "/framewarden" }, m_installedExe);
        QString error;
        QVERIFY2(where.prepare(&error), qPrintable(error));

        ScriptedPresenter presenter;
        SessionSecretStore secrets;
        TestEngines engines;
        MainWindowSetup setup;
        setup.programFolder = where.folder();
        setup.mediaFolders = { where.videoFolderDefault(), where.imageFolderDefault() };
        setup.presenter = &presenter;
        setup.secrets = &secrets;
        setup.engines = &engines;
        // Reports success for every URL without opening anything.
        setup.openUrl = [](const QUrl &) { return true; };
        {
            TFormMain window(setup);
            window.show();
            QTRY_VERIFY_WITH_TIMEOUT(window.isLoaded(), 20000);
            QVERIFY(window.catalogue().isOpen());
            // The catalogue is opened from the Data subfolder of the user's folder, not from the
            // shipped one.
            QCOMPARE(window.databaseFolder, where.folder() + "Data/");
            QVERIFY(presenter.texts().contains(window.messages().text("MSG0003")));
            auto *video = window.control<QLineEdit>("LMEdit_Video");
            auto *image = window.control<QLineEdit>("LMEdit_Image");
            QVERIFY(video && image);
            QCOMPARE(video->text(), m_home + "/Videos/Framewarden");
            QCOMPARE(image->text(), m_home + "/Pictures/Framewarden");

            // Applying the preferences writes config.ini and creates both media folders.
            window.control<QAbstractButton>("SB_ApplyPref")->click();
            QVERIFY(QFile::exists(where.folder() + "config.ini"));
            QVERIFY(QFileInfo(m_home + "/Videos/Framewarden").isDir());
            QVERIFY(QFileInfo(m_home + "/Pictures/Framewarden").isDir());
            QVERIFY(window.close());
        }
        IniFile saved(where.folder() + "config.ini");
        QVERIFY(saved.load());
        QCOMPARE(
            saved.readString("DATA FOLDERS", "Video Folder", {}), m_home + "/Videos/Framewarden");
        // The shipped files are only ever read.
        QCOMPARE(readFile(m_shipped + "/System.dat"), shippedSystem);
        QCOMPARE(readFile(m_shipped + "/Data/DATA.DAT"), shippedData);
        // No settings file may appear among the shipped files.
        QVERIFY(!QFile::exists(m_shipped + "/config.ini"));
    }
};

QTEST_MAIN(TestUserFolder)
#include "tst_userfolder.moc"
