#pragma once

#include <QDialog>

class CaptureEngine;
class QCheckBox;
class QComboBox;

// The input of the engine's video or audio device (and, for video, the
// picture orientation).
class SourceDialog : public QDialog {
    Q_OBJECT

public:
    enum Kind { Video, Audio };
    SourceDialog(CaptureEngine &engine, Kind kind, QWidget *parent = nullptr);

    void setInput(int index);
    bool apply();

private:
    CaptureEngine &m_engine;
    Kind m_kind;
    QComboBox *m_input;
    QCheckBox *m_flip = nullptr;
};
