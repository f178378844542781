/*
 * A dialog that lets the user choose the sample rate and the channel count for the engine's audio
 * capture. The constructor fills both lists, with each item holding its value as data, and shows
 * the engine's current settings. apply writes the choice back to the engine and reconnects the
 * device when that is needed.
 */
#include "AudioFormatDialog.h"

#include "capture/engine/CaptureEngine.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

AudioFormatDialog::AudioFormatDialog(CaptureEngine &engine, QWidget *parent)
    : QDialog(parent)
    , m_engine(engine)
    , m_rate(new QComboBox(this))
    , m_channels(new QComboBox(this))
{
    setWindowTitle(tr("Audio Format"));
    m_rate->setObjectName(QStringLiteral("ComboBox_SampleRate"));
    m_channels->setObjectName(QStringLiteral("ComboBox_Channels"));
    for (int rate : { 8000, 11025, 16000, 22050, 32000, 44100, 48000 })
        m_rate->addItem(tr("%1 Hz").arg(rate), rate);
    m_channels->addItem(tr("Mono"), 1);
    m_channels->addItem(tr("Stereo"), 2);
    setValues(engine.AudioSampleRate(), engine.AudioChannels());
    auto *form = new QFormLayout(this);
    form->addRow(tr("Sample rate:"), m_rate);
    form->addRow(tr("Channels:"), m_channels);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void AudioFormatDialog::setValues(int rate, int channels)
{
    const int rateItem = m_rate->findData(rate);
    // A rate that is not in the list falls back to 44100 Hz.
    m_rate->setCurrentIndex(rateItem >= 0 ? rateItem : m_rate->findData(44100));
    // Any channel count other than 1 selects Stereo.
    m_channels->setCurrentIndex(channels == 1 ? 0 : 1);
}

bool AudioFormatDialog::apply()
{
    const int rate = m_rate->currentData().toInt();
    const int channels = m_channels->currentData().toInt();
    // Returns false and leaves the engine alone when nothing has changed.
    if (rate == m_engine.AudioSampleRate() && channels == m_engine.AudioChannels())
        return false;
    m_engine.SetAudioSampleRate(rate);
    m_engine.SetAudioChannels(channels);
    // Reconnects only while connected and not capturing, so that an open device picks up the new
    // format. The result of the reconnect is returned. While a capture is running, the values are
    // only stored.
    if (m_engine.Connected() && !m_engine.IsCapturing()) {
        m_engine.SetConnected(false);
        return m_engine.SetConnected(true);
    }
    return true;
}
