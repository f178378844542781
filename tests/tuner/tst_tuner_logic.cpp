/*
 * Tests the tuner code below the window. It covers the channel plans that map channel numbers to
 * carrier frequencies in kHz, the tables of TV standards and countries, the V4L2 frequency units
 * and standard bits, and the channel list file's byte layout. The last two slots drive the capture
 * engine's tuner calls on a plain simulated source and on the simulated TV card. They fix the
 * meaning of SetTunerChannel's results: the channel tuned, or -1 when not connected, -2 with no
 * tuner, -3 when the tuned frequency is no channel of the current plan, and -4 for a refused
 * channel.
 */
#include "EngineFixture.h"
#include "TunerProbe.h"
#include "capture/ChannelList.h"
#include "capture/TvTables.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/engine/ChannelPlans.h"
#include "capture/engine/SimulatedTuner.h"
#include "capture/engine/V4l2Tuner.h"
#include "library/CategoryNode.h"
#include "library/CategoryTreeFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <linux/videodev2.h>

#include <algorithm>
#include <set>

using namespace enginefixture;

// Channel plans, the set-up tables, the channel list file, the V4L2
// conversions and the engine's tuner on the simulated TV card.
class TestTunerLogic : public QObject {
    Q_OBJECT

    static const char *const kTvCard;

private slots:
    // Each row holds a plan, a channel number and its carrier in kHz. The carrier is -1 where the
    // plan has no such channel: below its first number, in a gap of its table, or past its end.
    void channelPlans_data()
    {
        QTest::addColumn<int>("plan");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("kHz");
        QTest::newRow("US air 2") << int(ChannelPlans::UsBroadcast) << 2 << 55250;
        QTest::newRow("US air 7") << int(ChannelPlans::UsBroadcast) << 7 << 175250;
        QTest::newRow("US air 14") << int(ChannelPlans::UsBroadcast) << 14 << 471250;
        QTest::newRow("US air 1 missing") << int(ChannelPlans::UsBroadcast) << 1 << -1;
        QTest::newRow("US cable 1") << int(ChannelPlans::UsCable) << 1 << 73250;
        QTest::newRow("US cable 14") << int(ChannelPlans::UsCable) << 14 << 121250;
        QTest::newRow("US cable 95") << int(ChannelPlans::UsCable) << 95 << 91250;
        QTest::newRow("US cable 0 missing") << int(ChannelPlans::UsCable) << 0 << -1;
        QTest::newRow("Japan 1") << int(ChannelPlans::JapanBroadcast) << 1 << 91250;
        QTest::newRow("Japan 13") << int(ChannelPlans::JapanBroadcast) << 13 << 471250;
        QTest::newRow("Europe E2") << int(ChannelPlans::EuropeWest) << 2 << 48250;
        QTest::newRow("Europe E5") << int(ChannelPlans::EuropeWest) << 5 << 175250;
        QTest::newRow("Europe E21") << int(ChannelPlans::EuropeWest) << 21 << 471250;
        QTest::newRow("Europe gap 15") << int(ChannelPlans::EuropeWest) << 15 << -1;
        // In this plan the channel named S1 has the number 71, so its cable channels are numbered
        // above the broadcast ones.
        QTest::newRow("Europe cable S1") << int(ChannelPlans::EuropeWestCable) << 71 << 105250;
        QTest::newRow("East R1") << int(ChannelPlans::EuropeEast) << 1 << 49750;
        QTest::newRow("France 5") << int(ChannelPlans::France) << 5 << 176000;
        QTest::newRow("Ireland A") << int(ChannelPlans::UkIreland) << 1 << 45750;
        QTest::newRow("Italy D") << int(ChannelPlans::Italy) << 4 << 175250;
        // Australia's plan has a channel 0, while channel 0 of the US cable plan gives -1.
        QTest::newRow("Australia 0") << int(ChannelPlans::Australia) << 0 << 46250;
        QTest::newRow("China 6") << int(ChannelPlans::China) << 6 << 168250;
        QTest::newRow("South Africa 4") << int(ChannelPlans::SouthAfrica) << 4 << 175250;
        QTest::newRow("channel 999") << int(ChannelPlans::UsCable) << 999 << -1;
    }
    void channelPlans()
    {
        QFETCH(int, plan);
        QFETCH(int, channel);
        QFETCH(int, kHz);
        const auto p = ChannelPlans::Plan(plan);
        QCOMPARE(ChannelPlans::frequencyKHz(p, channel), kHz);
        // Only rows with a carrier are read back, because there is no frequency to look up for a
        // -1 row.
        if (kHz > 0)
            QCOMPARE(ChannelPlans::channelAt(p, kHz), channel);
    }

