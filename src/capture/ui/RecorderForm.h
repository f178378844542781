#pragma once

#include "capture/ui/RecorderHost.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class CaptureEngine;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTimer;

// The recorder: the capture settings of the "AV Settings" tab, connect and
// preview, recording (REC, pause, split, length display), overlays, motion
// detection and frame capture, all on the recorder engine VCX_Rec. The
// controls live in the main window (found and, where missing, created by
// name); the handlers keep the names of the controls and events.
class RecorderForm : public QObject {
    Q_OBJECT
public:
    static const QColor kIdleColour; // 91, 46, 0
    static const QColor kActiveColour; // 255, 128, 0

    RecorderForm(QWidget &window, CaptureEngine &engine, RecorderHost &host);
    ~RecorderForm() override;

    // Creates the recorder's controls that the window lacks and connects
    // every handler. Run once, before the settings are loaded.
    void install();

    // The clock used for names, stamps and the length display.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock(); }

    CaptureEngine &engine() const { return m_engine; }
    QString currentRecordingId() const { return m_currentId; }

    // A command from another start of the program ("REMOTE rec", ...); runs
    // the button's own handler and returns the answer line.
    QByteArray remoteCommand(const QByteArray &line);

    // The window's control of that name and type. Found once, then
    // remembered: the timers and the per-frame handlers ask many times a
    // second, and searching the whole window each time costs more than the
    // work they do.
    template<class T = QWidget> T *control(const char *name) const;

public slots:
    // Devices and capture settings
    void LCBox_VideoDeviceChange();
    void LCBox_AudioDeviceChange();
    void LCBox_VideoDeviceDropDown();
    void LCBox_AudioDeviceDropDown();
    void LCBox_VideoInputChange();
    void LCBox_VideoInput1Change();
    void LCBox_AudioInputChange();
    void LCBox_VideoCodecChange();
    void LCBox_AudioCodecChange();
    void LCBox_XChange();
    void LCBox_XKeyUp(QComboBox *box, int qtKey, bool keypad);
    void CB_TimeLimitClick();
    void CB_AudioClick();
    void LMEdit_AudioDelayExit();
    void CB_ScalePreviewClick();
    void TBar_PreviewChange();
    void SB_VDeviceOptionClick();
    void SB_ADeviceOptionClick();
    void SB_VCodecOptionClick();
    void SB_ACodecOptionClick();
    void SB_TunerDialogClick();
    void SB_AudioFormatDlgClick();
    void SB_VideoFormatDlgClick();
    void SB_vrSettingClick();
    // Windows Media or AVI recording: which codecs or profile the engine uses.
    void CB_wmvClick();

    // Connect and preview
    void SB_vrConnectClick();

    // Recording
    void SB_vrStartClick();
    void SB_vrPauseClick();
    void Timer_RTimer();
    void T_VideoSplitTimer();
    // The engine ended a capture by itself (time limit, device lost, write
    // failure).
    void VCX_RecCaptureEnded(int reason);

    // Overlays and motion detection
    void CB_TimeStampClick();
    void CB_TextOverlayClick();
    void VCX_RecNewFrame();
    void LCBox_SizeExit();
    void CB_MotionDetectClick();
    void TBar_MotionChange();
    void LMEdit_MotionSensExit();
    void Timer_MotionTimer();

    // Frame capture
    void SB_vrCap2memClick();
    void SB_vrCapFrameClick();
    bool StoreCapturedFrame(QLabel *view);

signals:
    // The connect command has connected (true) or disconnected (false) the
    // recorder; the camcorder controls follow it.
    void connectionChanged(bool connected);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void onClick(const char *name, void (RecorderForm::*slot)());
    void connectSettings();
    void connectRecording();
    void selectDevice(bool video);
    void fillInputs(QComboBox *list, QLineEdit *number, int count, bool video);
    void refreshDeviceList(QComboBox *list, bool video);
    void offerDvPassthrough();
    void showPassthroughHint();
    void connectRecorder();
    void disconnectRecorder();
    void setRecorderCommandsEnabled(bool enabled);
    void setDisplayColour(const QColor &colour);
    void setLengthColour(const QColor &colour);
    void startOrSplit();
    void stopRecording();
    bool startNewFile(const QString &previousLength);
    void appendRecord(const QString &file);
    void finishRecord(const QString &id, const QString &length);
    void releaseRecording();
    void lengthTick();
    bool overlayCall(const QString &text);
    void setIntrusion(bool alarm);
    QImage clipboardFrame() const;
    QString lengthText() const;

    void say(const QString &key, RecorderHost::Kind kind);
    void sayText(const QString &text, RecorderHost::Kind kind);
    QByteArray runRemote(int kind);
    QByteArray pressFor(const char *button, bool down);
    QObject *rememberedControl(const char *name, const QMetaObject &type) const;
    void rememberControl(const char *name, const QMetaObject &type, QObject *control) const;

    QWidget &m_window;
    CaptureEngine &m_engine;
    RecorderHost &m_host;
    std::function<QDateTime()> m_clock;
    QTimer *m_timerR = nullptr;
    QTimer *m_split = nullptr;
    QTimer *m_motion = nullptr;
    QDateTime m_startTime;
    QString m_currentId;
    QStringList *m_remoteMessages = nullptr;
    QString m_lastStamp;
    // The length display and the time stamp show whole seconds: until the
    // next second is due, their ticks do not read the clock.
    QDeadlineTimer m_lengthDue { 0 };
    QDeadlineTimer m_stampDue { 0 };
    mutable QHash<QPair<QByteArray, const QMetaObject *>, QPointer<QObject>> m_controls;
};

template<class T> T *RecorderForm::control(const char *name) const
{
    if (QObject *known = rememberedControl(name, T::staticMetaObject))
        return static_cast<T *>(known);
    T *found = m_window.findChild<T *>(QLatin1String(name));
    rememberControl(name, T::staticMetaObject, found);
    return found;
}
