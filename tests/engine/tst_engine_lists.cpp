/*
 * A Qt Test case for what a CaptureEngine lists and answers without a working connection: devices
 * and their inputs, codecs, recording profiles, colour format names, and the replies for hardware
 * the test setup lacks. Each slot builds its own engines, so the only state passed between slots
 * is the process environment, which simulatedDevicesAndInputs changes and sets back.
 * profilesBuiltInAndFromText runs once for each row of its _data slot.
 */
#include "EngineFixture.h"
#include "capture/engine/CaptureEngine.h"

#include <QSet>
#include <QTest>

using namespace enginefixture;

class TestEngineLists : public QObject {
    Q_OBJECT

private slots:
    void simulatedDevicesAndInputs();
    void codecListsAreUsableAndDistinct();
    void profilesBuiltInAndFromText_data();
    void profilesBuiltInAndFromText();
    void colourFormats();
    void hardwareThatIsNotThereAnswersNoDevice();
};

void TestEngineLists::simulatedDevicesAndInputs()
{
    CaptureEngine engine;
    const int camera = videoDeviceIndex(engine, QString::fromUtf8(kCamera));
    const int microphone = audioDeviceIndex(engine, QString::fromUtf8(kMicrophone));
    QCOMPARE(camera, 0); // simulated devices come first
    QCOMPARE(microphone, 0);
    // One past the end and -1 both give an empty name rather than failing.
    QVERIFY(engine.GetVideoDeviceName(engine.GetVideoDeviceCount()).isEmpty());
    QVERIFY(engine.GetVideoDeviceName(-1).isEmpty());

    // The input lists belong to the selected device, so both devices are selected before their
    // inputs are read.
    engine.SetVideoDeviceIndex(camera);
    engine.SetAudioDeviceIndex(microphone);
    QCOMPARE(engine.GetVideoInputCount(), 2);
    QCOMPARE(engine.GetVideoInputName(0), QStringLiteral("Moving picture"));
    QCOMPARE(engine.GetVideoInputName(1), QStringLiteral("Still picture"));
    QCOMPARE(engine.GetAudioInputCount(), 2);
    QCOMPARE(engine.GetAudioInputName(0), QStringLiteral("Tone"));

    // Listing again must keep the simulated camera at index 0.
    engine.RefreshDevices();
    QCOMPARE(videoDeviceIndex(engine, QString::fromUtf8(kCamera)), 0);

    // Lists read ahead on a worker are the same lists; an engine going away
    // while they are read waits for them.
    CaptureEngine ahead;
    // Reading ahead must give the same count and names as the first engine's lists.
    ahead.ListDevicesAhead();
    QCOMPARE(ahead.GetVideoDeviceCount(), engine.GetVideoDeviceCount());
    QCOMPARE(ahead.GetAudioDeviceName(0), engine.GetAudioDeviceName(0));
    {
        CaptureEngine gone;
        gone.ListDevicesAhead();
    }

    // Without the switch the simulated devices are not listed.
    qputenv("FRAMEWARDEN_SIMULATED_DEVICES", "0");
    CaptureEngine plain;
    QCOMPARE(videoDeviceIndex(plain, QString::fromUtf8(kCamera)), -1);
    QCOMPARE(audioDeviceIndex(plain, QString::fromUtf8(kMicrophone)), -1);
    // The environment outlives this slot, so the switch is set back before returning.
    qputenv("FRAMEWARDEN_SIMULATED_DEVICES", "1");
}

void TestEngineLists::codecListsAreUsableAndDistinct()
{
    CaptureEngine engine;
    QVERIFY(engine.GetVideoCodecCount() > 0);
    QVERIFY(engine.GetAudioCodecCount() > 0);
    QCOMPARE(engine.GetVideoCodecName(0), QStringLiteral("Motion JPEG"));
    QSet<QString> video;
    // Every name must be non-empty and unique, and QVERIFY2 prints the name that repeats.
    for (int i = 0; i < engine.GetVideoCodecCount(); ++i) {
        const QString name = engine.GetVideoCodecName(i);
        QVERIFY(!name.isEmpty());
        QVERIFY2(!video.contains(name), qPrintable(name));
        QVERIFY(!name.contains(QLatin1String("OpenMAX")));
        video.insert(name);
    }
    QVERIFY(video.contains(QStringLiteral("H.264 (x264)")));
    QVERIFY(!video.contains(QStringLiteral("Uncompressed"))); // the caller's item 0
    QSet<QString> audio;
    for (int i = 0; i < engine.GetAudioCodecCount(); ++i)
        audio.insert(engine.GetAudioCodecName(i));
    // A set drops duplicates, so equal sizes show that all audio codec names are distinct.
    QCOMPARE(audio.size(), engine.GetAudioCodecCount());
    QVERIFY(audio.contains(QStringLiteral("MPEG Layer-3 (MP3)")));
    // Asking one past the end of the video list gives an empty name.
    QVERIFY(engine.GetVideoCodecName(engine.GetVideoCodecCount()).isEmpty());
}