    // Every number 1..256 of every plan reads back as itself: no two
    // channels share a carrier, not even above the printed tables.
    void everyChannelReadsBack()
    {
        // The loop walks the enum values from UsBroadcast through SouthAfrica, so it covers every
        // plan whose value lies in that range.
        for (int plan = ChannelPlans::UsBroadcast; plan <= ChannelPlans::SouthAfrica; ++plan) {
            const auto p = ChannelPlans::Plan(plan);
            for (int channel = 1; channel <= 256; ++channel) {
                const int kHz = ChannelPlans::frequencyKHz(p, channel);
                // Numbers without a carrier are skipped. A failure message names the plan and the
                // channel, for example the plan's name followed by "channel 15".
                if (kHz > 0 && ChannelPlans::channelAt(p, kHz) != channel)
                    QFAIL(qPrintable(
                        QString("%1 channel %2").arg(ChannelPlans::planName(p)).arg(channel)));
            }
        }
    }

    // planFor picks the plan from a country calling code and the input type. For example, 49 gives
    // EuropeWest on antenna but EuropeWestCable on cable, and 1 gives UsBroadcast or UsCable.
    void planChoice()
    {
        QCOMPARE(ChannelPlans::planFor(1, ChannelPlans::Cable), ChannelPlans::UsCable);
        QCOMPARE(ChannelPlans::planFor(1, ChannelPlans::Antenna), ChannelPlans::UsBroadcast);
        QCOMPARE(ChannelPlans::planFor(54, ChannelPlans::Antenna), ChannelPlans::UsBroadcast);
        QCOMPARE(ChannelPlans::planFor(81, ChannelPlans::Cable), ChannelPlans::JapanCable);
        QCOMPARE(ChannelPlans::planFor(33, ChannelPlans::Cable), ChannelPlans::France);
        QCOMPARE(ChannelPlans::planFor(44, ChannelPlans::Antenna), ChannelPlans::UkIreland);
        QCOMPARE(ChannelPlans::planFor(39, ChannelPlans::Antenna), ChannelPlans::Italy);
        QCOMPARE(ChannelPlans::planFor(61, ChannelPlans::Antenna), ChannelPlans::Australia);
        QCOMPARE(ChannelPlans::planFor(86, ChannelPlans::Antenna), ChannelPlans::China);
        QCOMPARE(ChannelPlans::planFor(27, ChannelPlans::Antenna), ChannelPlans::SouthAfrica);
        QCOMPARE(ChannelPlans::planFor(7, ChannelPlans::Antenna), ChannelPlans::EuropeEast);
        QCOMPARE(ChannelPlans::planFor(49, ChannelPlans::Antenna), ChannelPlans::EuropeWest);
        QCOMPARE(ChannelPlans::planFor(49, ChannelPlans::Cable), ChannelPlans::EuropeWestCable);
    }

    void setUpTables()
    {
        const QStringList formats = TvTables::formatEntries();
        // Each of the 19 entries is a padded name, a comma and a hex value. Every value must map
        // to a nonzero V4L2 standard, and the set at the end must still hold 19 values, so no two
        // entries share one.
        QCOMPARE(formats.size(), 19);
        QCOMPARE(formats.first(), QString("NTSC_M        ,0x00000001"));
        QCOMPARE(formats.last(), QString("PAL_N_COMBO   ,0x00100000"));
        std::set<int> values;
        for (const QString &entry : formats) {
            int value = 0;
            QVERIFY(TvTables::formatValue(entry, &value));
            QVERIFY(V4l2Tuner::v4l2Standard(quint32(value)) != 0);
            values.insert(value);
        }
        QCOMPARE(int(values.size()), 19);

        const QStringList countries = TvTables::countryEntries();
        // The countries come in alphabetical order, 219 of them, from Afghanistan to Zimbabwe.
        QCOMPARE(countries.size(), 219);
        QVERIFY(countries.first().startsWith("Afghanistan "));
        QVERIFY(countries.last().startsWith("Zimbabwe "));
        // Each case gives a name as the table spells it, its calling code and the standard it
        // selects. The names with an apostrophe, dots and parentheses check that entryName returns
        // the whole name.
        const struct {
            const char *name;
            int code;
            const char *standard;
        } cases[]
            = { { "USA", 1, "NTSC_M" }, { "Argentina", 54, "PAL_N" }, { "France", 33, "SECAM_L" },
                  { "Japan", 81, "NTSC_M_J" }, { "Cote D'Ivoire", 225, "SECAM_K" },
                  { "F.Y.R.O.M. (Former Yugoslav Republic of Macedonia)", 389, "PAL_B" } };
        for (const auto &c : cases) {
            const auto it = std::find_if(countries.begin(), countries.end(),
                [&](const QString &e) { return TvTables::entryName(e) == c.name; });
            QVERIFY2(it != countries.end(), c.name);
            int code = 0;
            QVERIFY(TvTables::countryCode(*it, &code));
            QCOMPARE(code, c.code);
            QCOMPARE(TvTables::countryStandard(*it), QString(c.standard));
        }
        int value = 0;
        // A value that is not hex and a code that is not a number both make the parsers return
        // false.
        QVERIFY(!TvTables::formatValue("NTSC_M, 0xZZ", &value));
        QVERIFY(!TvTables::countryCode("Nowhere, x #PAL_B", &value));
    }

