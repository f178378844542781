/*
 * Declares the owner of the main window's four capture engines. The owner gives the other forms
 * direct references to the engines and implements EngineAccess for the shell. Most overrides
 * forward to the recorder engine, and a few forward to the player engine. The two display widgets
 * are tracked so they can still be reached after a window takes them, and so they can be cleaned
 * up if no window ever does.
 */
#pragma once

#include "app/EngineAccess.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class CaptureEngine;
class EngineDialogSet;

// The four capture-engine instances of the main window, created in this
// order: VCX_Seq1, VCX_Seq2 (sequential play), VCX1 (player), VCX_Rec
// (capture, preview, recording). The shell reaches them through EngineAccess;
// the other forms take the engines themselves.
class CaptureEngines : public QObject, public EngineAccess {
    Q_OBJECT
public:
    explicit CaptureEngines(QObject *parent = nullptr);
    ~CaptureEngines() override;

    // Each accessor dereferences a pointer set in the constructor, and that pointer is non-null
    // for the object's whole life.
    CaptureEngine &VCX_Seq1() const { return *m_seq1; }
    CaptureEngine &VCX_Seq2() const { return *m_seq2; }
    CaptureEngine &VCX1() const { return *m_player; }
    CaptureEngine &VCX_Rec() const { return *m_recorder; }

    // Widgets that show the engines, once the video views exist.
    void setWidgets(QWidget *player, QWidget *recorder);

    bool recorderCapturing() const override;
    bool recorderConnected() const override;
    void disconnectRecorder() override;
    void setServerMode(bool on) override;
    QSize recorderVideoSize() const override;
    bool setRecorderVideoFormat(int width, int height) override;
    void setVideoDeviceIndex(int index) override;
    void setVideoInputIndex(int index) override;
    void setAudioDeviceIndex(int index) override;
    void setAudioInputIndex(int index) override;
    void setCaptureRate(double fps) override;
    void setCapTimeLimit(int minutes, bool enabled) override;
    void setCaptureAudio(bool on) override;
    void setColorFormat(int index) override;
    void setAudioDelay(int ms) override;
    QString setProfileData(const QString &profile) override;
    // The last state the player signalled, or 0 before its first signal.
    int playerState() const override { return m_playerState; }
    void playerStopAndClose() override;
    void setPlayerSize(int width, int height) override;
    QStringList profileNames() const override;
    QStringList videoCodecNames() const override;
    QStringList audioCodecNames() const override;
    QStringList videoDeviceNames() const override;
    QStringList audioDeviceNames() const override;
    void onDoubleClick(const std::function<void()> &action) override;
    // Both widget getters return null once their widget has been deleted, because they are held
    // through QPointer.
    QWidget *recorderWidget() const override { return m_recorderWidget; }
    QWidget *playerWidget() const override { return m_playerWidget; }

private:
    CaptureEngine *make(const char *name);

    // Owned through QObject parenthood; the order of these four declarations fixes the order in
    // which they are created.
    CaptureEngine *m_seq1;
    CaptureEngine *m_seq2;
    CaptureEngine *m_player;
    CaptureEngine *m_recorder;
    // One dialog set shared by all four engines.
    std::unique_ptr<EngineDialogSet> m_dialogs;
    QPointer<QWidget> m_playerWidget;
    QPointer<QWidget> m_recorderWidget;
    int m_playerState = 0;
};
