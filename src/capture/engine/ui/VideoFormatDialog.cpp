/*
 * Edits the engine's capture width, height, frame rate and colour format. The constructor loads
 * the engine's current values through setValues. After the dialog is accepted, apply writes the
 * values back. A size change goes through SetVideoFormat. A change of only the rate or colour
 * format reconnects an idle, connected engine so the new values take effect.
 */
#include "VideoFormatDialog.h"

#include "capture/engine/CaptureEngine.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

VideoFormatDialog::VideoFormatDialog(CaptureEngine &engine, QWidget *parent)
    : QDialog(parent)
    , m_engine(engine)
    , m_width(new QSpinBox(this))
    , m_height(new QSpinBox(this))
    , m_fps(new QSpinBox(this))
    , m_colorFormat(new QComboBox(this))
{
    setWindowTitle(tr("Video Format"));
    m_width->setObjectName(QStringLiteral("SpinBox_Width"));
    m_height->setObjectName(QStringLiteral("SpinBox_Height"));
    m_fps->setObjectName(QStringLiteral("SpinBox_FrameRate"));
    m_colorFormat->setObjectName(QStringLiteral("ComboBox_ColorFormat"));
    // QSpinBox::setValue clamps to these ranges. An engine size outside 16–1024 therefore shows
    // clamped and counts as changed on apply.
    m_width->setRange(16, 1024);
    m_height->setRange(16, 1024);
    m_fps->setRange(1, 60);
    // Colour format items follow the engine's name list, so an item index is the engine's colour
    // format value, both in setValues and in apply.
    m_colorFormat->addItems(CaptureEngine::ColorFormatNames());
    setValues(
        engine.VideoWidth(), engine.VideoHeight(), engine.CaptureRate(), engine.ColorFormat());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *form = new QFormLayout(this);
    form->addRow(tr("Width:"), m_width);
    form->addRow(tr("Height:"), m_height);
    form->addRow(tr("Frame rate:"), m_fps);
    form->addRow(tr("Colour format:"), m_colorFormat);
    form->addRow(buttons);
}

void VideoFormatDialog::setValues(int width, int height, int fps, int colorFormat)
{
    m_width->setValue(width);
    m_height->setValue(height);
    m_fps->setValue(fps);
    m_colorFormat->setCurrentIndex(colorFormat);
}

bool VideoFormatDialog::apply()
{
    const bool rateOrFormat = m_fps->value() != m_engine.CaptureRate()
        || m_colorFormat->currentIndex() != m_engine.ColorFormat();
    const bool size
        = m_width->value() != m_engine.VideoWidth() || m_height->value() != m_engine.VideoHeight();
    if (!rateOrFormat && !size)
        return false;
    // Rate and colour format are written whenever anything differs, before any size change is
    // made.
    m_engine.SetCaptureRate(m_fps->value());
    m_engine.SetColorFormat(m_colorFormat->currentIndex());
    // A new size goes through SetVideoFormat and its result is returned. No separate reconnect is
    // made in that case.
    if (size)
        return m_engine.SetVideoFormat(m_width->value(), m_height->value());
    if (m_engine.Connected() && !m_engine.IsCapturing()) {
        // Frame rate and colour format take effect on a fresh connection.
        m_engine.SetConnected(false);
        return m_engine.SetConnected(true);
    }
    return true;
}