void TestEngineLists::profilesBuiltInAndFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("name");
    // A profile text with a name, an empty description and two stream configurations. Only its
    // name is compared with what the engine reports.
    const QString good = QStringLiteral(
        "<profile version=\"589824\" storageformat=\"1\" name=\"My 'Home' Profile\" "
        "description=\"\">"
        " <streamconfig majortype=\"{73647561-0000-0010-8000-00AA00389B71}\" streamnumber=\"1\" "
        "bitrate=\"48000\">"
        "  <wmmediatype subtype=\"{00000161-0000-0010-8000-00AA00389B71}\">"
        "   <waveformatex wFormatTag=\"353\" nChannels=\"1\" nSamplesPerSec=\"22050\"/>"
        "  </wmmediatype></streamconfig>"
        " <streamconfig majortype=\"{73646976-0000-0010-8000-00AA00389B71}\" streamnumber=\"2\" "
        "bitrate=\"250000\">"
        "  <wmmediatype subtype=\"{33564D57-0000-0010-8000-00AA00389B71}\">"
        "   <videoinfoheader dwbitrate=\"250000\"><bitmapinfoheader biwidth=\"320\" "
        "biheight=\"240\"/></videoinfoheader>"
        "  </wmmediatype></streamconfig></profile>");
    QTest::newRow("profile") << good << true << QStringLiteral("My 'Home' Profile");
    // Rows that must be rejected: text that is not XML, empty text, a profile without a name
    // attribute, a profile without any stream, and well-formed XML whose root is not a profile.
    QTest::newRow("not xml") << QStringLiteral("hello <<") << false << QString();
    QTest::newRow("empty") << QString() << false << QString();
    QTest::newRow("no name") << QStringLiteral(
        "<profile><streamconfig majortype=\"{73646976-0000}\" bitrate=\"1\"/></profile>")
                             << false << QString();
    QTest::newRow("no streams") << QStringLiteral("<profile name=\"x\"></profile>") << false
                                << QString();
    QTest::newRow("other xml") << QStringLiteral("<html><body/></html>") << false << QString();
}

void TestEngineLists::profilesBuiltInAndFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, usable);
    QFETCH(QString, name);
    CaptureEngine engine;
    // The built-in profiles are there regardless of the row: at least five, all sharing one name
    // prefix.
    QVERIFY(engine.GetProfileCount() >= 5);
    for (int i = 0; i < engine.GetProfileCount(); ++i)
        QVERIFY(engine.GetProfileName(i).startsWith(QLatin1String("Windows Media Video")));
    // Index -1 stands for the profile set from text. It has no name before SetProfileData, and it
    // still has none after a rejected text.
    QVERIFY(engine.GetProfileName(-1).isEmpty());
    QCOMPARE(engine.SetProfileData(text), usable);
    QCOMPARE(engine.GetProfileName(-1), name);
    // A rejected text must leave a reason in LastError.
    if (!usable)
        QVERIFY(!engine.LastError().isEmpty());
}

void TestEngineLists::colourFormats()
{
    // A static list that needs no engine; its size, both ends and the position of one entry are
    // fixed.
    const QStringList names = CaptureEngine::ColorFormatNames();
    QCOMPARE(names.size(), 30);
    QCOMPARE(names.first(), QStringLiteral("RGB24 (default)"));
    QCOMPARE(names.last(), QStringLiteral("RGB32"));
    QCOMPARE(names.indexOf(QStringLiteral("MJPG")), 15);
}

void TestEngineLists::hardwareThatIsNotThereAnswersNoDevice()
{
    CaptureEngine engine;
    // Not connected: the tuner is not set up.
    QCOMPARE(engine.SetTunerChannel(-1), -1);
    QCOMPARE(engine.SetTunerChannel(5), -1);
    QCOMPARE(engine.VCRSetMode(0), -1);
    QCOMPARE(engine.DeviceType(), 0);
    QVERIFY(!engine.StartBroadcast(8080, 5));
    QCOMPARE(engine.PlayerOpenBroadcast(QStringLiteral("x.wmv"), 8080, 5), -1);
    QCOMPARE(engine.ShowTunerDlg(), 0);
}

QTEST_MAIN(TestEngineLists)
#include "tst_engine_lists.moc"
