#include "TunerFixture.h"
#include "capture/ChannelList.h"

#include <QApplication>
#include <QDir>

// The TV panel when no channel carries a station (ctest sets
// FRAMEWARDEN_SIMULATED_TV_CHANNELS to nothing), and on a device without a tuner.
class TestTunerQuiet : public QObject {
    Q_OBJECT

    TestProgramFolder m_folder;
    std::unique_ptr<TunerRun> m_run;

    TunerRun &run() { return *m_run; }
    QString preset() { return run().c<QLineEdit>("LMEdit_vrPreset")->text(); }
    void enter(const QString &channel)
    {
        run().type("LMEdit_vrPreset", channel);
        run().click("SB_vrTVset");
    }

private slots:
    void initTestCase()
    {
        QApplication::setFont(QFont("DejaVu Sans", 10));
        QVERIFY(qEnvironmentVariableIsSet("FRAMEWARDEN_SIMULATED_TV_CHANNELS"));
        m_run = std::make_unique<TunerRun>(
            m_folder, tunerIni(0, "TV Country=" + QByteArray::number(countryIndex("USA")) + "\n"));
    }
    void cleanupTestCase() { m_run.reset(); }

    // The simulated camera has no tuner.
    void deviceWithoutTuner()
    {
        run().press("SB_vrConnect", true);
        QVERIFY(run().engine().Connected());
        run().press("SB_TVPanel", true);
        QCOMPARE(run().status(), run().text("STA015"));
        QVERIFY(!run().c("SB_vrTVset")->isEnabled());
        QVERIFY(!run().c("SB_vrTVtune")->isEnabled());
        run().press("SB_TVPanel", false);
        QCOMPARE(run().status(), run().text("STA017"));
        run().press("SB_vrConnect", false);
    }

    // The TV card chosen in the device list, as a user does.
    void tvCard()
    {
        auto *devices = run().c<QComboBox>("LCBox_VideoDevice");
        QCOMPARE(devices->itemText(1), QString("Framewarden Test TV Card"));
        devices->setFocus();
        QTest::keyClick(devices, Qt::Key_Down);
        QCOMPARE(devices->currentIndex(), 1);
        run().press("SB_TVPanel", true);
        run().press("SB_vrConnect", true);
        QVERIFY(run().engine().Connected());
        QVERIFY(run().c("SB_vrTVset")->isEnabled());
        QCOMPARE(preset(), QString("1")); // "TV Last Channel" defaults to 1
        QCOMPARE(run().engine().TunerCountryCode(), 1);
    }

    void searchWithoutStations()
    {
        enter("1");
        run().click("SB_vrTVprev");
        QVERIFY(!run().tv().isSearching());
        QCOMPARE(preset(), QString("1"));

        enter("5");
        run().click("SB_vrTVprev");
        QVERIFY(run().waitForFlow());
        QCOMPARE(preset(), QString("1"));
        QCOMPARE(run().c<QLabel>("Label_Rch")->text(), QString("CH 1"));

        run().click("SB_vrTVnext");
        QVERIFY(run().waitForFlow());
        QCOMPARE(preset(), QString("256"));
        QCOMPARE(run().c<QLabel>("Label_Rch")->text(), QString("CH 256"));
    }

    // No station: Yes leaves the list empty, No leaves it as it was; either
    // way channel 1 is tuned and named.
    void autoTuneWithoutStations()
    {
        run().presenter.yes = true;
        run().press("SB_vrTVtune", true);
        QVERIFY(run().waitForFlow());
        QVERIFY(run().listNames().isEmpty());
        QCOMPARE(preset(), QString("1"));
        QCOMPARE(run().c<QLineEdit>("LMEdit_vrChDescp")->text(), QString("Channel 1"));
        QCOMPARE(run().status(), run().text("STA010") + "1");
        QCOMPARE(run().engine().SetTunerChannel(-1), 1);

        run().click("SB_vrTVsave");
        QCOMPARE(run().listNames(), QStringList { "Channel 1" });
        run().presenter.yes = false;
        run().press("SB_vrTVtune", true);
        QVERIFY(run().waitForFlow());
        QCOMPARE(run().listNames(), QStringList { "Channel 1" });
        ChannelList saved;
        QVERIFY(saved.load(run().listPath(), nullptr));
        QCOMPARE(saved.count(), 1);
    }

    // The list cannot be written: the status line says so, the list and the
    // tuned channel stay.
    void unwritableList()
    {
        QVERIFY(QFile::remove(run().listPath()));
        QVERIFY(QDir().mkdir(run().listPath())); // a folder where the file belongs
        run().click("SB_vrTVsave");
        QVERIFY(run().status().startsWith(run().text("STA961")));
        QCOMPARE(run().listNames(), (QStringList { "Channel 1", "Channel 1" }));
        QCOMPARE(run().engine().SetTunerChannel(-1), 1);
        QVERIFY(QDir().rmdir(run().listPath()));
    }
};

QTEST_MAIN(TestTunerQuiet)
#include "tst_tuner_quiet.moc"
