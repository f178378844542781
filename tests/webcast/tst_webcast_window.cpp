// The webcast as the user works it: the controls of the main window, clicked.
#include "MediaProbe.h"
#include "TestProgramFolder.h"
#include "WebcastClient.h"
#include "app/CaptureEngines.h"
#include "app/DialogPresenter.h"
#include "app/LayoutForm.h"
#include "app/TFormMain.h"
#include "app/WebcastInstall.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/ui/RecorderForm.h"
#include "capture/ui/WebcastForm.h"
#include "core/SecretStore.h"
#include "database/Catalogue.h"
#include "database/Cursor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QtTest>

namespace {

// Answers dialogs from a queue (then Yes / OK) and remembers their texts.
class AnsweringPresenter : public DialogPresenter {
public:
    // Each call records the text first, so a test can count dialogs as well as read them. Queued
    // answers are taken from the front, one per dialog. With the queue empty, a Yes/No dialog gets
    // Yes and any other dialog gets Ok, so an action that asks nothing still runs to the end.
    DialogAnswer show(QWidget *, DialogKind, const QString &text, DialogButtons buttons) override
    {
        texts << text;
        if (!answers.isEmpty())
            return answers.takeFirst();
        return buttons == DialogButtons::YesNo ? DialogAnswer::Yes : DialogAnswer::Ok;
    }
    // About boxes need no answer; only their text is kept, in the same list as other dialogs.
    void showAbout(QWidget *, const QString &, const QString &text) override { texts << text; }

    // Dialog texts in the order they were shown. Tests clear this list before an action so that
    // its size counts only that action's dialogs.
    QStringList texts;
    // Answers queued before the action that raises the dialogs, one entry for each expected
    // dialog.
    QList<DialogAnswer> answers;
};

// A UTF-16 profile file, as Windows writes them.
QByteArray utf16Profile(const QString &name)
{
    // The name goes in through arg(). The bitmap header gives a width of 240 and a height of 176.
    // The tests only read back the name and compare the whole file byte for byte.
    const QString xml
        = QStringLiteral("<profile version=\"589824\" name=\"%1\"><streamconfig "
                         "majortype=\"{73646976-0000-0010-8000-00AA00389B71}\" bitrate=\"300000\">"
                         "<videoinfoheader><bitmapinfoheader biwidth=\"240\" biheight=\"176\"/>"
                         "</videoinfoheader></streamconfig></profile>")
              .arg(name);
    // FF FE is the little-endian UTF-16 byte order mark, which comes before the characters.
    QByteArray bytes("\xff\xfe", 2);
    // Each UTF-16 unit is written low byte first, so '<' (0x003C) becomes 3C 00.
    for (QChar c : xml) {
        bytes += char(c.unicode() & 0xff);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

} // namespace

// Each slot gets a new program folder from init. Most slots call start to build the main window,
// drive its controls by object name, then check the engine state and the dialog texts the
// presenter recorded.
class TestWebcastWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and before every data row. It gives the test an empty
    // folder, a presenter with no texts or answers, an empty secret store and no chosen file.
    void init();
    // The window is destroyed before the folder object is released.
    void cleanup();
    void profileListsKeepTheSameItem();
    void wmvTickSwitchesCodecsAndProfile();
    void profileImportKeepsACopyAndSurvivesARestart();
    void notAProfileChangesNothing();
    void localCopyNameGetsWmv_data();
    void localCopyNameGetsWmv();
    void liveWebcastWithCopy_data();
    void liveWebcastWithCopy();
    void recordingAndWebcastExcludeEachOther();
    void badSettingsRefuseToStart_data();
    void badSettingsRefuseToStart();
    void passwordAndRemoteChoiceReachTheServer();
    void webcastDisabledHidesTheControls();
    void playerWebcastsTheSelectedVideo();

private:
    // Starts the main window; device: lines of "DEVICE SETTING". Without
    // fresh, the settings file of the previous start stays.
    void start(const QByteArray &device = {}, bool fresh = true);
    // A missing control is logged by name before the null is returned, so a failing test's log
    // shows which object name did not resolve.
    template<class T = QWidget> T *c(const char *name) const
    {
        T *w = m_window->control<T>(QLatin1String(name));
        if (!w)
            qWarning("missing control %s", name);
        return w;
    }
    // setChecked alone emits toggled but not clicked. Emitting clicked afterwards runs the click
    // handlers with the checked state already changed, as a real click would.
    void press(const char *name, bool down) const
    {
        auto *b = c<QAbstractButton>(name);
        b->setChecked(down);
        emit b->clicked(down);
    }
    // setCurrentIndex does not emit activated, the signal for a user's choice. It is emitted by
    // hand so that the handlers bound to a user's choice run.
    void choose(const char *list, int item) const
    {
        auto *box = c<QComboBox>(list);
        box->setCurrentIndex(item);
        emit box->activated(item);
    }
    // The reference belongs to the current window. start replaces the window, so this is fetched
    // again on every call rather than stored.
    CaptureEngine &recorder() const { return m_window->recorderForm()->engine(); }
    QString text(const char *key) const { return m_window->messages().text(key); }
    int videoItems() const;

    // Created in init and released in cleanup, so no test sees another test's files.
    std::unique_ptr<TestProgramFolder> m_folder;
    AnsweringPresenter m_presenter;
    // Handed to each window by pointer, so a secret stored before a restart within one test is
    // still there after it.
    SessionSecretStore m_secrets;
    std::unique_ptr<TFormMain> m_window;
    // What the file chooser returns at the moment it is called; an empty string stands for a
    // cancelled choice.
    QString m_chosenFile;
};

void TestWebcastWindow::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    m_presenter = AnsweringPresenter();
    m_secrets = SessionSecretStore(); // no password left from another test
    m_chosenFile.clear();
}