    void v4l2Units()
    {
        // The false flag selects 62.5 kHz steps: 55250 / 62.5 = 884. The true flag selects 62.5 Hz
        // steps: 471250 × 16 = 7540000. Both conversions must round-trip exactly.
        QCOMPARE(V4l2Tuner::toUnits(55250, false), 884u);
        QCOMPARE(V4l2Tuner::fromUnits(884, false), 55250);
        QCOMPARE(V4l2Tuner::toUnits(471250, true), 7540000u);
        QCOMPARE(V4l2Tuner::fromUnits(7540000, true), 471250);
        // The table value 0x2 maps to the Japanese NTSC bit, and 0x3, which is no single table
        // value, maps to 0.
        QCOMPARE(V4l2Tuner::v4l2Standard(0x2), std::uint64_t(V4L2_STD_NTSC_M_JP));
        QCOMPARE(V4l2Tuner::v4l2Standard(0x3), std::uint64_t(0));
    }

    // The list file: the number at offset 60 of each entry's property block,
    // the same bytes after a read and a write, and a damaged file ignored.
    void channelListFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(ChannelList::FileName);
        ChannelList list;
        // The number 257 lies above the 1..256 range that the plans are probed with, and the
        // second name carries a non-ASCII letter, so both must survive the file.
        list.append("Channel 3", 3);
        list.append("Nachrichten \u00e4", 257);
        QVERIFY(list.save(path, nullptr));

        const auto root = CategoryTreeFile::read(path);
        QVERIFY(root);
        QCOMPARE(root->childCount(), 2);
        const QByteArray block = root->child(1)->properties();
        // 257 is 0x101, stored little-endian as the bytes 01 01 00 00 at offset 60 of the second
        // entry's property block.
        QCOMPARE(block.mid(60, 4), QByteArray::fromHex("01010000"));
        // The first entry is written with image index 13 and state image index 14.
        QCOMPARE(root->child(0)->imageIndex(), 13);
        QCOMPARE(root->child(0)->stateImageIndex(), 14);

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        ChannelList again;
        QVERIFY(again.load(path, nullptr));
        QCOMPARE(again.count(), 2);
        QCOMPARE(again.name(1), QString("Nachrichten \u00e4"));
        QCOMPARE(again.channel(1), 257);
        const QString copy = dir.filePath("copy.cat");
        QVERIFY(again.save(copy, nullptr));
        QFile c(copy);
        QVERIFY(c.open(QIODevice::ReadOnly));
        // Loading and saving again must reproduce the first save byte for byte.
        QCOMPARE(c.readAll(), bytes);

