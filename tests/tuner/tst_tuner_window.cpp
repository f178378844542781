/*
 * Drives the TV panel of the real main window with the simulated TV card, clicking and typing as a
 * user does, through one TunerRun shared by all slots. QtTest runs the slots in declaration order,
 * and each one starts from what the previous one left. The list built by autoTune is the one
 * chooseRenameDelete edits, disconnectDuringScan rebuilds, restart reloads and damagedListFile
 * damages. The settings pick video device 1, the USA and last channel 6. The checks read the
 * widgets, the engine's tuner calls, the saved settings, the channel list file and the catalogue's
 * recordings.
 */
#include "LayoutCheck.h"
#include "MediaProbe.h"
#include "TunerFixture.h"
#include "capture/ChannelList.h"
#include "capture/engine/SimulatedTuner.h"
#include "core/IniFile.h"
#include "database/Catalogue.h"
#include "database/Cursor.h"

#include <QApplication>
#include <QDir>

// The TV panel on the real window with the simulated TV card, whose
// channels 3, 6, 10, 12, 22, 35 and 57 carry a station.
class TestTunerWindow : public QObject {
    Q_OBJECT

    TestProgramFolder m_folder;
    // Replaced in restart, so the slots reach the window only through run() and hold no pointer
    // into the old one.
    std::unique_ptr<TunerRun> m_run;

    TunerRun &run() { return *m_run; }

