/*
 * Exercises the picture tools' pure logic and their scanning pipeline: slide transition naming,
 * random choice and frame blending; shell commands built from paths and desktop entries; a scan
 * session driving a scanning program against the test SANE backend; and the framed CBOR protocol
 * between them. The pattern helper makes checkerboards whose frames can be told apart pixel by
 * pixel. The run helper starts one ScanSession, lets the test issue its request, then spins the
 * event loop until the session emits ended. Scanner tests create a SaneTestBackend first, so the
 * program they start finds the test devices.
 */
#include "SaneTestBackend.h"
#include "pictures/ShellActions.h"
#include "pictures/SlideTransition.h"
#include "pictures/scan/ScanProtocol.h"
#include "pictures/scan/ScanSession.h"

#include <QCborMap>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <functional>

class TestPictureToolsLogic : public QObject {
    Q_OBJECT

    static QImage pattern(QSize size, QColor a, QColor b)
    {
        // Checkerboard of 8 × 8 cells: (x/8 + y/8) odd takes a, even takes b, so (0,0) is b and
        // (8,0) is a.
        QImage i(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                i.setPixel(x, y, ((x / 8 + y / 8) % 2 ? a : b).rgba());
        return i;
    }

    // One run of the scanning program (or of another program in its place)
    // to its end.
    static ScanReply run(const std::function<void(ScanSession &)> &request,
        const QString &program = ScanSession::findProgram(QString()))
    {
        // The default program argument is the one findProgram locates, and the hung-program tests
        // replace it with other executables.
        ScanSession session(program);
        ScanReply reply;
        bool ended = false;
        // Connected before the request runs, so an end reported during the request itself is still
        // caught.
        connect(&session, &ScanSession::ended, [&](const ScanReply &r) {
            reply = r;
            ended = true;
        });
        request(session);
        // qWaitFor keeps the event loop running for up to 60 s; a session that never ends is
        // reported through a "no end" key that no assertion expects, so the test fails.
        if (!QTest::qWaitFor([&] { return ended; }, 60000))
            reply.outcome.errorKey = QString("no end");
        return reply;
    }

    // On Linux a process is gone once its /proc entry has disappeared.
    static bool alive(qint64 pid) { return QFileInfo::exists(QString("/proc/%1").arg(pid)); }

private slots:
    void theListHasItsEntriesInOrder()
    {
        const QStringList names = SlideTransition::names();
        // 32 names, indexed by the enum values, with Random first and UpDown2 last.
        QCOMPARE(names.size(), 32);
        QCOMPARE(names.first(), QString("Random"));
        QCOMPARE(names.at(SlideTransition::CrossDissolve), QString("CrossDissolve"));
        QCOMPARE(names.at(SlideTransition::MoveDownUp2), QString("MoveDownUp2"));
        QCOMPARE(names.last(), QString("UpDown2"));
    }

    void randomDrawsFromNoneToUpDown1()
    {
        QRandomGenerator random(7);
        QSet<int> drawn;
        for (int i = 0; i < 4000; ++i)
            drawn << SlideTransition::pick(SlideTransition::Random, random);
        // With seed 7, 4000 draws hit 30 kinds: all 32 names except Random itself and UpDown2,
        // which lies past UpDown1.
        QCOMPARE(drawn.size(), 30);
        QVERIFY(drawn.contains(SlideTransition::None));
        QVERIFY(drawn.contains(SlideTransition::UpDown1));
        QVERIFY(!drawn.contains(SlideTransition::UpDown2));
        QVERIFY(!drawn.contains(SlideTransition::Random));
        QCOMPARE(
            SlideTransition::pick(SlideTransition::UpDown2, random), int(SlideTransition::UpDown2));
        QCOMPARE(SlideTransition::pick(99, random), int(SlideTransition::None));
    }

    void everyTransitionPassesThroughFramesOfItsOwnAndEndsOnTheNewPicture()
    {
        const QImage from = pattern({ 96, 64 }, Qt::red, Qt::yellow);
        const QImage to = pattern({ 96, 64 }, Qt::blue, Qt::green);
        // Every frame is compared against the new picture in premultiplied ARGB32.
        const QImage target = to.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Covers every kind from CrossDissolve up to Count, excluding Count; at t = 0.25, 0.5 and
        // 0.75 the frame must match neither the old nor the new picture, and at t = 1.0 it must
        // equal the new one exactly.
        for (int kind = SlideTransition::CrossDissolve; kind < SlideTransition::Count; ++kind) {
            const QString name = SlideTransition::names().at(kind);
            for (double t : { 0.25, 0.5, 0.75 }) {
                const QImage f = SlideTransition::frame(kind, from, to, t, 11);
                QVERIFY2(f.size() == to.size(), qPrintable(name));
                // The old picture is converted to the frame's format first, so the comparison
                // checks pixels rather than a format mismatch.
                QVERIFY2(f != from.convertToFormat(f.format()), qPrintable(name));
                QVERIFY2(f != target, qPrintable(name + QString(" at %1").arg(t)));
            }
            QVERIFY2(SlideTransition::frame(kind, from, to, 1.0, 11) == target, qPrintable(name));
        }
        // None skips straight to the new picture, even halfway through.
        QVERIFY(SlideTransition::frame(SlideTransition::None, from, to, 0.5, 1) == target);
        // A picture of another size is fitted to the new one's frame.
        const QImage small = pattern({ 30, 20 }, Qt::white, Qt::black);
        QCOMPARE(SlideTransition::frame(SlideTransition::CrossDissolve, small, to, 0.5, 1).size(),
            to.size());
    }

    void shellCommandsAreArgumentListsWithTheWholePath()
    {
        // Spaces, quotes, a semicolon and a tilde must arrive as one untouched argument, which
        // proves that no shell parses the path.
        const QString odd = "/tmp/my pics/-it's \"so\"; rm -rf ~.jpg";
        ShellCommand open = ShellActions::open(odd);
        QCOMPARE(open.program, QString("xdg-open"));
        QCOMPARE(open.arguments, QStringList { odd });
        // A relative name that starts with a dash becomes an absolute path.
        open = ShellActions::open("-n.jpg");
        QVERIFY(open.arguments.first().startsWith('/'));
        // Opening the folder passes the parent directory of the file.
        QCOMPARE(ShellActions::openFolder(odd).arguments, QStringList { "/tmp/my pics" });
        QCOMPARE(ShellActions::fileUri("/tmp/a b/c.jpg"), QString("file:///tmp/a%20b/c.jpg"));

        // The Exec line is taken from the [Desktop Action Edit] group, not from the main entry; an
        // entry without that group yields an empty string.
        const QString entry = "[Desktop Entry]\nExec=viewer %U\n\n[Desktop Action Edit]\n"
                              "Name=Edit\nExec=paint --edit %f --title \"My Paint\"\n";
        QCOMPARE(ShellActions::editExecOf(entry), QString("paint --edit %f --title \"My Paint\""));
        QCOMPARE(ShellActions::editExecOf("[Desktop Entry]\nExec=viewer %f\n"), QString());
        const ShellCommand edit
            = ShellActions::fromDesktopExec(ShellActions::editExecOf(entry), odd);
        QCOMPARE(edit.program, QString("paint"));
        // %f becomes the whole path as a single argument, and the quoted "My Paint" becomes one
        // argument without its quotes.
        QCOMPARE(edit.arguments, (QStringList { "--edit", odd, "--title", "My Paint" }));
        QCOMPARE(ShellActions::fromDesktopExec("gimp %U", "/a b.png").arguments,
            QStringList { "file:///a%20b.png" });
        QCOMPARE(
            ShellActions::fromDesktopExec("gimp", "/a.png").arguments, QStringList { "/a.png" });
        QVERIFY(ShellActions::fromDesktopExec("", "/a.png").isEmpty());
    }

    void theTestScannerGivesAPageWithTheChosenSettings()
    {
        // The backend stays alive for the whole test, so every program run inside it sees the two
        // test devices.
        SaneTestBackend backend;
        const ScanReply listed = run([](ScanSession &s) { s.listDevices(); });
        QVERIFY2(listed.devices.size() == 2, qPrintable(listed.outcome.error));
        QCOMPARE(listed.devices.first().name, QString("test:0"));

        const ScanReply read = run([](ScanSession &s) { s.readOptions("test:0"); });
        QVERIFY2(!read.outcome.failed(), qPrintable(read.outcome.error));
        const ScannerOptions &options = read.options;
        QVERIFY(options.resolutions.contains(50) && options.resolutions.contains(100));
        QVERIFY(options.modes.contains("Color") && options.modes.contains("Gray"));
        QVERIFY(options.maxArea.isValid());

        ScanSettings s;
        s.resolution = 100;
        s.mode = "Color";
        // 25.4 mm × 12.7 mm at 100 dpi is 100 × 50 pixels, which is checked with ±2 pixels of
        // slack.
        s.area = QRectF(0, 0, 25.4, 12.7); // 1 x 0.5 inches
        QList<int> progress;
        const ScanReply scanned = run([&](ScanSession &session) {
            connect(&session, &ScanSession::progressed, [&](int p) { progress << p; });
            session.scan("test:0", s);
        });
        const QImage &page = scanned.outcome.image;
        QVERIFY2(scanned.outcome.ok(), qPrintable(scanned.outcome.error));
        QVERIFY(qAbs(page.width() - 100) <= 2 && qAbs(page.height() - 50) <= 2);
        // Progress reports must finish at 100.
        QVERIFY(!progress.isEmpty() && progress.last() == 100);
        // The colour pattern is not grey.
        bool coloured = false;
        for (int y = 0; y < page.height() && !coloured; ++y)
            for (int x = 0; x < page.width() && !coloured; ++x) {
                const QColor c = page.pixelColor(x, y);
                // A pixel counts as coloured when its three channels differ, which a Gray scan
                // would never produce.
                coloured = c.red() != c.green() || c.green() != c.blue();
            }
        QVERIFY(coloured);

        const ScanReply stopped = run([&](ScanSession &session) {
            // Cancelling straight after starting must yield the third outcome: cancelled, which is
            // neither ok nor failed.
            session.scan("test:0", s);
            session.cancel();
        });
        QVERIFY(stopped.outcome.cancelled && !stopped.outcome.ok() && !stopped.outcome.failed());
    }

    void aFailingOrMissingScannerIsAnError()
    {
        // Reads from the backend fail here, so the session's error carries the backend's own text
        // naming sane_read, with no message key.
        SaneTestBackend backend(SaneTestBackend::failingReads());
        const ScanOutcome broken = run([](ScanSession &s) {
            s.scan("test:0", { 50, {}, {}, false });
        }).outcome;
        QVERIFY(!broken.ok() && !broken.cancelled && broken.errorKey.isEmpty());
        QVERIFY2(broken.error.contains("sane_read"), qPrintable(broken.error));
        // An unknown device and an unknown backend are both errors; only the option read is also
        // required to count as failed.
        const ScanOutcome missing = run([](ScanSession &s) { s.scan("test:9", {}); }).outcome;
        QVERIFY(!missing.ok() && !missing.error.isEmpty());
        const ScanOutcome options = run([](ScanSession &s) { s.readOptions("nothing:0"); }).outcome;
        QVERIFY(options.failed() && !options.error.isEmpty());
    }

    // A scanning program that hangs, talks nonsense or is missing is ended
    // and reported by the message for it; none is left running.
    void aHungBrokenOrMissingScanningProgramIsEnded()
    {
        SaneTestBackend backend;
        qint64 pid = 0;
        const ScanOutcome hung = run([&](ScanSession &s) {
            // Short silence limits let a stalled program be detected long before run's 60 s wait
            // expires.
            s.setSilenceLimits(1500, 1500);
            s.scan("test:0", {});
            pid = s.processId();
            QVERIFY(pid > 0);
            ::kill(pid_t(pid), SIGSTOP); // a scanner that never answers
        }).outcome;
        QCOMPARE(hung.errorKey, QString("MSG0973"));
        QVERIFY(!hung.ok());
        QTRY_VERIFY_WITH_TIMEOUT(!alive(pid), 10000);

        const ScanOutcome babbling = run(
            [&](ScanSession &s) {
                s.scan("test:0", {});
                pid = s.processId();
            },
            "/usr/bin/yes")
                                         .outcome;
        QCOMPARE(babbling.errorKey, QString("MSG0975"));
        QTRY_VERIFY_WITH_TIMEOUT(!alive(pid), 10000);
        QCOMPARE(run([](ScanSession &s) { s.listDevices(); }, "/bin/true").outcome.errorKey,
            QString("MSG0975"));
        QCOMPARE(run([](ScanSession &s) { s.listDevices(); }, "/nowhere/framewarden-scan")
                     .outcome.errorKey,
            QString("MSG0974"));
    }

    void framesSurviveSplittingAndBrokenStreamsAreRefused()
    {
        // Two frames are concatenated and then fed in one byte at a time; the inner loop drains
        // every message that the latest byte completed, and a fully consumed stream then returns
        // None.
        QCborMap hello = ScanProtocol::message("hello");
        hello.insert(QString("v"), ScanProtocol::version);
        const QByteArray two
            = ScanProtocol::frame(hello) + ScanProtocol::frame(ScanProtocol::message("list"));
        // Byte by byte, as a pipe may hand them over.
        ScanProtocol::FrameReader reader;
        QList<QCborMap> got;
        QCborMap m;
        for (char c : two) {
            reader.add(QByteArray(1, c));
            while (reader.next(&m) == ScanProtocol::FrameReader::Next::Message)
                got << m;
        }
        QCOMPARE(got.size(), 2);
        QCOMPARE(ScanProtocol::type(got[0]), QString("hello"));
        QCOMPARE(got[0].value(QString("v")).toInteger(), ScanProtocol::version);
        QCOMPARE(ScanProtocol::type(got[1]), QString("list"));
        QCOMPARE(reader.next(&m), ScanProtocol::FrameReader::Next::None);

        // Each malformed input must be refused as Broken and not left waiting for more bytes.
        for (const QByteArray &bad :
            { QByteArray("\x7f\xff\xff\xff", 4), QByteArray("\0\0\0\x01\x01", 5) }) {
            ScanProtocol::FrameReader broken;
            broken.add(bad);
            QCOMPARE(broken.next(&m), ScanProtocol::FrameReader::Next::Broken);
        }

        ScannerOptions o;
        o.resolutions = { 75, 150 };
        o.resolution = 150;
        o.modes = QStringList { "Color", "Gray" };
        o.mode = "Gray";
        o.maxArea = QRectF(QPointF(0, 0), QPointF(215.9, 297.2));
        o.area = QRectF(QPointF(1, 2), QPointF(100, 150));
        o.hasPreview = true;
        // The options are encoded and decoded again, and the lists, mode, both areas and the
        // preview flag must come back equal.
        const ScannerOptions back = ScanProtocol::toOptions(ScanProtocol::fromOptions(o));
        QCOMPARE(back.resolutions, o.resolutions);
        QCOMPARE(back.mode, o.mode);
        QCOMPARE(back.modes, o.modes);
        QCOMPARE(back.maxArea, o.maxArea);
        QCOMPARE(back.area, o.area);
        QVERIFY(back.hasPreview);
    }
};

QTEST_MAIN(TestPictureToolsLogic)
#include "tst_picturetools_logic.moc"
