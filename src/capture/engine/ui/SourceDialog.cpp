/*
 * Lets the user pick which input of the engine's current video or audio device is used and, for
 * video, whether the picture is flipped. The constructor fills the input list from the engine and
 * preselects the engine's current values. After exec returns Accepted, apply compares the choices
 * with the engine and writes only when something differs.
 */
#include "SourceDialog.h"

#include "capture/engine/CaptureEngine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>

SourceDialog::SourceDialog(CaptureEngine &engine, Kind kind, QWidget *parent)
    : QDialog(parent)
    , m_engine(engine)
    , m_kind(kind)
    , m_input(new QComboBox(this))
{
    const bool video = kind == Video;
    setWindowTitle(video ? tr("Video Source") : tr("Audio Source"));
    m_input->setObjectName(QStringLiteral("ComboBox_Input"));
    const int count = video ? engine.GetVideoInputCount() : engine.GetAudioInputCount();
    for (int i = 0; i < count; ++i)
        m_input->addItem(video ? engine.GetVideoInputName(i) : engine.GetAudioInputName(i));
    // Input names are added in engine order, so a list item index equals the engine's input index.
    m_input->setCurrentIndex(video ? engine.VideoInputIndex() : engine.AudioInputIndex());

    auto *form = new QFormLayout(this);
    form->addRow(tr("Device:"),
        new QLabel(video ? engine.GetVideoDeviceName(engine.VideoDeviceIndex())
                         : engine.GetAudioDeviceName(engine.AudioDeviceIndex()),
            this));
    form->addRow(tr("Input:"), m_input);
    if (video) {
        m_flip = new QCheckBox(tr("Flip the picture upside down"), this);
        m_flip->setObjectName(QStringLiteral("CheckBox_Flip"));
        m_flip->setChecked(engine.VideoFlip() != 0);
        form->addRow(m_flip);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void SourceDialog::setInput(int index)
{
    m_input->setCurrentIndex(index);
}

bool SourceDialog::apply()
{
    const bool video = m_kind == Video;
    const int input = m_input->currentIndex();
    // m_flip exists only in video dialogs, so an audio dialog always counts as not flipped.
    const bool flip = m_flip && m_flip->isChecked();
    const bool changed = video
        ? (input != m_engine.VideoInputIndex() || flip != (m_engine.VideoFlip() != 0))
        : input != m_engine.AudioInputIndex();
    // An empty list gives currentIndex -1. That, like an unchanged choice, writes nothing and
    // returns false.
    if (!changed || input < 0)
        return false;
    if (video) {
        m_engine.SetVideoInputIndex(input);
        m_engine.SetVideoFlip(flip ? 1 : 0);
    } else {
        m_engine.SetAudioInputIndex(input);
    }
    // A connected, idle engine is reconnected so the new input takes effect, and the result of
    // reconnecting is returned. While capturing, the values are set but the connection is left as
    // it is.
    if (m_engine.Connected() && !m_engine.IsCapturing()) {
        m_engine.SetConnected(false);
        return m_engine.SetConnected(true);
    }
    return true;
}
