/*
 * Shows the tuner state of the engine's device, refreshed every 250 ms by a timer, and tunes a
 * chosen channel on accept. SetTunerChannel(-1) is used as a read: its result is either the tuned
 * channel or a negative code. showState turns that result into text and uses it to enable or
 * disable the channel box.
 */
#include "TunerDialog.h"

#include "capture/engine/CaptureEngine.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>

TunerDialog::TunerDialog(CaptureEngine &engine, QWidget *parent)
    : QDialog(parent)
    , m_engine(engine)
    , m_channel(new QSpinBox(this))
    , m_tuned(new QLabel(this))
    , m_signal(new QLabel(this))
    , m_refresh(new QTimer(this))
    , m_start(engine.SetTunerChannel(-1))
{
    setWindowTitle(tr("TV Tuner"));
    setObjectName(QStringLiteral("TunerDialog"));
    m_channel->setObjectName(QStringLiteral("SE_TunerChannel"));
    m_channel->setRange(1, 999);
    // m_start holds the channel read at opening. For a negative code the box starts at 1.
    m_channel->setValue(m_start > 0 ? m_start : 1);
    auto *form = new QFormLayout(this);
    form->addRow(tr("Tuned channel:"), m_tuned);
    form->addRow(tr("Signal:"), m_signal);
    form->addRow(tr("Channel:"), m_channel);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    m_refresh->setInterval(250);
    connect(m_refresh, &QTimer::timeout, this, &TunerDialog::showState);
    m_refresh->start();
    showState();
}

void TunerDialog::showState()
{
    const int channel = m_engine.SetTunerChannel(-1);
    switch (channel) {
    case -1:
        m_tuned->setText(tr("not connected"));
        break;
    case -2:
        m_tuned->setText(tr("the device has no TV tuner"));
        break;
    case -3:
        m_tuned->setText(tr("unknown"));
        break;
    default:
        m_tuned->setText(QString::number(channel));
    }
    m_signal->setText(m_engine.GetTunerSignal() != 0 ? tr("station received") : tr("none"));
    // The box stays usable for an unknown channel (-3), but not without a connection or a tuner.
    m_channel->setEnabled(channel != -1 && channel != -2);
}

bool TunerDialog::apply()
{
    // Nothing is tuned when the box was disabled at the last refresh or still shows the opening
    // channel. With m_start at -3 and the box left at 1, the two values differ, so channel 1 is
    // tuned. A negative result counts as refused.
    if (!m_channel->isEnabled() || m_channel->value() == m_start)
        return false;
    return m_engine.SetTunerChannel(m_channel->value()) >= 0;
}
