#pragma once

#include <QDialog>

class CaptureEngine;
class QLabel;
class QSpinBox;
class QTimer;

// The tuner of an engine's connected device: the tuned channel, whether a
// station is received, and a channel to tune.
class TunerDialog : public QDialog {
    Q_OBJECT

public:
    explicit TunerDialog(CaptureEngine &engine, QWidget *parent = nullptr);

    // Tunes the chosen channel; true when it changed and the tuner took it.
    bool apply();

private:
    void showState();

    CaptureEngine &m_engine;
    QSpinBox *m_channel;
    QLabel *m_tuned;
    QLabel *m_signal;
    QTimer *m_refresh;
    int m_start;
};
