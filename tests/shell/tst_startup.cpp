/*
 * Tests how the main window starts up. Most tests create a fresh program folder, often write a
 * config.ini into it, and start the window through ShellRun. They then check controls looked up by
 * object name, the dialog texts recorded by `run.presenter`, the secrets in `run.secrets` and the
 * URLs in `run.opened`. The cases cover a first run that is applied, saved on close and restored
 * by a second run. They also cover partial or malformed settings, the -StartRec switch and its
 * timing, help and about, a missing catalogue file and an unreadable System.dat. The last cases
 * check button icons, the device lists with the real engines, and the splash banner. Two tests
 * build TFormMain directly from a MainWindowSetup instead of ShellRun.
 */
#include "ShellFixture.h"
#include "app/DetachedWindow.h"
#include "app/PreferencesForm.h"
#include "app/ShellForm.h"
#include "app/TForm_Splash.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/ui/RecorderForm.h"
#include "core/IniFile.h"
#include "database/Catalogue.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

// Each private slot is a separate QtTest case, and each one uses its own temporary program folder,
// so no case sees files left by another.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    // Covers a full first run. With no config, the window shows the MSG0003 dialog, opens the
    // preferences page and keeps the controls below disabled. Apply writes every expected key, and
    // closing saves the window layout. A second run on the same folder then restores that layout
    // without the first-run dialog.
    void firstRunThenApplyThenRestore()
    {
        // The folder is declared outside the inner block, so the second run reads the config.ini
        // written by the first.
        TestProgramFolder folder;
        {
            // The inner block destroys the first window before the saved file is read back and the
            // second run starts.
            ShellRun run(folder);
            // The check passes if the MSG0003 text is anywhere among the dialogs shown. The second
            // run checks the opposite.
            QVERIFY(run.presenter.texts().contains(run.window->messages().text("MSG0003")));
            QCOMPARE(run.c<QTabWidget>("PageControl_Right")->currentWidget(), run.c("Tab_Pref"));
            QCOMPARE(run.c<QTabWidget>("PageControl_Pref")->currentIndex(), 0);
            // Until the preferences are applied, none of these may be enabled. QVERIFY2 reports
            // which name failed.
            for (const char *n : { "Panel_SysPanel", "Panel_vControl", "Panel_iControl",
                     "SB_CancelPref", "SB_SavePref", "SB_Config_BrowseVideo",
                     "SB_Config_BrowseImage", "LMEdit_Video", "LMEdit_Image" })
                QVERIFY2(!run.c(n)->isEnabled(), n);
            QCOMPARE(run.c<QComboBox>("LCBox_VideoCodec")->currentIndex(), 0);
            // The test screen (1280 x 1024) is larger than the default window,
            // so the first run takes 80 % of its free area.
            const QRect avail = run.window->screen()->availableGeometry();
            // With an available area of 1280 x 1024, integer arithmetic gives 1024 x 819, which
            // already meets the 1024 x 742 floor. An area of 1200 x 900 would give 960 x 720, and
            // expandedTo would raise it to 1024 x 742.
            QCOMPARE(run.window->geometry().size(),
                QSize(avail.width() * 8 / 10, avail.height() * 8 / 10)
                    .expandedTo(QSize(1024, 742)));
            // No page (the stacked ones included) forces the window wider.
            QVERIFY2(run.window->minimumSizeHint().width() <= 1024,
                qPrintable(QString::number(run.window->minimumSizeHint().width())));
            // Starting the window alone writes no config. Only Apply creates the file.
            QVERIFY(!QFile::exists(folder.filePath("config.ini")));

            // The typed password must reach the secret store but never appear in config.ini.
            run.c<QLineEdit>("LMEdit_SMTPPass")->setText("hunter2");
            run.c<QPushButton>("SB_ApplyPref")->click();
            QVERIFY(QFile::exists(folder.filePath("config.ini")));
            IniFile ini(folder.filePath("config.ini"));
            QVERIFY(ini.load());
            // The data file lists one "section|key" pair per line, and lines starting with '#' are
            // skipped. SkipEmptyParts also drops blank lines and the piece after a trailing
            // newline.
            const QStringList expected = QString::fromUtf8(
                readFile(TestProgramFolder::sourcePath() + "/tests/data/config_keys.txt"))
                                             .split('\n', Qt::SkipEmptyParts);
            int checked = 0;
            for (const QString &line : expected) {
                if (line.startsWith('#'))
                    continue;
                const QStringList parts = line.split('|');
                QVERIFY2(ini.hasKey(parts.at(0), parts.at(1)), qPrintable(line));
                ++checked;
            }
            // A count of 76 proves the loop checked the whole list, so an emptied or shortened
            // data file fails here instead of passing with nothing checked.
            QCOMPARE(checked, 76);
            QVERIFY(!readFile(folder.filePath("config.ini")).contains("hunter2"));
            QCOMPARE(run.secrets.read("SMTP Pass"), QString("hunter2"));
            // After Apply, the controls that were disabled at the start are usable.
            QVERIFY(run.c("Panel_SysPanel")->isEnabled());
            QVERIFY(run.c("SB_SavePref")->isEnabled());
            QVERIFY(run.c("SB_Config_BrowseVideo")->isEnabled());
            QVERIFY(run.c("SB_Config_BrowseImage")->isEnabled());

            // These values differ from the first-run defaults, so finding them again in the second
            // run proves they were saved.
            run.window->setGeometry(30, 40, 1000, 720);
            run.c<QTabWidget>("PageControl_Lib")->setCurrentIndex(2);
            run.c("Panel_vCat")->setFixedHeight(150);
            run.window->formR().setGeometry(200, 210, 400, 300);
            // close() returning true means the window accepted the close rather than vetoing it.
            QVERIFY(run.window->close());
        }
        IniFile saved(folder.filePath("config.ini"));
        QVERIFY(saved.load());
        // The width set above is written. TV Last Channel, which the test never touches, is
        // written as 1.
        QCOMPARE(saved.readInteger("WINDOW STATUS", "Main_W", 0), 1000);
        QCOMPARE(saved.readInteger("DEVICE SETTING", "TV Last Channel", 0), 1);

        ShellRun again(folder);
        // Now that a config exists, the first-run dialog is not shown.
        QVERIFY(!again.presenter.texts().contains(again.window->messages().text("MSG0003")));
        QCOMPARE(again.window->size(), QSize(1000, 720));
        QCOMPARE(again.c<QTabWidget>("PageControl_Lib")->currentIndex(), 2);
        // setFixedHeight set both bounds, so the restored height shows up as the maximum height.
        QCOMPARE(again.c("Panel_vCat")->maximumHeight(), 150);
        QCOMPARE(again.window->formR().size(), QSize(400, 300));
        QVERIFY(again.c("Panel_SysPanel")->isEnabled());
        QCOMPARE(again.window->imageFilter, QString("Cat=' INBOX'"));
    }

    // A config holding only the frame rate uses that value, and every other control falls back to
    // its default. The Video folder is created during startup, and no first-run dialog appears
    // because the file exists.
    void frameRateOnly()
    {
        TestProgramFolder folder;
        writeFile(folder.filePath("config.ini"), "[CAPTURE SETTING]\nFrame Rate=30\n");
        ShellRun run(folder);
        QCOMPARE(run.c<QLineEdit>("LMEdit_FrameRate")->text(), QString("30"));
        QCOMPARE(run.c<QComboBox>("LCBox_X")->currentText(), QString("320"));
        QCOMPARE(run.c<QComboBox>("LCBox_Size")->currentText(), QString("18"));
        QCOMPARE(run.c<QLineEdit>("E_WBport")->text(), QString("8080"));
        QCOMPARE(run.c<QLineEdit>("LMEdit_SMTPIP")->text(), QString("127.0.0.1"));
        // folder.path() is joined directly with "Data", so it already ends in a separator.
        QCOMPARE(run.c<QLineEdit>("LMEdit_Db")->text(), folder.path() + "Data");
        QVERIFY(run.c<QAbstractButton>("CB_Audio")->isChecked());
        QVERIFY(run.c<QAbstractButton>("RB_DoNo")->isChecked());
        QVERIFY(run.c<QAbstractButton>("RB_DispDefault")->isChecked());
        QVERIFY(QFileInfo(folder.filePath("Video")).isDir());
        QVERIFY(!run.presenter.texts().contains(run.window->messages().text("MSG0003")));
    }

    // Each row gives a config, a control name and the expected state. For buttons that state is
    // whether the button is checked, otherwise whether the control is shown. TV Input 7 and 2 both
    // select the antenna, and 1 selects cable. Turning Webcast off hides both the webcast group
    // and the internet group.
    void settingEffects_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("checkedOrShown");
        QTest::newRow("TV Input=7 antenna")
            << QByteArray("[DEVICE SETTING]\nTV Input=7\n") << "RB_Ant" << true;
        QTest::newRow("TV Input=2 antenna")
            << QByteArray("[DEVICE SETTING]\nTV Input=2\n") << "RB_Ant" << true;
        QTest::newRow("TV Input=1 cable")
            << QByteArray("[DEVICE SETTING]\nTV Input=1\n") << "RB_Cable" << true;
        QTest::newRow("webcast off") << QByteArray("[DEVICE SETTING]\nWebcast Enabled=0\n")
                                     << "LMDGroupBox_Webcast" << false;
        QTest::newRow("webcast off hides mail")
            << QByteArray("[DEVICE SETTING]\nWebcast Enabled=0\n") << "LMDGroupBox_internet"
            << false;
        QTest::newRow("webcast on") << QByteArray("[DEVICE SETTING]\nWebcast Enabled=1\n")
                                    << "LMDGroupBox_internet" << true;
    }
    // The control is looked up through the window's own control() lookup, so a renamed control
    // fails at QVERIFY(w) rather than crashing.
    void settingEffects()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, control);
        QFETCH(bool, checkedOrShown);
        TestProgramFolder folder;
        writeFile(folder.filePath("config.ini"), ini);
        ShellRun run(folder);
        QWidget *w = run.window->control(control);
        QVERIFY(w);
        // Any button is judged by its checked state, and any other widget by whether it is hidden.
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            QCOMPARE(b->isChecked(), checkedOrShown);
        else
            QCOMPARE(!w->isHidden(), checkedOrShown);
    }

    // A stored height of 0 counts as unset and brings back the default maximum of 262. A nonzero
    // height of 120 is kept as given.
    void panelHeightZeroRestoresDefault()
    {
        TestProgramFolder folder;
        writeFile(
            folder.filePath("config.ini"), "[WINDOW STATUS]\nPanel_vCat=0\nPanel_iSearch=120\n");
        ShellRun run(folder);
        QCOMPARE(run.c("Panel_vCat")->maximumHeight(), 262);
        QCOMPARE(run.c("Panel_iSearch")->maximumHeight(), 120);
    }

    // Each row is a config that the loader must survive: an empty file, bytes with no valid
    // structure, values that are not valid UTF-8, numbers far outside int range plus a negative
    // width, and text where numbers belong.
    void badConfigLoadsDefaults_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("empty file") << QByteArray();
        // The length of 32 is passed explicitly because the literal starts with a zero byte.
        // Without it, the array would stop at that byte and come out empty.
        QTest::newRow("garbage") << QByteArray(
            "\x00\x01\xff\xfe[[\n==\nkey without section=3\n[]\n", 32);
        QTest::newRow("not utf-8")
            << QByteArray("[GENERAL]\nSMTP User=\xff\xfe\n[CAPTURE SETTING]\nScreen X=\xe9\n");
        QTest::newRow("huge numbers")
            << QByteArray("[DEVICE SETTING]\nVideo Device=999999999999999\n"
                          "[WINDOW STATUS]\nMain_W=99999999999999\nCurrent Tab1=77\n"
                          "Window_R Width=-5\n");
        QTest::newRow("non-numeric")
            << QByteArray("[CAPTURE SETTING]\nPreview Size=wide\nWM9 Profile=x\n"
                          "Overlay Text Size=big\n[WINDOW STATUS]\nMain_H=tall\n");
    }
    // Whatever the file holds, the window must finish loading, keep the default 18 in LCBox_Size,
    // have a positive height, select a valid tab and close normally.
    void badConfigLoadsDefaults()
    {
        QFETCH(QByteArray, ini);
        TestProgramFolder folder;
        writeFile(folder.filePath("config.ini"), ini);
        ShellRun run(folder);
        QVERIFY(run.window->isLoaded());
        QCOMPARE(run.c<QComboBox>("LCBox_Size")->currentText(), QString("18"));
        QVERIFY(run.window->height() > 0);
        QVERIFY(run.c<QTabWidget>("PageControl_Right")->currentIndex() >= 0);
        QVERIFY(run.window->close());
    }

    // A plain-text SMTP Pass in config.ini is loaded into the edit and into the secret store. The
    // file keeps both lines untouched, and the note label says the secret lasts only until the
    // program ends.
    void mailPasswordStaysInTheFileWithoutKeyring()
    {
        TestProgramFolder folder;
        writeFile(folder.filePath("config.ini"), "[GENERAL]\nSMTP IP=10.0.0.1\nSMTP Pass=s3cret\n");
        ShellRun run(folder);
        QCOMPARE(run.c<QLineEdit>("LMEdit_SMTPPass")->text(), QString("s3cret"));
        QCOMPARE(run.secrets.read("SMTP Pass"), QString("s3cret"));
        const QByteArray file = readFile(folder.filePath("config.ini"));
        QVERIFY(file.contains("SMTP Pass=s3cret"));
        QVERIFY(file.contains("SMTP IP=10.0.0.1"));
        QVERIFY(run.c<QLabel>("L_SMTPPassNote")->text().contains("until the program ends"));
    }

    // clicks is the number of presses expected to leave a button checked. Only the exact
    // "-StartRec" as the first argument triggers any, one on SB_vrConnect and one on SB_vrStart. A
    // later position or different letter case triggers none.
    void startRecSwitch_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("clicks");
        QTest::newRow("first argument") << QStringList { "-StartRec" } << 2;
        QTest::newRow("second argument") << QStringList { "x", "-StartRec" } << 0;
        QTest::newRow("other case") << QStringList { "-startrec" } << 0;
    }
    void startRecSwitch()
    {
        QFETCH(QStringList, args);
        QFETCH(int, clicks);
        TestProgramFolder folder;
        writeFile(folder.filePath("config.ini"), "[GENERAL]\n");
        int pressed = 0;
        // The callback runs before startup and adds two checkable buttons with the expected names
        // under Panel_REC. Each one counts only the clicks that leave it checked.
        ShellRun run(folder, args, [&pressed](TFormMain &w) {
            for (const char *n : { "SB_vrConnect", "SB_vrStart" }) {
                auto *b = new QPushButton(w.control("Panel_REC"));
                b->setObjectName(QLatin1String(n));
                b->setCheckable(true);
                QObject::connect(
                    b, &QPushButton::clicked, [&pressed](bool down) { pressed += down; });
            }
        });
        // Connect at once, REC five seconds later, with the window usable
        // in between.
        QCOMPARE(pressed, clicks > 0 ? 1 : 0);
        // The window is already loaded while the second press is still pending, so the delayed
        // start does not block loading.
        QVERIFY(run.window->isLoaded());
        QElapsedTimer t;
        t.start();
        // QTRY polls for up to ten seconds and processes events meanwhile, so the delayed press
        // can fire.
        QTRY_COMPARE_WITH_TIMEOUT(pressed, clicks, 10000);
        // The timer starts only after the connect press, so the start press must come more than
        // three seconds later. The bound is lower than the nominal five seconds to allow for time
        // already spent.
        if (clicks > 1)
            QVERIFY2(t.elapsed() > 3000, qPrintable(QString::number(t.elapsed())));
    }

    // Help without a help file shows MSG0056 as an error. Once a file with any content exists,
    // Help opens it. F1 opens Help/help.htm in the program folder, and About shows the release
    // string.
    void helpAndAbout()
    {
        TestProgramFolder folder;
        writeFile(folder.filePath("config.ini"), "[GENERAL]\n");
        ShellRun run(folder);
        run.window->shellForm().HelpContentClick();
        QCOMPARE(run.presenter.shown.last().text, run.window->messages().text("MSG0056"));
        QCOMPARE(run.presenter.shown.last().kind, DialogKind::Error);
        // The file's contents do not matter. Its presence alone switches Help from the error to
        // opening the URL.
        writeFile(folder.filePath("Framewarden.chm"), "x");
        run.window->shellForm().HelpContentClick();
        QCOMPARE(run.opened.last(), QUrl::fromLocalFile(folder.filePath("Framewarden.chm")));

        run.window->activateWindow();
        QTest::keyClick(run.window.get(), Qt::Key_F1);
        QCOMPARE(run.opened.last(), QUrl::fromLocalFile(folder.filePath("Help/help.htm")));
        // The F1 page is expected to exist in the template folder.
        QVERIFY(QFile::exists(TestProgramFolder::templatePath() + "/Help/help.htm"));

        run.window->shellForm().AboutClick();
        QVERIFY(run.presenter.shown.last().text.contains("Version 4.4 Release 080605"));
    }

    // With the shipped data, the catalogue opens and the library buttons work. After IO.DAT is
    // removed, a restart shows MSG0002 and leaves only the preferences page usable.
    void catalogueOpening()
    {
        TestProgramFolder folder;
        writeFile(folder.filePath("config.ini"), "[GENERAL]\n");
        {
            ShellRun run(folder);
            QVERIFY(run.window->catalogue().isOpen());
            QVERIFY(run.c("SB_Video")->isEnabled());
            QVERIFY(run.c("SB_Image")->isEnabled());
            // The database folder keeps a trailing slash.
            QCOMPARE(run.window->databaseFolder, folder.path() + "Data/");
            QVERIFY(run.window->close());
        }
        // A catalogue file missing: only the preferences page is offered.
        QVERIFY(QFile::remove(folder.filePath("Data/IO.DAT")));
        {
            ShellRun run(folder);
            QVERIFY(!run.window->catalogue().isOpen());
            QVERIFY(run.presenter.texts().contains(run.window->messages().text("MSG0002")));
            auto *right = run.c<QTabWidget>("PageControl_Right");
            QCOMPARE(right->currentWidget(), run.c("Tab_Pref"));
            // Tab 0 of the right-hand page control is hidden, not just unselected.
            QVERIFY(!right->isTabVisible(0));
            QVERIFY(!run.c("SB_Video")->isEnabled());
            QVERIFY(!run.c("SB_Schedule")->isEnabled());
            // Startup does not recreate the missing catalogue file.
            QVERIFY(!QFile::exists(folder.filePath("Data/IO.DAT")));
        }
    }

    // TFormMain is built directly so the test can check that termination is requested during
    // construction, with test engines and no config.
    void damagedSystemFileEndsTheProgram()
    {
        TestProgramFolder folder;
        writeFile(folder.filePath("System.dat"), "not a database at all");
        ScriptedPresenter presenter;
        MainWindowSetup setup;
        setup.programFolder = folder.path();
        setup.presenter = &presenter;
        TestEngines engines;
        setup.engines = &engines;
        TFormMain window(setup);
        QVERIFY(window.terminationRequested());
        // The comparison is against the whole list, so MSG0001 must be the only dialog shown, and
        // the next check requires it to be a warning.
        QCOMPARE(presenter.texts(), QStringList { window.messages().text("MSG0001") });
        QCOMPARE(presenter.shown.first().kind, DialogKind::Warning);
    }

    // Both libraries' buttons show icons, named by their captions; the two
    // pages' buttons look alike.
    void buttonsShowIcons()
    {
        TestProgramFolder folder;
        writeFile(folder.filePath("config.ini"), "[GENERAL]\n");
        ShellRun run(folder);
        // c<QToolButton> is expected to give null for a missing control or one of another type,
        // which QVERIFY2 reports by name.
        for (const char *n : { "SB_VDelete", "SB_iDelete", "SB_VSearch", "SB_iSearch",
                 "SB_VSelectAll", "SB_iSelectAll", "SB_VEmpty", "SB_iEmpty" }) {
            auto *button = run.c<QToolButton>(n);
            QVERIFY2(button, n);
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            QVERIFY2(!button->icon().isNull(), n);
            QVERIFY2(!button->accessibleName().isEmpty(), n);
        }
        // Each video button's icon and the picture button with the same suffix are both rendered
        // at 20 x 20 and compared pixel for pixel.
        for (const char *n : { "Delete", "Search", "SelectAll", "Empty" }) {
            const QIcon video = run.c<QToolButton>(qPrintable(QString("SB_V") + n))->icon();
            const QIcon picture = run.c<QToolButton>(qPrintable(QString("SB_i") + n))->icon();
            QCOMPARE(picture.pixmap(20, 20).toImage(), video.pixmap(20, 20).toImage());
        }
    }

    // The start with the real engines and the simulated devices: the lists
    // name every device, the saved device stays chosen with its inputs, and
    // no device is opened to read them.
    void savedDeviceAndItsInputsWithoutOpeningIt_data()
    {
        // Row device 0 is the camera and row device 1 the TV card. Each row lists the input names
        // that device must show.
        QTest::addColumn<int>("device");
        QTest::addColumn<QStringList>("inputs");
        QTest::newRow("camera") << 0 << QStringList { "Moving picture", "Still picture" };
        QTest::newRow("TV card") << 1 << QStringList { "Camera", "Television" };
    }
    void savedDeviceAndItsInputsWithoutOpeningIt()
    {
        QFETCH(int, device);
        QFETCH(QStringList, inputs);
        TestProgramFolder folder;
        // The config selects the row's video device, input index 1 and audio device 0.
        writeFile(folder.filePath("config.ini"),
            "[DEVICE SETTING]\nVideo Device=" + QByteArray::number(device)
                + "\nVideo Input Index=1\nAudio Device=0\n");
        ScriptedPresenter presenter;
        SessionSecretStore secrets;
        MainWindowSetup setup;
        setup.programFolder = folder.path();
        setup.presenter = &presenter;
        setup.secrets = &secrets;
        // setup.engines is left unset here, unlike the damaged-file test.
        TFormMain window(setup);
        QVERIFY(window.recorderForm());
        CaptureEngine &engine = window.recorderForm()->engine();
        // Any connect or disconnect emits ConnectedChanged, so a count of zero proves the device
        // was never opened.
        QSignalSpy opened(&engine, &CaptureEngine::ConnectedChanged);
        window.show();
        // The real engines can load slowly, so loading may take up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(window.isLoaded(), 20000);

        // Collects a combo box's item texts. A missing box gives an empty list, so the comparisons
        // below fail instead of crashing.
        auto items = [&window](const char *name) {
            QStringList out;
            auto *box = window.control<QComboBox>(QLatin1String(name));
            for (int i = 0; box && i < box->count(); ++i)
                out << box->itemText(i);
            return out;
        };
        // Only the first three entries are compared, so other devices may follow.
        QCOMPARE(items("LCBox_VideoDevice").mid(0, 3),
            QStringList({ "Framewarden Test Camera", "Framewarden Test TV Card",
                "Framewarden Test Camcorder" }));
        // value(0) yields an empty string on an empty list, so the comparison fails cleanly.
        QCOMPARE(items("LCBox_AudioDevice").value(0), QString("Framewarden Test Microphone"));
        QCOMPARE(window.control<QComboBox>("LCBox_VideoDevice")->currentIndex(), device);
        QCOMPARE(engine.VideoDeviceIndex(), device);
        QCOMPARE(items("LCBox_VideoInput"), inputs);
        // Both video input lists must show the saved device's inputs.
        QCOMPARE(items("LCBox_VideoInput1"), inputs);
        QCOMPARE(window.control<QComboBox>("LCBox_VideoInput")->currentIndex(), 1);
        QCOMPARE(items("LCBox_AudioInput"), QStringList({ "Tone", "Silence" }));
        QCOMPARE(opened.count(), 0);
        QVERIFY(!engine.Connected());
        // The whole start must show no dialog at all.
        QVERIFY(presenter.texts().isEmpty());
    }

    // Checks the splash's fixed banner text, its loading line and its 401 x 277 size.
    void splashBanner()
    {
        TForm_Splash splash;
        QCOMPARE(splash.findChild<QLabel *>("Label1")->text(),
            QString("FRAMEWARDEN  VERSION 4.4  RELEASE 080605"));
        QCOMPARE(
            splash.findChild<QLabel *>("L_Loading")->text(), QString("Initializing system ..."));
        QCOMPARE(splash.size(), QSize(401, 277));
    }
};

// Q_OBJECT is declared in this .cpp file, so the moc output must be included here.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