    // Passing empty ini text keeps the settings already in the folder. Connecting with the TV
    // button down then runs the panel command.
    void start()
    {
        m_run = std::make_unique<TunerRun>(m_folder, QByteArray());
        run().press("SB_TVPanel", true);
        run().press("SB_vrConnect", true);
        QVERIFY(run().engine().Connected());
    }
    void enter(const QString &channel)
    {
        run().type("LMEdit_vrPreset", channel);
        run().click("SB_vrTVset");
    }
    // Reopens the catalogue's KTv cursor on table V_Lib with no filter and reads the File field of
    // its last row. The cursor is closed again afterwards, and an empty string comes back if the
    // table does not open.
    QString lastRecording()
    {
        Cursor &kt = run().window->catalogue().KTv();
        kt.close();
        kt.setTableName("V_Lib");
        kt.setFilter({});
        QString file;
        if (kt.open()) {
            kt.last();
            file = kt.record(kt.currentKey(), { "File" }).value("File").toString();
        }
        kt.close();
        return file;
    }
    // The click goes to the list's viewport at the centre of the row's rectangle, which is where a
    // mouse click on that row lands.
    void clickEntry(int row)
    {
        auto *list = run().c<QTreeWidget>("ElTree_TVch");
        list->setFocus();
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::qWait(50);
    }

private slots:
    void initTestCase()
    {
        QApplication::setFont(QFont("DejaVu Sans", 10));
        QFile ini(m_folder.filePath("config.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Device 1 is the TV card, the country is stored as its index in the country table, and
        // "TV Last Channel=6" is the channel panelOpensOnLastChannel expects tuned.
        ini.write(tunerIni(
            1, "TV Country=" + QByteArray::number(countryIndex("USA")) + "\nTV Last Channel=6\n"));
        ini.close();
        start();
    }
    void cleanupTestCase() { m_run.reset(); }
    void init() { run().presenter.texts.clear(); }

    // Connecting with the TV button down runs the panel command: the wide
    // panel, the set-up applied, the last channel tuned, the controls on.
    void panelOpensOnLastChannel()
    {
        QVERIFY(run().c("Panel_TV")->isVisible());
        // Input 1 is the card's tuner input. Country code 1 and input type 1, which is cable as
        // antennaAndCable shows, come from the settings.
        QCOMPARE(run().engine().VideoInputIndex(), 1);
        QCOMPARE(run().c<QLineEdit>("LMEdit_vrPreset")->text(), QString("6"));
        QCOMPARE(run().c<QLabel>("Label_Rch")->text(), QString("CH 6"));
        QCOMPARE(run().engine().SetTunerChannel(-1), 6);
        QCOMPARE(run().engine().TunerCountryCode(), 1);
        QCOMPARE(run().engine().TunerInputType(), 1);
        for (const char *n : { "SB_vrTVset", "SB_vrTVprev", "SB_vrTVnext", "SB_vrTVtune",
                 "ElTree_TVch", "LMEdit_vrChDescp", "SB_vrTVupdate", "SB_vrTVsave", "SB_vrTVsetup",
                 "LMEdit_vrPreset" })
            QVERIFY2(run().c(n)->isEnabled(), n);
        QVERIFY(!run().c("Panel_TVsetup")->isVisible());
        run().click("SB_vrTVsetup");
        QVERIFY(run().c("Panel_TVsetup")->isVisible());
        QVERIFY(!run().c("ElTree_TVch")->isVisible()); // the set-up takes the list's place
        // The set-up panel takes exactly 167 pixels of width.
        QCOMPARE(run().c("Panel_TVsetup")->width(), 167);
        run().click("SB_vrTVsetup");
        QVERIFY(!run().c("Panel_TVsetup")->isVisible());
    }

    // The panel with the set-up shown fits the smallest window, and so does
    // the recorder panel again once the TV panel is off.
    void panelFits()
    {
        // The same size TunerRun gives the window when it is built.
        const QSize smallest(1024, 742);
        run().window->setGeometry(QRect(QPoint(0, 0), smallest));
        // setGeometry may be applied late, so the checks wait until the window really has that
        // size.
        QVERIFY(QTest::qWaitFor([&] { return run().window->size() == smallest; }, 3000));
        QVERIFY(run().window->minimumSizeHint().width() <= 1024);
        QVERIFY(run().window->minimumSizeHint().height() <= 742);
        run().click("SB_vrTVsetup");
        QTest::qWait(100);
        QVERIFY(run().window->minimumSizeHint().height() <= 742);
        // LayoutCheck lists every layout problem it finds, and the failure message prints them
        // all.
        QStringList problems = LayoutCheck::problems(run().window.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        run().click("SB_vrTVsetup");
        run().press("SB_TVPanel", false);
        QTest::qWait(100);
        problems = LayoutCheck::problems(run().window.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        run().press("SB_TVPanel", true);
        // Turning the panel on again tunes channel 6 again.
        QCOMPARE(run().c<QLabel>("Label_Rch")->text(), QString("CH 6"));
    }

    void countryChoosesStandard_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("standard");
        QTest::addColumn<int>("value");
        // Each row gives the country as typed, its calling code, the standard name it must select
        // and the engine's format value for that standard.
        QTest::newRow("Argentina") << "Argentina" << 54 << "PAL_N" << 0x400;
        QTest::newRow("France") << "France" << 33 << "SECAM_L" << 0x40000;
        QTest::newRow("USA") << "USA" << 1 << "NTSC_M" << 0x1;
    }
    void countryChoosesStandard()
    {
        QFETCH(QString, country);
        QFETCH(int, code);
        QFETCH(QString, standard);
        QFETCH(int, value);
        run().click("SB_vrTVsetup");
        // The country is chosen while the set-up panel is shown, and the panel is closed again
        // before checking.
        run().chooseCountry(country);
        run().click("SB_vrTVsetup");
        auto *format = run().c<QComboBox>("CB_TVformat");
        QCOMPARE(TvTables::entryName(format->currentText()), standard);
        QCOMPARE(run().engine().TunerCountryCode(), code);
        QCOMPARE(run().engine().TVFormat(), value);
        IniFile &config = run().window->config();
        // "TV Country" is stored as the index in the country table, not as the calling code, and
        // "TV Format" as the format box's index.
        QCOMPARE(config.readInteger("DEVICE SETTING", "TV Country", -1), countryIndex(country));
        QCOMPARE(config.readInteger("DEVICE SETTING", "TV Format", -1), format->currentIndex());
    }

    void antennaAndCable()
    {
        run().click("SB_vrTVsetup");
        run().clickRadio("RB_Ant");
        // Antenna is input type 2 and cable is 1. Each click passes the type to the engine and
        // stores it as "TV Input".
        QCOMPARE(run().engine().TunerInputType(), 2);
        QCOMPARE(run().window->config().readInteger("DEVICE SETTING", "TV Input", 0), 2);
        run().clickRadio("RB_Cable");
        QCOMPARE(run().engine().TunerInputType(), 1);
        QCOMPARE(run().window->config().readInteger("DEVICE SETTING", "TV Input", 0), 1);
        run().click("SB_vrTVsetup");
    }

    // Enter tunes the channel, and a recording holds the channel's picture.
    void enterTunesAndRecords()
    {
        enter("10");
        QCOMPARE(run().status(), run().text("STA010") + "10");
        QCOMPARE(run().c<QLabel>("Label_Rch")->text(), QString("CH 10"));
        QTRY_VERIFY_WITH_TIMEOUT(
            showsColour(run().engine().CurrentFrame(), SimulatedTuner::stationColour(10)), 5000);
        run().press("SB_vrStart", true);
        // The recording runs about 1.5 s. The probe is then asked for the list { 5 } and must
        // return exactly one frame.
        QTest::qWait(1500);
        run().press("SB_vrStart", false);
        const MediaProbe probe = MediaProbe::decode(lastRecording(), { 5 });
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QCOMPARE(probe.keptFrames.size(), 1);
        QVERIFY(showsColour(probe.keptFrames[0], SimulatedTuner::stationColour(10)));
        // The frame must not also match channel 12's colour, so a probe that accepts any station
        // would fail.
        QVERIFY(!showsColour(probe.keptFrames[0], SimulatedTuner::stationColour(12)));
    }

    void badChannelNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // "" : the status stays as it was
        QTest::newRow("letters") << "abc"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
        // Zero and 999 reach the engine, whose -4 is shown between STA011 and STA012. Letters and
        // an empty field change neither the status nor the channel.
        QTest::newRow("zero") << "0"
                              << "-4";
        QTest::newRow("999") << "999"
                             << "-4";
    }
    void badChannelNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // Tuning 12 first gives every row the same starting channel and status line.
        enter("12");
        const QString before = run().status();
        run().type("LMEdit_vrPreset", typed);
        run().click("SB_vrTVset");
        if (shown.isEmpty())
            QCOMPARE(run().status(), before);
        else
            QCOMPARE(run().status(), run().text("STA011") + shown + run().text("STA012"));
        // Whatever was typed, the label and the tuner stay on 12.
        QCOMPARE(run().c<QLabel>("Label_Rch")->text(), QString("CH 12"));
        QCOMPARE(run().engine().SetTunerChannel(-1), 12);
    }

    void search()
    {
        enter("1");
        run().click("SB_vrTVprev"); // nothing below 1
        QVERIFY(!run().tv().isSearching());
        QCOMPARE(run().c<QLineEdit>("LMEdit_vrPreset")->text(), QString("1"));

        // Searching up stops on the next station: 1 goes to 3, and then 3 goes to 6.
        run().click("SB_vrTVnext");
        QVERIFY(run().waitForFlow());
        QCOMPARE(run().c<QLineEdit>("LMEdit_vrPreset")->text(), QString("3"));
        QCOMPARE(run().c<QLabel>("Label_Rch")->text(), QString("CH 3"));
        run().click("SB_vrTVnext");
        QVERIFY(run().waitForFlow());
        QCOMPARE(run().engine().SetTunerChannel(-1), 6);

        enter("21");
        // Searching down from 21 passes the empty channels and stops on 12, the nearest station
        // below.
        run().click("SB_vrTVprev");
        QVERIFY(run().waitForFlow());
        QCOMPARE(run().c<QLineEdit>("LMEdit_vrPreset")->text(), QString("12"));
    }

    // Yes: exactly the channels with a station; No: appended to the old
    // list, and a second click ends the scan after the current channel.
    void autoTune()
    {
        run().press("SB_vrTVtune", true);
        QVERIFY(run().waitForFlow());
        // The scan asks exactly one question, MSG0089, which the presenter answers Yes.
        QCOMPARE(run().presenter.texts, QStringList { run().text("MSG0089") });
        const QStringList stations { "Channel 3", "Channel 6", "Channel 10", "Channel 12",
            "Channel 22", "Channel 35", "Channel 57" };
        QCOMPARE(run().listNames(), stations);
        QVERIFY(!run().c<QAbstractButton>("SB_vrTVtune")->isChecked());
        // The scan ends tuned to the last station found, 57, with its name and status shown.
        QCOMPARE(run().c<QLineEdit>("LMEdit_vrPreset")->text(), QString("57"));
        QCOMPARE(run().c<QLineEdit>("LMEdit_vrChDescp")->text(), QString("Channel 57"));
        QCOMPARE(run().status(), run().text("STA010") + "57");
        ChannelList saved;
        QVERIFY(saved.load(run().listPath(), nullptr));
        QCOMPARE(saved.count(), 7);
        QCOMPARE(saved.channel(6), 57);

        run().presenter.yes = false;
        run().press("SB_vrTVtune", true);
        // With No, finds are appended to the old list. Seven stations plus 3 and 6 make 9 entries.
        QTRY_VERIFY_WITH_TIMEOUT(run().listNames().size() == 9, 30000);
        run().click("SB_vrTVtune"); // released: ends after the current channel
        QVERIFY(run().waitForFlow(5000));
        run().presenter.yes = true;
        QCOMPARE(run().listNames(), (stations + QStringList { "Channel 3", "Channel 6" }));
        // After the release, the scan ends on the channel it had reached, 6, and the 9 entries are
        // saved.
        QCOMPARE(run().c<QLineEdit>("LMEdit_vrPreset")->text(), QString("6"));
        QVERIFY(saved.load(run().listPath(), nullptr));
        QCOMPARE(saved.count(), 9);
    }

    void chooseRenameDelete()
    {
        // Row 2 is Channel 10. Clicking it tunes the channel and fills the number, name and label.
        clickEntry(2);
        QCOMPARE(run().c<QLineEdit>("LMEdit_vrPreset")->text(), QString("10"));
        QCOMPARE(run().c<QLineEdit>("LMEdit_vrChDescp")->text(), QString("Channel 10"));
        QCOMPARE(run().c<QLabel>("Label_Rch")->text(), QString("CH 10"));
        QCOMPARE(run().engine().SetTunerChannel(-1), 10);

        // A name of only spaces is stored as "Untitled Channel", and the list file is rewritten at
        // once.
        run().type("LMEdit_vrChDescp", "   ");
        run().click("SB_vrTVupdate");
        QCOMPARE(run().listNames().at(2), QString("Untitled Channel"));
        ChannelList saved;
        QVERIFY(saved.load(run().listPath(), nullptr));
        QCOMPARE(saved.name(2), QString("Untitled Channel"));
        QCOMPARE(saved.channel(2), 10);

        auto *list = run().c<QTreeWidget>("ElTree_TVch");
        const int before = list->topLevelItemCount();
        // Delete with no row selected only shows STA004, and the list keeps its length.
        list->clearSelection();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(run().status(), run().text("STA004"));
        QCOMPARE(list->topLevelItemCount(), before);

        // Deleting row 0 removes Channel 3, so Channel 6 comes first in the list and in the file.
        clickEntry(0);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(list->topLevelItemCount(), before - 1);
        QVERIFY(saved.load(run().listPath(), nullptr));
        QCOMPARE(saved.count(), before - 1);
        QCOMPARE(saved.channel(0), 6);
    }

    // A disconnect during a scan ends it cleanly and keeps what was found.
    void disconnectDuringScan()
    {
        run().press("SB_vrTVtune", true);
        // The presenter answers Yes again, so the scan starts from an empty list, and one entry
        // means channel 3 has been found.
        QTRY_VERIFY_WITH_TIMEOUT(run().listNames().size() == 1, 30000);
        // Disconnecting while the scan runs must stop it, release the tune button and keep the one
        // find saved.
        run().press("SB_vrConnect", false);
        QVERIFY(!run().tv().isSearching());
        QVERIFY(!run().c<QAbstractButton>("SB_vrTVtune")->isChecked());
        QCOMPARE(run().listNames(), QStringList { "Channel 3" });
        ChannelList saved;
        QVERIFY(saved.load(run().listPath(), nullptr));
        QCOMPARE(saved.count(), 1);
        run().press("SB_vrConnect", true);
        QVERIFY(run().engine().Connected());
    }

    // The list file comes back byte for byte, and the last channel is tuned.
    void restart()
    {
        // Channel 22 is tuned and the list saved before the window closes, so the next run starts
        // on 22.
        enter("22");
        run().click("SB_vrTVsave");
        QFile file(run().listPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        const QStringList names = run().listNames();
        QVERIFY(run().window->close()); // keeps "TV Last Channel"
        // The old window is destroyed before the new one opens the same folder. start passes no
        // ini text, so the new window reads what the old one saved.
        m_run.reset();
        start();
        QCOMPARE(run().listNames(), names);
        QCOMPARE(run().c<QLabel>("Label_Rch")->text(), QString("CH 22"));
        clickEntry(0);
        run().click("SB_vrTVupdate"); // same name: the file is written again
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        file.close();
    }

    // A damaged file: the list stays, the status line says so, and the file is
    // kept aside before the list is saved over it.
    void damagedListFile()
    {
        const QStringList names = run().listNames();
        QFile file(run().listPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Text that is no channel list makes the next load fail.
        file.write("not a channel list");
        file.close();
        // Turning the panel off and on reloads the list from the file.
        run().press("SB_TVPanel", false);
        QCOMPARE(run().status(), run().text("STA017"));
        QVERIFY(!run().c("Panel_TV")->isVisible());
        QVERIFY(!run().c("SB_vrTVset")->isEnabled());
        run().press("SB_TVPanel", true);
        QVERIFY(run().status().startsWith(run().text("STA960")));
        // The load fails, so the list in memory stays as it was.
        QCOMPARE(run().listNames(), names);
        run().click("SB_vrTVsave");
        // Saving first sets the damaged file aside under a "vChannels.cat.damaged-" name. It then
        // writes the list, which now holds one more entry than before.
        const QStringList kept
            = QDir(run().window->databaseFolder).entryList({ "vChannels.cat.damaged-*" });
        QCOMPARE(kept.size(), 1);
        ChannelList saved;
        QVERIFY(saved.load(run().listPath(), nullptr));
        QCOMPARE(saved.count(), names.size() + 1);
    }
};

QTEST_MAIN(TestTunerWindow)
#include "tst_tuner_window.moc"
