/*
 * Tests the settings file. Bad, empty or oversized values fall back to defaults, and values keep
 * their blanks and are read as UTF-8, or as Latin-1 when that fails. A save writes keys in a fixed
 * order and keeps keys it does not know, and files round-trip. The layout arithmetic for grid
 * rows, button columns, preview sizes and centring gives fixed numbers.
 */
#include "TestProgramFolder.h"
#include "core/DatabasePassword.h"
#include "core/IniFile.h"
#include "core/LayoutMath.h"
#include "core/Preferences.h"

#include <QtTest>

class TestSettingsFile : public QObject {
    Q_OBJECT

    static IniFile parsed(const QByteArray &text)
    {
        // Parses the text in memory with no file behind it.
        IniFile ini;
        ini.parse(text);
        return ini;
    }

private slots:
    void badInputLoadsDefaults_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        // Control bytes, broken section headers, an empty key and a key before any section: none
        // of these may reach a setting.
        QTest::newRow("garbage") << QByteArray("\x01\x02garbage\n[[[\n=\nno section=1\n]]\n");
        QTest::newRow("non-numeric")
            << QByteArray("[CAPTURE SETTING]\nPreview Size=abc\nWM9 Profile=1x\n"
                          "Capture Audio=yes\n[WINDOW STATUS]\nMain_W=wide\n");
        // Numbers too large for an int must fall back to the default rather than being taken in
        // some wrapped form.
        QTest::newRow("huge") << QByteArray("[CAPTURE SETTING]\nPreview Size=99999999999999999999\n"
                                            "[WINDOW STATUS]\nMain_H=-99999999999999999999\n");
        QTest::newRow("unknown keys")
            << QByteArray("[ELSEWHERE]\nX=1\n[CAPTURE SETTING]\nZoom=3\n");
    }
    void badInputLoadsDefaults()
    {
        QFETCH(QByteArray, text);
        const IniFile ini = parsed(text);
        const Preferences p = Preferences::read(ini, "/p/");
        const Preferences d = Preferences::defaults("/p/");
        QCOMPARE(p.previewSize, d.previewSize);
        QCOMPARE(p.wm9Profile, d.wm9Profile);
        // In one row Capture Audio is "yes", which is not an integer, so the default of true must
        // stay. The system database default is the given path plus Data.
        QCOMPARE(p.captureAudio, true);
        QCOMPARE(p.systemDatabase, QString("/p/Data"));
        const WindowStatus w = WindowStatus::read(ini);
        // The default main window size is 1022 by 766.
        QCOMPARE(w.mainWidth, 1022);
        QCOMPARE(w.mainHeight, 766);
    }

    void valuesAndBooleans()
    {
        const IniFile ini
            = parsed("[capture setting]\r\nframe rate = 30\r\nTime Stamp=7\r\nWM9=0\r\n"
                     "Overlay Text=  padded  \r\n[GENERAL]\nSMTP User=caf\xc3\xa9\n"
                     "SMTP IP=\xe9t\xe9\n");
        const Preferences p = Preferences::read(ini, "/p/");
        // Only the blank before '=' goes with the key, so 'frame rate = 30' gives ' 30'. Overlay
        // Text keeps both of its runs of blanks.
        QCOMPARE(p.frameRate, QString(" 30"));
        QCOMPARE(p.timeStamp, true); // any non-zero integer
        QCOMPARE(p.wm9, false);
        QCOMPARE(p.overlayText, QString("  padded  "));
        QCOMPARE(p.smtpUser, QString::fromUtf8("caf\xc3\xa9"));
        QCOMPARE(p.smtpIp, QString::fromLatin1("\xe9t\xe9")); // not UTF-8: read as Latin-1
    }

    void saveWritesEveryKeyInOrderAndKeepsUnknownKeys()
    {
        IniFile ini = parsed("[GENERAL]\nSMTP Pass=secret\nMy Own=kept\n");
        Preferences p = Preferences::defaults("/p/");
        QVERIFY(p.write(ini));
        const QStringList capture = ini.keys(IniSection::Capture);
        // 27 capture keys, starting with Enable Time Limit, with Audio Delay directly after
        // Overlay Text Color.
        QCOMPARE(capture.size(), 27);
        QCOMPARE(capture.first(), QString("Enable Time Limit"));
        QCOMPARE(capture.indexOf("Overlay Text Color") + 1, capture.indexOf("Audio Delay"));
        QCOMPARE(ini.keys(IniSection::Device).size(), 10);
        QCOMPARE(ini.keys(IniSection::DataFolders),
            QStringList({ "Video Folder", "Image Folder", "System Database" }));
        QCOMPARE(ini.keys(IniSection::WindowSetting), QStringList({ "Default", "Window", "Dual" }));
        // The password is left to the secret store, which removes it only
        // once a keyring keeps it.
        QCOMPARE(ini.readString(IniSection::General, IniKey::SmtpPass, {}), QString("secret"));
        QCOMPARE(ini.readString(IniSection::General, "My Own", {}), QString("kept"));

        // A non-numeric overlay size stops the save at that key.
        IniFile partial;
        // write stops at the non-numeric size and returns false. Keys written before it, such as
        // Overlay Text Font, are in the file, and later ones, such as Overlay Text Color, are not.
        p.overlayTextSize = "big";
        QVERIFY(!p.write(partial));
        QVERIFY(partial.hasKey(IniSection::Capture, "Overlay Text Font"));
        QVERIFY(!partial.hasKey(IniSection::Capture, "Overlay Text Color"));
    }

    void fileRoundTrip()
    {
        TestProgramFolder dir(false);
        IniFile ini(dir.filePath("config.ini"));
        // load fails because the file does not exist yet; save creates it.
        QVERIFY(!ini.load());
        WindowStatus w;
        w.mainLeft = 12;
        // The folder value holds a leading blank, quotes and a doubled quote, and must come back
        // unchanged from the file.
        w.vLastFolder = "Cat=' GENERAL->Tom''s'";
        w.windowR = QRect(5, 6, 700, 500);
        w.write(ini);
        QVERIFY(ini.save());
        IniFile again(dir.filePath("config.ini"));
        QVERIFY(again.load());
        const WindowStatus r = WindowStatus::read(again);
        QCOMPARE(r.mainLeft, 12);
        QCOMPARE(r.vLastFolder, w.vLastFolder);
        QCOMPARE(r.windowR, w.windowR);
    }

    void panelHeightsFallBack()
    {
        // Zero and negative panel heights fall back to 262; a positive height is kept as it is.
        const WindowStatus w
            = WindowStatus::read(parsed("[WINDOW STATUS]\nPanel_vCat=0\nPanel_iCat=-5\n"
                                        "Panel_vSearch=100\n"));
        QCOMPARE(w.panelVCat, 262);
        QCOMPARE(w.panelICat, 262);
        QCOMPARE(w.panelVSearch, 100);
    }

    void databasePasswordIsASetting()
    {
        // With no setting the built-in password is used; a Database Password key in DATA FOLDERS
        // replaces it.
        QCOMPARE(DatabasePassword::fromSettings(IniFile()), DatabasePassword::builtIn());
        QCOMPARE(DatabasePassword::fromSettings(parsed("[DATA FOLDERS]\nDatabase Password=abc\n")),
            QString("abc"));
    }

    void gridRows_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<int>("rows");
        // The rows fit height divided by row height, rounded to the nearest whole number: 100/67 ≈
        // 1.49 gives 1, 101/67 ≈ 1.51 gives 2, and 65/43 ≈ 1.51 gives 2.
        QTest::newRow("64") << 64 << 67 << 1;
        QTest::newRow("100") << 100 << 67 << 1;
        QTest::newRow("101") << 101 << 67 << 2;
        QTest::newRow("fav 64") << 64 << 43 << 1;
        QTest::newRow("fav 65") << 65 << 43 << 2;
        QTest::newRow("zero") << 0 << 67 << 0;
    }
    void gridRows()
    {
        QFETCH(int, height);
        QFETCH(int, rowHeight);
        QFETCH(int, rows);
        QCOMPARE(LayoutMath::gridRows(height, rowHeight), rows);
    }

    void geometryRules()
    {
        QCOMPARE(LayoutMath::columnButton(80).width, 69);
        QCOMPARE(LayoutMath::columnButton(80).left, 5); // 11 / 2 truncated
        // With the first flag on, a 320×240 size scaled to width 200 keeps its 4:3 shape and gives
        // 200×150. With it off, the last size is returned unchanged.
        QCOMPARE(LayoutMath::previewSize(true, 200, { 320, 240 }, { 320, 240 }), QSize(200, 150));
        QCOMPARE(LayoutMath::previewSize(false, 200, { 320, 240 }, { 640, 480 }), QSize(640, 480));
        // Centring 50×50 in a rect at x 10 with width 101: 10 + (101 − 50) / 2 = 35 after
        // truncation, and (100 − 50) / 2 = 25.
        QCOMPARE(LayoutMath::centred(QRect(10, 0, 101, 100), QSize(50, 50)), QPoint(35, 25));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