void TestWebcastWindow::cleanup()
{
    m_window.reset();
    m_folder.reset();
}

// The old window is destroyed before the settings file is rewritten and the new window is built.
void TestWebcastWindow::start(const QByteArray &device, bool fresh)
{
    m_window.reset();
    if (fresh) {
        QFile ini(m_folder->filePath("config.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // 320 by 240 at 15 frames per second; liveWebcastWithCopy expects its filed video to be
        // 320 by 240.
        ini.write("[CAPTURE SETTING]\nScreen X=320\nScreen Y=240\nFrame Rate=15\n");
        // The device text is appended as is under the section header, so each line must end in a
        // newline, as in "Webcast Enabled=0\n".
        if (!device.isEmpty())
            ini.write("[DEVICE SETTING]\n" + device);
        ini.close();
    }
    MainWindowSetup setup;
    setup.programFolder = m_folder->path();
    setup.presenter = &m_presenter;
    setup.secrets = &m_secrets;
    // The URL opener reports success without opening anything.
    setup.openUrl = [](const QUrl &) { return true; };
    m_window = std::make_unique<TFormMain>(setup);
    m_window->show();
    // Loading may take up to 60 seconds before the controls are usable.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isLoaded(), 60000);
    auto *install = m_window->findChild<WebcastInstall *>();
    QVERIFY(install);
    // The lambda ignores its three arguments and reads m_chosenFile when it is called, so a test
    // can set the file after start.
    install->setFileChooser(
        [this](const QString &, const QString &, bool) { return m_chosenFile; });
}

// The catalogue's cursor is closed first, then pointed at V_Lib with no filter, then closed again
// after counting. The result is -1 when opening fails, which keeps a failed open apart from an
// empty table (0).
int TestWebcastWindow::videoItems() const
{
    Cursor &kt = m_window->catalogue().KTv();
    kt.close();
    kt.setTableName(QStringLiteral("V_Lib"));
    kt.setFilter({});
    const int n = kt.open() ? kt.recordCount() : -1;
    kt.close();
    return n;
}

// The two profile lists follow each other. The engine's index is one less than the list item: item
// 3 gives 2, item 1 gives 0, and item 0 gives -1.
void TestWebcastWindow::profileListsKeepTheSameItem()
{
    start();
    choose("LCBox_wmProfile", 3);
    QCOMPARE(c<QComboBox>("LCBox_wcProfile")->currentIndex(), 3);
    QCOMPARE(recorder().ProfileIndex(), 2);
    choose("LCBox_wcProfile", 1);
    QCOMPARE(c<QComboBox>("LCBox_wmProfile")->currentIndex(), 1);
    QCOMPARE(recorder().ProfileIndex(), 0);
    choose("LCBox_wcProfile", 0);
    QCOMPARE(recorder().ProfileIndex(), -1);
}

void TestWebcastWindow::wmvTickSwitchesCodecsAndProfile()
{
    start();
    // The codec lists are set without emitting activated. The test still expects video 0 and audio
    // -1 in the engine once the tick is removed.
    c<QComboBox>("LCBox_VideoCodec")->setCurrentIndex(1);
    c<QComboBox>("LCBox_AudioCodec")->setCurrentIndex(0);
    choose("LCBox_wmProfile", 2);
    // While ticked, the AVI codec controls are disabled and the engine's codec indices are -1.
    // List item 2 maps to profile 1.
    press("CB_wmv", true);
    for (const char *n : { "LCBox_VideoCodec", "LCBox_AudioCodec", "L_aviV", "L_aviA" })
        QVERIFY2(!c(n)->isEnabled(), n);
    for (const char *n : { "LCBox_wmProfile", "SB_wmProfileLoad", "L_wmv" })
        QVERIFY2(c(n)->isEnabled(), n);
    QCOMPARE(recorder().VideoCodecIndex(), -1);
    QCOMPARE(recorder().AudioCodecIndex(), -1);
    QCOMPARE(recorder().ProfileIndex(), 1);
    press("CB_wmv", false);
    QVERIFY(c("LCBox_VideoCodec")->isEnabled());
    QVERIFY(!c("SB_wmProfileLoad")->isEnabled());
    QCOMPARE(recorder().VideoCodecIndex(), 0);
    QCOMPARE(recorder().AudioCodecIndex(), -1);
    QCOMPARE(recorder().ProfileIndex(), -1);
}

// An imported profile leaves both lists with no current item and its name as placeholder. The
// engine reports the name at index -1, and a byte-identical copy is kept as myProfile.prx in the
// database folder.
void TestWebcastWindow::profileImportKeepsACopyAndSurvivesARestart()
{
    start();
    QFile prx(m_folder->filePath("garden.prx"));
    QVERIFY(prx.open(QIODevice::WriteOnly));
    prx.write(utf16Profile(QStringLiteral("Garden Cam")));
    prx.close();
    m_chosenFile = prx.fileName();
    press("CB_wmv", true);
    QTest::mouseClick(c<QAbstractButton>("SB_wmProfileLoad"), Qt::LeftButton);
    // The failure message lists every dialog that was shown, so an unexpected warning is visible.
    QVERIFY2(m_presenter.texts.isEmpty(), qPrintable(m_presenter.texts.join('\n')));
    for (const char *n : { "LCBox_wmProfile", "LCBox_wcProfile" }) {
        QCOMPARE(c<QComboBox>(n)->currentIndex(), -1);
        QCOMPARE(c<QComboBox>(n)->placeholderText(), QString("Garden Cam"));
    }
    QCOMPARE(recorder().GetProfileName(-1), QString("Garden Cam"));
    const QString kept = m_window->databaseFolder + QStringLiteral("myProfile.prx");
    QFile copy(kept);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), utf16Profile(QStringLiteral("Garden Cam")));
    copy.close();

    // The settings keep "no item": the next start reads the kept copy.
    QTest::mouseClick(c<QAbstractButton>("SB_SavePref"), Qt::LeftButton);
    // Without fresh, start keeps the config.ini that SB_SavePref just wrote.
    start({}, false);
    QCOMPARE(c<QComboBox>("LCBox_wcProfile")->placeholderText(), QString("Garden Cam"));
    QCOMPARE(recorder().GetProfileName(-1), QString("Garden Cam"));
}

