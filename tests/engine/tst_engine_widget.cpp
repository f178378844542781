/*
 * Checks VideoWidget and the engine's dialogs against a simulated camera. The widget must paint
 * black while idle and the live picture once frames arrive, turn mouse clicks into engine signals,
 * and follow PlayerSetSize. Each dialog is filled through setValues, setInput or setChoice, and
 * apply() returns whether it changed the engine. A timer rejects the modal dialog that
 * ShowVideoFormatDlg opens, to show that cancelling leaves the format unchanged.
 */
#include "EngineFixture.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/engine/ui/CodecDialog.h"
#include "capture/engine/ui/EngineDialogSet.h"
#include "capture/engine/ui/SourceDialog.h"
#include "capture/engine/ui/VideoFormatDialog.h"
#include "capture/engine/ui/VideoWidget.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace enginefixture;

class TestEngineWidget : public QObject {
    Q_OBJECT

private slots:
    void paintsTheLivePicture();
    void clicksBecomeEngineEvents();
    void formatDialogChangesTheCaptureSize();
    void sourceAndCodecDialogsSetTheEngine();
    void cancelledDialogChangesNothing();
};

void TestEngineWidget::paintsTheLivePicture()
{
    CaptureEngine engine;
    VideoWidget widget(engine);
    widget.resize(160, 120);
    widget.show();
    QImage idle = widget.grab().toImage();
    // Before any connection, the centre is black.
    QCOMPARE(idle.pixelColor(80, 60), QColor(Qt::black));
    QVERIFY(connectSimulated(engine, 320, 240, 15, 1, false)); // colour bars
    QSignalSpy pictures(&engine, &CaptureEngine::PictureChanged);
    QTRY_VERIFY_WITH_TIMEOUT(pictures.count() > 2, 5000);
    const QImage shown = widget.grab().toImage();
    QCOMPARE(shown.size(), QSize(160, 120));
    // The grab has the widget's own 160x120 size, not the picture's 320x240; a point near the left
    // edge must be bright.
    QVERIFY(shown.pixelColor(5, 20).lightness() > 200); // the white bar on the left
}

void TestEngineWidget::clicksBecomeEngineEvents()
{
    CaptureEngine engine;
    VideoWidget widget(engine);
    widget.resize(100, 80);
    widget.show();
    QSignalSpy clicks(&engine, &CaptureEngine::OnClick);
    QSignalSpy doubles(&engine, &CaptureEngine::OnDblClick);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(&widget, Qt::LeftButton, {}, QPoint(10, 10));
    // A double click may add clicks of its own, so at least one OnClick is required but exactly
    // one OnDblClick.
    QVERIFY(clicks.count() >= 1);
    QCOMPARE(doubles.count(), 1);
    engine.PlayerSetSize(200, 150);
    // PlayerSetSize resizes the widget that shows this engine.
    QCOMPARE(widget.size(), QSize(200, 150));
}

void TestEngineWidget::formatDialogChangesTheCaptureSize()
{
    CaptureEngine engine;
    QVERIFY(connectSimulated(engine, 320, 240, 15, 0, false));
    VideoFormatDialog dialog(engine);
    dialog.setValues(176, 144, 15, 0);
    QVERIFY(dialog.apply());
    QCOMPARE(engine.VideoWidth(), 176);
    QCOMPARE(engine.VideoHeight(), 144);
    QVERIFY(engine.Connected());
    QSignalSpy pictures(&engine, &CaptureEngine::PictureChanged);
    QTRY_VERIFY_WITH_TIMEOUT(pictures.count() > 0, 5000);
    QCOMPARE(engine.CurrentFrame().size(), QSize(176, 144));
    QVERIFY(!dialog.apply()); // nothing left to change
}

void TestEngineWidget::sourceAndCodecDialogsSetTheEngine()
{
    CaptureEngine engine;
    QVERIFY(connectSimulated(engine, 320, 240, 15, 0, false));
    SourceDialog source(engine, SourceDialog::Video);
    source.setInput(1);
    QVERIFY(source.apply());
    QCOMPARE(engine.VideoInputIndex(), 1);
    QVERIFY(engine.Connected());

    CodecDialog codec(engine, CodecDialog::Video);
    // Choice 0 stores index -1 and choice 1 stores index 0, one below the choice; apply overwrites
    // the index 2 set just before.
    codec.setChoice(0, 55); // "Uncompressed"
    engine.SetVideoCodecIndex(2);
    QVERIFY(codec.apply());
    QCOMPARE(engine.VideoCodecIndex(), -1);
    QCOMPARE(engine.VideoCodecQuality(), 55);
    codec.setChoice(1, 55);
    QVERIFY(codec.apply());
    QCOMPARE(engine.VideoCodecIndex(), 0);
}

void TestEngineWidget::cancelledDialogChangesNothing()
{
    CaptureEngine engine;
    EngineDialogSet dialogs;
    engine.SetDialogs(&dialogs);
    engine.SetVideoFormat(320, 240);
    // The modal dialog blocks ShowVideoFormatDlg, so a timer rejects it through a queued call once
    // it is the active modal widget.
    QTimer::singleShot(200, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    });
    QCOMPARE(engine.ShowVideoFormatDlg(), 0);
    QCOMPARE(engine.VideoWidth(), 320);
    engine.SetDialogs(nullptr);
    // With no dialogs set, ShowVideoFormatDlg also returns 0, with nothing for a timer to close.
    QCOMPARE(engine.ShowVideoFormatDlg(), 0);
}

QTEST_MAIN(TestEngineWidget)
#include "tst_engine_widget.moc"
