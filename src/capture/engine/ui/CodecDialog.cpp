/*
 * A dialog that picks the video or audio codec and a quality value from 0 to 100. The codec list
 * begins with an "Uncompressed" item, and the engine's codecs follow it. Engine codec index i is
 * shown as item i + 1, so index -1 means uncompressed. apply converts the list item back to an
 * engine index and writes it together with the quality.
 */
#include "CodecDialog.h"

#include "capture/engine/CaptureEngine.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSlider>

CodecDialog::CodecDialog(CaptureEngine &engine, Kind kind, QWidget *parent)
    : QDialog(parent)
    , m_engine(engine)
    , m_kind(kind)
    , m_codec(new QComboBox(this))
    , m_quality(new QSlider(Qt::Horizontal, this))
{
    const bool video = kind == Video;
    setWindowTitle(video ? tr("Video Compression") : tr("Audio Compression"));
    m_codec->setObjectName(QStringLiteral("ComboBox_Codec"));
    m_quality->setObjectName(QStringLiteral("Slider_Quality"));
    m_codec->addItem(tr("Uncompressed"));
    const int count = video ? engine.GetVideoCodecCount() : engine.GetAudioCodecCount();
    for (int i = 0; i < count; ++i)
        m_codec->addItem(video ? engine.GetVideoCodecName(i) : engine.GetAudioCodecName(i));
    m_quality->setRange(0, 100);
    m_quality->setPageStep(10);
    // Adds 1 to turn the engine index into a list item, so index -1 selects "Uncompressed".
    setChoice((video ? engine.VideoCodecIndex() : engine.AudioCodecIndex()) + 1,
        engine.VideoCodecQuality());

    auto *qualityLabel = new QLabel(this);
    // Connected after setChoice has already set the slider, so the label is given its starting
    // value by hand on the next line.
    connect(m_quality, &QSlider::valueChanged, qualityLabel,
        [qualityLabel](int v) { qualityLabel->setNum(v); });
    qualityLabel->setNum(m_quality->value());
    auto *form = new QFormLayout(this);
    form->addRow(tr("Codec:"), m_codec);
    form->addRow(tr("Quality (0-100):"), m_quality);
    form->addRow(QString(), qualityLabel);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void CodecDialog::setChoice(int item, int quality)
{
    // Item numbers below 0 fall back to "Uncompressed".
    m_codec->setCurrentIndex(std::max(item, 0));
    m_quality->setValue(quality);
}

bool CodecDialog::apply()
{
    // Undoes the +1 offset, so "Uncompressed" becomes -1.
    const int index = m_codec->currentIndex() - 1;
    const bool video = m_kind == Video;
    const bool changed = index != (video ? m_engine.VideoCodecIndex() : m_engine.AudioCodecIndex())
        || m_quality->value() != m_engine.VideoCodecQuality();
    // Writes the values even when nothing changed. The return value only tells the caller whether
    // anything differed.
    if (video)
        m_engine.SetVideoCodecIndex(index);
    else
        m_engine.SetAudioCodecIndex(index);
    m_engine.SetVideoCodecQuality(m_quality->value());
    return changed;
}