void TestWebcastWindow::notAProfileChangesNothing()
{
    start();
    choose("LCBox_wmProfile", 2);
    // Plain text, truncated XML and four NUL bytes must each give one dialog starting with the
    // MSG0113 text. The selection stays at item 2, the engine stays at profile 1, and no copy is
    // kept.
    for (const QByteArray &content : { QByteArray("just some text"),
             QByteArray("<profile name=\"x\"><broken"), QByteArray("\0\0\0\0", 4) }) {
        m_presenter.texts.clear();
        QFile bad(m_folder->filePath("bad.prx"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(content);
        bad.close();
        m_chosenFile = bad.fileName();
        // The second load button goes through the same import checks.
        QTest::mouseClick(c<QAbstractButton>("SB_wcProfileLoad"), Qt::LeftButton);
        QCOMPARE(m_presenter.texts.size(), 1);
        QVERIFY(m_presenter.texts.first().startsWith(text("MSG0113")));
        QCOMPARE(c<QComboBox>("LCBox_wmProfile")->currentIndex(), 2);
        QCOMPARE(c<QComboBox>("LCBox_wcProfile")->currentIndex(), 2);
        QCOMPARE(recorder().ProfileIndex(), 1);
        QVERIFY(!QFile::exists(m_window->databaseFolder + QStringLiteral("myProfile.prx")));
    }
    // Cancelled: nothing at all.
    m_presenter.texts.clear();
    m_chosenFile.clear();
    // With the chooser returning an empty name, the click raises no dialog at all.
    QTest::mouseClick(c<QAbstractButton>("SB_wmProfileLoad"), Qt::LeftButton);
    QVERIFY(m_presenter.texts.isEmpty());
}

void TestWebcastWindow::localCopyNameGetsWmv_data()
{
    // In "upper case", copy.WMV becomes copy.WMV.wmv, so the existing suffix is compared case by
    // case. The answer column is only used when exists is true; the 0 in the other rows is never
    // read.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("answer"); // DialogAnswer to the overwrite question
    QTest::addColumn<QString>("expected");
    QTest::newRow("upper case") << "copy.WMV" << false << 0 << "copy.WMV.wmv";
    QTest::newRow("no extension") << "copy" << false << 0 << "copy.wmv";
    QTest::newRow("right already") << "copy.wmv" << false << 0 << "copy.wmv";
    QTest::newRow("exists, OK") << "old.wmv" << true << int(DialogAnswer::Ok) << "old.wmv";
    QTest::newRow("exists, Cancel") << "old.wmv" << true << int(DialogAnswer::Cancel) << "";
}

void TestWebcastWindow::localCopyNameGetsWmv()
{
    QFETCH(QString, chosen);
    QFETCH(bool, exists);
    QFETCH(int, answer);
    QFETCH(QString, expected);
    start();
    // Unticking the copy box disables both its edit and its browse button.
    press("CB_wcFile", false);
    QVERIFY(!c("E_wcFile")->isEnabled());
    QVERIFY(!c("SB_wcFile")->isEnabled());
    press("CB_wcFile", true);
    QVERIFY(c("E_wcFile")->isEnabled());
    // The edit is emptied so that its final text can come only from the chooser.
    c<QLineEdit>("E_wcFile")->clear();
    m_chosenFile = m_folder->filePath(chosen);
    if (exists) {
        QFile f(m_chosenFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Queued before the click, so the overwrite question gets this answer; a Cancel row leaves
        // the edit empty.
        m_presenter.answers << DialogAnswer(answer);
    }
    QTest::mouseClick(c<QAbstractButton>("SB_wcFile"), Qt::LeftButton);
    // contains needs an exact match, so the overwrite question must be exactly the MSG0047 text,
    // and it must appear only when the file exists.
    QCOMPARE(m_presenter.texts.contains(text("MSG0047")), exists);
    QCOMPARE(c<QLineEdit>("E_wcFile")->text(),
        expected.isEmpty() ? QString() : m_folder->filePath(expected));
}

void TestWebcastWindow::liveWebcastWithCopy_data()
{
    QTest::addColumn<bool>("importIt");
    QTest::newRow("No deletes the copy") << false;
    QTest::newRow("Yes files it in the library") << true;
}

// The port is set to one from freePort, two viewers are allowed, and a local copy path is set. The
// library is counted before the webcast so the Yes row can expect one more row.
void TestWebcastWindow::liveWebcastWithCopy()
{
    QFETCH(bool, importIt);
    start();
    press("SB_vrConnect", true);
    QVERIFY(recorder().Connected());
    QVERIFY(c("SB_vrBroadcast")->isEnabled());
    const int port = freePort();
    c<QLineEdit>("E_WBport")->setText(QString::number(port));
    c<QLineEdit>("E_WBconnections")->setText(QStringLiteral("2"));
    press("CB_wcFile", true);
    const QString copy = m_folder->filePath("cast.wmv");
    c<QLineEdit>("E_wcFile")->setText(copy);
    const int before = videoItems();

    press("SB_vrBroadcast", true);
    // If the server does not start, the failure message shows the dialog texts. While live, the
    // label is red and recording is disabled.
    QVERIFY2(recorder().ServerMode(), qPrintable(m_presenter.texts.join('\n')));
    QCOMPARE(c("L_Webcast")->property("fw_background").value<QColor>(), QColor(Qt::red));
    QVERIFY(!c("SB_vrStart")->isEnabled());
    // The viewer must get status 200 within 5 seconds and over 20000 body bytes within 15 seconds,
    // so data actually flows.
    WebcastClient viewer(port);
    QTRY_COMPARE_WITH_TIMEOUT(viewer.status(), 200, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(viewer.bodyBytes() > 20000, 15000);

    // Queued before stopping, as the answer to the MSG0115 question about the copy.
    m_presenter.answers << (importIt ? DialogAnswer::Yes : DialogAnswer::No);
    press("SB_vrBroadcast", false);
    QVERIFY(!recorder().ServerMode());
    QVERIFY(m_presenter.texts.contains(text("MSG0115")));
    // Once stopped, the label colour goes back to (91, 46, 0), recording is enabled again and the
    // viewer's connection closes.
    QCOMPARE(c("L_Webcast")->property("fw_background").value<QColor>(), QColor(91, 46, 0));
    QVERIFY(c("SB_vrStart")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(viewer.closed(), 5000);
    // With No, the copy file is gone and the library count is unchanged.
    if (!importIt) {
        QVERIFY(!QFile::exists(copy));
        QCOMPARE(videoItems(), before);
        return;
    }
    // The wizard files a copy in the library; the webcast's own file goes.
    QTRY_COMPARE_WITH_TIMEOUT(videoItems(), before + 1, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(copy), 10000);
    Cursor &kt = m_window->catalogue().KTv();
    kt.setTableName(QStringLiteral("V_Lib"));
    kt.setFilter({});
    QVERIFY(kt.open());
    // The last row is taken as the new one. Its file must lie under the video folder, decode as
    // 320 by 240 (the configured size), and hold more than 10 frames.
    kt.last();
    const QString filed = kt.value(QStringLiteral("File")).toString();
    kt.close();
    QVERIFY2(filed.startsWith(m_window->videoFolder), qPrintable(filed));
    const MediaProbe probe = MediaProbe::decode(filed);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(QSize(probe.width, probe.height), QSize(320, 240));
    QVERIFY(probe.videoFrames > 10);
}

void TestWebcastWindow::recordingAndWebcastExcludeEachOther()
{
    start();
    // Webcasting needs a connection and is disabled while capturing.
    QVERIFY(!c("SB_vrBroadcast")->isEnabled()); // not connected yet
    press("SB_vrConnect", true);
    press("SB_vrStart", true);
    QVERIFY(recorder().IsCapturing());
    QVERIFY(!c("SB_vrBroadcast")->isEnabled());
    press("SB_vrStart", false);
    QVERIFY(c("SB_vrBroadcast")->isEnabled());

    // The player's button releases the recorder's: one group.
    c<QLineEdit>("E_WBport")->setText(QString::number(freePort()));
    // With the copy unticked, stopping the webcast asks no question.
    press("CB_wcFile", false);
    press("SB_vrBroadcast", true);
    QVERIFY(recorder().ServerMode());
    // Pressing the player's button releases the recorder's and ends its server mode. The label
    // shows the MSG0117 text, then the MSG0118 text after release.
    press("SB_vpBroadcast", true);
    QVERIFY(!c<QAbstractButton>("SB_vrBroadcast")->isChecked());
    QVERIFY(!recorder().ServerMode());
    QCOMPARE(c<QLabel>("L_vpCurrent")->text(), text("MSG0117"));
    press("SB_vpBroadcast", false);
    QCOMPARE(c<QLabel>("L_vpCurrent")->text(), text("MSG0118"));

    // Disconnecting ends a live webcast first.
    press("SB_vrBroadcast", true);
    QVERIFY(recorder().ServerMode());
    // Disconnecting while live unchecks the button and leaves server mode.
    press("SB_vrConnect", false);
    QVERIFY(!c<QAbstractButton>("SB_vrBroadcast")->isChecked());
    QVERIFY(!recorder().ServerMode());
}

void TestWebcastWindow::badSettingsRefuseToStart_data()
{
    // "free" and "busy" are placeholders replaced in the test function. A port that is too large
    // or empty gives MSG1801, 0 or letters as viewers give MSG1802, and a port in use gives
    // MSG1803.
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("viewers");
    QTest::addColumn<QString>("key");
    QTest::newRow("port too large") << "99999"
                                    << "2"
                                    << "MSG1801";
    QTest::newRow("no port") << ""
                             << "2"
                             << "MSG1801";
    QTest::newRow("no viewers") << "free"
                                << "0"
                                << "MSG1802";
    QTest::newRow("letters") << "free"
                             << "seven"
                             << "MSG1802";
    QTest::newRow("port in use") << "busy"
                                 << "2"
                                 << "MSG1803";
}

void TestWebcastWindow::badSettingsRefuseToStart()
{
    QFETCH(QString, port);
    QFETCH(QString, viewers);
    QFETCH(QString, key);
    QTcpServer occupant;
    // Listening on port 0 lets the system pick a port. The server stays open for the whole row, so
    // the "busy" port stays taken.
    QVERIFY(occupant.listen(QHostAddress::Any, 0));
    if (port == QLatin1String("free"))
        port = QString::number(freePort());
    else if (port == QLatin1String("busy"))
        port = QString::number(occupant.serverPort());
    start();
    press("SB_vrConnect", true);
    // Text from a settings file is not checked by the edit's validator.
    c<QLineEdit>("E_WBport")->setValidator(nullptr);
    c<QLineEdit>("E_WBconnections")->setValidator(nullptr);
    c<QLineEdit>("E_WBport")->setText(port);
    c<QLineEdit>("E_WBconnections")->setText(viewers);
    // The refusal shows exactly one dialog starting with the key's text. The button comes back up,
    // no server runs, and recording and the connection are left as they were.
    press("SB_vrBroadcast", true);
    QCOMPARE(m_presenter.texts.size(), 1);
    // text() takes a char pointer, so the key is converted to Latin-1 first.
    QVERIFY2(m_presenter.texts.first().startsWith(text(key.toLatin1().constData())),
        qPrintable(m_presenter.texts.first()));
    QVERIFY(!c<QAbstractButton>("SB_vrBroadcast")->isChecked());
    QVERIFY(!recorder().ServerMode());
    QVERIFY(c("SB_vrStart")->isEnabled());
    QVERIFY(recorder().Connected());
}

void TestWebcastWindow::passwordAndRemoteChoiceReachTheServer()
{
    start();
    // The remote viewers box starts ticked; the test unticks it.
    QVERIFY(c<QAbstractButton>("CB_wcRemote")->isChecked()); // on unless the user says
    press("CB_wcRemote", false);
    auto *pass = c<QLineEdit>("E_wcPassword");
    QCOMPARE(pass->echoMode(), QLineEdit::Password);
    pass->setText(QStringLiteral("tulip"));
    // setText does not emit editingFinished, so it is emitted by hand. The password then goes to
    // the secret store under kPasswordSecret.
    emit pass->editingFinished();
    QCOMPARE(m_secrets.read(WebcastForm::kPasswordSecret), QString("tulip"));
    QTest::mouseClick(c<QAbstractButton>("SB_SavePref"), Qt::LeftButton);
    QFile ini(m_folder->filePath("config.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray saved = ini.readAll();
    // Saved preferences must not contain the password. The remote choice may be written as 0 or as
    // false.
    QVERIFY(!saved.contains("tulip"));
    QVERIFY(saved.contains("Webcast Remote Viewers=0")
        || saved.contains("Webcast Remote Viewers=false"));
    ini.close();

    // The restart keeps both config.ini and the same secret store. The box stays unticked, the
    // password reappears, and the engine does not broadcast on all interfaces.
    start({}, false);
    QVERIFY(!c<QAbstractButton>("CB_wcRemote")->isChecked());
    QCOMPARE(c<QLineEdit>("E_wcPassword")->text(), QString("tulip"));
    QVERIFY(!recorder().BroadcastAllInterfaces());
    press("SB_vrConnect", true);
    const int port = freePort();
    c<QLineEdit>("E_WBport")->setText(QString::number(port));
    press("SB_vrBroadcast", true);
    QVERIFY(recorder().ServerMode());
    // A request without the key gets 401; one with ?key=tulip gets 200.
    WebcastClient stranger(port);
    QTRY_COMPARE_WITH_TIMEOUT(stranger.status(), 401, 5000);
    WebcastClient friendly(port, "GET /?key=tulip HTTP/1.0\r\n\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(friendly.status(), 200, 5000);
    press("SB_vrBroadcast", false);
}

void TestWebcastWindow::webcastDisabledHidesTheControls()
{
    // With Webcast Enabled=0, both broadcast buttons and both webcast group boxes are hidden, even
    // after connecting.
    start("Webcast Enabled=0\n");
    press("SB_vrConnect", true);
    for (const char *n :
        { "SB_vrBroadcast", "SB_vpBroadcast", "LMDGroupBox_Webcast", "LMDGroupBox_internet" })
        QVERIFY2(c(n)->isHidden(), n);
}

void TestWebcastWindow::playerWebcastsTheSelectedVideo()
{
    start();
    const QString clip = m_folder->filePath("garden.avi");
    // The tool makes 400 frames of 240 by 180 at 20 frames per second (20 seconds) as JPEG in AVI.
    // A zero exit code is required before the clip is used.
    const ToolRun made = runTool(QStringLiteral("gst-launch-1.0"),
        QProcess::splitCommand(QStringLiteral(
            "-q videotestsrc num-buffers=400 ! video/x-raw,width=240,height=180,framerate=20/1 ! "
            "jpegenc ! avimux ! filesink location=%1")
                                   .arg(clip)),
        30000);
    QCOMPARE(made.exitCode, 0);
    Cursor &videos = m_window->catalogue().KT_VLIB();
    // A library row for the clip is appended and posted. The cursor is refreshed and moved to its
    // first row, and library page 1 is shown before broadcasting.
    videos.append();
    const QVariantMap fields { { "ID", "CAP20240101120000" }, { "Cat", " INBOX" },
        { "Status", false }, { "Status1", false }, { "Descp", "Garden" }, { "File", clip },
        { "DRIVETYPE", 3 } };
    for (auto it = fields.begin(); it != fields.end(); ++it)
        videos.setValue(it.key(), it.value());
    QVERIFY(videos.post());
    videos.refresh();
    videos.first();
    m_window->layoutForm().showLibraryPage(1);
    const int port = freePort();
    c<QLineEdit>("E_WBport")->setText(QString::number(port));
    // A reference dynamic_cast throws std::bad_cast if engines() is not a CaptureEngines. This
    // engine's ServerMode shows whether the player is webcasting.
    CaptureEngine &player = dynamic_cast<CaptureEngines &>(m_window->engines()).VCX1();

    press("SB_vpBroadcast", true);
    QVERIFY2(player.ServerMode(), qPrintable(m_presenter.texts.join('\n')));
    QCOMPARE(c<QLabel>("L_vpCurrent")->text(), text("MSG0117"));
    // While live, the label's style sheet mentions red.
    QVERIFY(c<QLabel>("L_vpCurrent")->styleSheet().contains(QLatin1String("red")));
    QString output;
    // The stream at the local URL must be found to be 240 by 180, the clip's size; the probe
    // output goes into the failure message.
    const QSize seen = discoveredSize(QStringLiteral("http://127.0.0.1:%1/").arg(port), &output);
    QVERIFY2(seen == QSize(240, 180), qPrintable(output + m_presenter.texts.join('\n')));
    press("SB_vpBroadcast", false);
    QVERIFY(!player.ServerMode());
    QCOMPARE(c<QLabel>("L_vpCurrent")->text(), text("MSG0118"));

    // A library file that cannot be played: "MSG0116" and the button comes up.
    QFile broken(clip);
    // The clip is truncated and overwritten with non-video bytes, so broadcasting it must show the
    // MSG0116 text, release the button and start no server.
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("RIFF....AVI not a video");
    broken.close();
    m_presenter.texts.clear();
    press("SB_vpBroadcast", true);
    QVERIFY(m_presenter.texts.contains(text("MSG0116")));
    QVERIFY(!c<QAbstractButton>("SB_vpBroadcast")->isChecked());
    QCOMPARE(c<QLabel>("L_vpCurrent")->text(), text("MSG0118"));
    QVERIFY(!player.ServerMode());
}

// QTEST_MAIN supplies main, which runs each slot with init and cleanup around it. The moc include
// is needed because a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestWebcastWindow)
#include "tst_webcast_window.moc"
