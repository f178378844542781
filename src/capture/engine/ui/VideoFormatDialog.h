#pragma once

#include <QDialog>

class CaptureEngine;
class QComboBox;
class QSpinBox;

// Capture size, frame rate and colour format of an engine.
class VideoFormatDialog : public QDialog {
    Q_OBJECT

public:
    explicit VideoFormatDialog(CaptureEngine &engine, QWidget *parent = nullptr);

    void setValues(int width, int height, int fps, int colorFormat);
    // Gives the values to the engine; true when something changed and the
    // engine took it.
    bool apply();

private:
    CaptureEngine &m_engine;
    QSpinBox *m_width;
    QSpinBox *m_height;
    QSpinBox *m_fps;
    QComboBox *m_colorFormat;
};
