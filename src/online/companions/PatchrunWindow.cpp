/*
 * Builds the updater's window around an UpdateRun it owns as a child: a status label, a progress
 * bar on a 0 to 1000 scale, and Cancel and Close buttons. The run's statusChanged, progress and
 * finished signals drive the controls, and Cancel is forwarded to UpdateRun::cancel. The window
 * does not start the run; the caller starts it through run().
 */
#include "online/companions/PatchrunWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#define S QStringLiteral

PatchrunWindow::PatchrunWindow(const UpdateRun::Settings &settings, QWidget *parent)
    : QWidget(parent)
    , m_run(new UpdateRun(settings, this))
{
    setObjectName(S("PatchrunWindow"));
    setWindowTitle(S("Framewarden online update"));
    auto *top = new QVBoxLayout(this);
    m_status = new QLabel(this);
    m_status->setObjectName(S("L_Status"));
    m_status->setWordWrap(true);
    m_status->setMinimumWidth(380);
    top->addWidget(m_status);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(S("ProgressBar_Update"));
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    top->addWidget(m_progress);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(S("Cancel"), this);
    m_cancel->setObjectName(S("SB_Cancel"));
    m_close = new QPushButton(S("Close"), this);
    m_close->setObjectName(S("SB_Close"));
    m_close->setEnabled(false);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);
    top->addLayout(buttons);

    connect(m_run, &UpdateRun::statusChanged, m_status, &QLabel::setText);
    connect(m_run, &UpdateRun::progress, this, [this](qint64 done, qint64 total) {
        // Bytes are mapped to thousandths: 3,000,000 done of 12,000,000 gives 250. A zero total
        // shows 0 rather than dividing by zero.
        m_progress->setValue(total > 0 ? int(done * 1000 / total) : 0);
    });
    connect(m_run, &UpdateRun::finished, this, &PatchrunWindow::finished);
    connect(m_cancel, &QPushButton::clicked, m_run, &UpdateRun::cancel);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

QString PatchrunWindow::statusText() const
{
    return m_status->text();
}

void PatchrunWindow::finished(UpdateRun::Outcome outcome, const QString &text)
{
    m_status->setText(text);
    // Only a successful install fills the bar; every other outcome leaves it where the download
    // stopped.
    if (outcome == UpdateRun::Outcome::Installed)
        m_progress->setValue(1000);
    // After any outcome Cancel is turned off and Close on, so the window can only be closed once
    // the run has ended.
    m_cancel->setEnabled(false);
    m_close->setEnabled(true);
}
