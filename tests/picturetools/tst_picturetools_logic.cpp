#include "SaneTestBackend.h"
#include "pictures/ShellActions.h"
#include "pictures/SlideTransition.h"
#include "pictures/scan/SaneDevice.h"

#include <QRandomGenerator>
#include <QTest>

#include <atomic>

class TestPictureToolsLogic : public QObject {
    Q_OBJECT

    static QImage pattern(QSize size, QColor a, QColor b)
    {
        QImage i(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                i.setPixel(x, y, ((x / 8 + y / 8) % 2 ? a : b).rgba());
        return i;
    }

private slots:
    void theListHasItsEntriesInOrder()
    {
        const QStringList names = SlideTransition::names();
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
        const QImage target = to.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int kind = SlideTransition::CrossDissolve; kind < SlideTransition::Count; ++kind) {
            const QString name = SlideTransition::names().at(kind);
            for (double t : { 0.25, 0.5, 0.75 }) {
                const QImage f = SlideTransition::frame(kind, from, to, t, 11);
                QVERIFY2(f.size() == to.size(), qPrintable(name));
                QVERIFY2(f != from.convertToFormat(f.format()), qPrintable(name));
                QVERIFY2(f != target, qPrintable(name + QString(" at %1").arg(t)));
            }
            QVERIFY2(SlideTransition::frame(kind, from, to, 1.0, 11) == target, qPrintable(name));
        }
        QVERIFY(SlideTransition::frame(SlideTransition::None, from, to, 0.5, 1) == target);
        // A picture of another size is fitted to the new one's frame.
        const QImage small = pattern({ 30, 20 }, Qt::white, Qt::black);
        QCOMPARE(SlideTransition::frame(SlideTransition::CrossDissolve, small, to, 0.5, 1).size(),
            to.size());
    }

    void shellCommandsAreArgumentListsWithTheWholePath()
    {
        const QString odd = "/tmp/my pics/-it's \"so\"; rm -rf ~.jpg";
        ShellCommand open = ShellActions::open(odd);
        QCOMPARE(open.program, QString("xdg-open"));
        QCOMPARE(open.arguments, QStringList { odd });
        // A relative name that starts with a dash becomes an absolute path.
        open = ShellActions::open("-n.jpg");
        QVERIFY(open.arguments.first().startsWith('/'));
        QCOMPARE(ShellActions::openFolder(odd).arguments, QStringList { "/tmp/my pics" });
        QCOMPARE(ShellActions::fileUri("/tmp/a b/c.jpg"), QString("file:///tmp/a%20b/c.jpg"));

        const QString entry = "[Desktop Entry]\nExec=viewer %U\n\n[Desktop Action Edit]\n"
                              "Name=Edit\nExec=paint --edit %f --title \"My Paint\"\n";
        QCOMPARE(ShellActions::editExecOf(entry), QString("paint --edit %f --title \"My Paint\""));
        QCOMPARE(ShellActions::editExecOf("[Desktop Entry]\nExec=viewer %f\n"), QString());
        const ShellCommand edit
            = ShellActions::fromDesktopExec(ShellActions::editExecOf(entry), odd);
        QCOMPARE(edit.program, QString("paint"));
        QCOMPARE(edit.arguments, (QStringList { "--edit", odd, "--title", "My Paint" }));
        QCOMPARE(ShellActions::fromDesktopExec("gimp %U", "/a b.png").arguments,
            QStringList { "file:///a%20b.png" });
        QCOMPARE(
            ShellActions::fromDesktopExec("gimp", "/a.png").arguments, QStringList { "/a.png" });
        QVERIFY(ShellActions::fromDesktopExec("", "/a.png").isEmpty());
    }

    void theTestScannerGivesAPageWithTheChosenSettings()
    {
        SaneTestBackend backend;
        QString error;
        const QList<ScannerInfo> devices = SaneDevice::list(&error);
        QVERIFY2(devices.size() == 2, qPrintable(error));
        QCOMPARE(devices.first().name, QString("test:0"));

        ScannerOptions options;
        QVERIFY2(SaneDevice::readOptions("test:0", &options, &error), qPrintable(error));
        QVERIFY(options.resolutions.contains(50) && options.resolutions.contains(100));
        QVERIFY(options.modes.contains("Color") && options.modes.contains("Gray"));
        QVERIFY(options.maxArea.isValid());

        std::atomic_bool cancel = false;
        ScanSettings s;
        s.resolution = 100;
        s.mode = "Color";
        s.area = QRectF(0, 0, 25.4, 12.7); // 1 x 0.5 inches
        QList<int> progress;
        const ScanOutcome page
            = SaneDevice::scan("test:0", s, cancel, [&](int p) { progress << p; });
        QVERIFY2(page.ok(), qPrintable(page.error));
        QVERIFY(qAbs(page.image.width() - 100) <= 2 && qAbs(page.image.height() - 50) <= 2);
        QVERIFY(!progress.isEmpty() && progress.last() == 100);
        // The colour pattern is not grey.
        bool coloured = false;
        for (int y = 0; y < page.image.height() && !coloured; ++y)
            for (int x = 0; x < page.image.width() && !coloured; ++x) {
                const QColor c = page.image.pixelColor(x, y);
                coloured = c.red() != c.green() || c.green() != c.blue();
            }
        QVERIFY(coloured);

        cancel = true;
        const ScanOutcome stopped = SaneDevice::scan("test:0", s, cancel);
        QVERIFY(stopped.cancelled && !stopped.ok() && stopped.error.isEmpty());
    }

    void aFailingOrMissingScannerIsAnError()
    {
        SaneTestBackend backend(SaneTestBackend::failingReads());
        std::atomic_bool cancel = false;
        ScanOutcome broken = SaneDevice::scan("test:0", { 50, {}, {}, false }, cancel);
        QVERIFY(!broken.ok() && !broken.cancelled);
        QVERIFY2(broken.error.contains("sane_read"), qPrintable(broken.error));
        ScanOutcome missing = SaneDevice::scan("test:9", {}, cancel);
        QVERIFY(!missing.ok() && !missing.error.isEmpty());
        ScannerOptions options;
        QString error;
        QVERIFY(!SaneDevice::readOptions("nothing:0", &options, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestPictureToolsLogic)
#include "tst_picturetools_logic.moc"