        QVERIFY(f.open(QIODevice::WriteOnly));
        // Cutting the file to half its length makes it unreadable.
        f.write(bytes.left(bytes.size() / 2));
        f.close();
        QString error;
        QVERIFY(!again.load(path, &error));
        QVERIFY(!error.isEmpty());
        // A failed load fills the error text and leaves the list that was loaded before unchanged.
        QCOMPARE(again.count(), 2);
        QCOMPARE(again.channel(0), 3);
    }

    void engineWithoutTuner()
    {
        CaptureEngine engine;
        // Not connected: asking for the current channel gives -1, and the signal reads 0.
        QCOMPARE(engine.SetTunerChannel(-1), -1); // not connected
        QCOMPARE(engine.GetTunerSignal(), 0);
        // This simulated source has no tuner, so once connected every tuner call is refused:
        // channels give -2, and the set-up calls return false.
        QVERIFY(connectSimulated(engine, 160, 120, 15, 0, false));
        QCOMPARE(engine.SetTunerChannel(-1), -2);
        QCOMPARE(engine.SetTunerChannel(5), -2);
        QVERIFY(!engine.SetTunerInputType(3));
        QVERIFY(!engine.SetTVFormat(3));
    }

    // Tuning changes the picture; the signal shows once the tuner has locked.
    void simulatedTvCard()
    {
        CaptureEngine engine;
        // The card is found by its name in the engine's device list. Input 1 is its tuner input,
        // and input 0 is switched to at the end as the camera input.
        const int card = videoDeviceIndex(engine, kTvCard);
        QVERIFY(card >= 0);
        engine.SetVideoDeviceIndex(card);
        engine.SetVideoInputIndex(1);
        engine.SetCaptureAudio(false);
        engine.SetAudioDeviceIndex(-1);
        QVERIFY(engine.SetVideoFormat(160, 120));
        QVERIFY(engine.SetConnected(true));
        // Code 1 selects the US plan, and 0x1 is NTSC_M in the format table.
        QVERIFY(engine.SetTunerCountryCode(1));
        QVERIFY(engine.SetTunerInputType(1));
        QVERIFY(engine.SetTVFormat(0x1));

        // Once connected with a tuner, reading the channel gives no error code.
        QVERIFY(engine.SetTunerChannel(-1) >= 0);
        QCOMPARE(engine.SetTunerChannel(10), 10);
        // Each tune drops the lock, so the signal reads 0 at first. The next line allows up to 2 s
        // for the lock to come, and the picture then takes channel 10's station colour.
        QCOMPARE(engine.GetTunerSignal(), 0); // not locked yet
        QTRY_VERIFY_WITH_TIMEOUT(engine.GetTunerSignal() != 0, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(
            showsColour(engine.CurrentFrame(), SimulatedTuner::stationColour(10)), 5000);
        QCOMPARE(engine.SetTunerChannel(-1), 10);

        QCOMPARE(engine.SetTunerChannel(11), 11);
        // Channel 11 carries no station. After three lock periods the signal still reads 0, and
        // the picture loses channel 10's colour.
        runFor(3 * engine.TunerLockMilliseconds());
        QCOMPARE(engine.GetTunerSignal(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            !showsColour(engine.CurrentFrame(), SimulatedTuner::stationColour(10)), 5000);

        // Refused channels leave the tuner where it was.
        QCOMPARE(engine.SetTunerChannel(0), -4);
        // Like 0, channel 999 is refused with -4, and the tuner stays on 11.
        QCOMPARE(engine.SetTunerChannel(999), -4);
        QCOMPARE(engine.SetTunerChannel(-1), 11);

        // Another country, another plan: France's channel 5 is 176 MHz.
        QVERIFY(engine.SetTunerCountryCode(33));
        // France's plan gives its channel 5 the carrier 176000 kHz, the same as in the France row
        // of the plan table.
        QCOMPARE(engine.SetTunerChannel(5), 5);
        QCOMPARE(engine.SetTunerChannel(-1), 5);
        QVERIFY(engine.SetTunerCountryCode(1)); // 176 MHz is no US channel
        // The tuner still sits on 176 MHz, which has no channel in the US plan, so the read gives
        // -3.
        QCOMPARE(engine.SetTunerChannel(-1), -3);

        // The camera input of the same card.
        engine.SetVideoInputIndex(0);
        // Changing the input keeps the connection, and frames come at the 160 × 120 size set
        // before connecting.
        QVERIFY(engine.Connected());
        QTRY_VERIFY_WITH_TIMEOUT(engine.CurrentFrame().width() == 160, 5000);
        engine.SetConnected(false);
        // After disconnecting, reading the channel gives -1 again.
        QCOMPARE(engine.SetTunerChannel(-1), -1);
    }
};

// The name the simulated TV card reports in the engine's device list.
const char *const TestTunerLogic::kTvCard = "Framewarden Test TV Card";

QTEST_MAIN(TestTunerLogic)
#include "tst_tuner_logic.moc"
