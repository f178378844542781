#pragma once

#include <QDialog>

class CaptureEngine;
class QComboBox;
class QSlider;

// The engine's video or audio codec and the recording quality.
class CodecDialog : public QDialog {
    Q_OBJECT

public:
    enum Kind { Video, Audio };
    CodecDialog(CaptureEngine &engine, Kind kind, QWidget *parent = nullptr);

    // Item 0 is "Uncompressed" (engine index -1).
    void setChoice(int item, int quality);
    bool apply();

private:
    CaptureEngine &m_engine;
    Kind m_kind;
    QComboBox *m_codec;
    QSlider *m_quality;
};
