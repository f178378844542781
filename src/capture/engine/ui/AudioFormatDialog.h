#pragma once

#include <QDialog>

class CaptureEngine;
class QComboBox;

// Sample rate and channels the engine captures sound with.
class AudioFormatDialog : public QDialog {
    Q_OBJECT

public:
    explicit AudioFormatDialog(CaptureEngine &engine, QWidget *parent = nullptr);

    void setValues(int rate, int channels);
    bool apply();

private:
    CaptureEngine &m_engine;
    QComboBox *m_rate;
    QComboBox *m_channels;
};
