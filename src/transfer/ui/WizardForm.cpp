/*
 * Builds the frame shared by every wizard: a stack of pages above a row holding Cancel, Back, Next
 * and Exit, each wired to a virtual handler that the wizard supplies. A subclass adds pages with
 * addPage, calls addLog once to create the memo and progress bar that log, logAppend, clearLog and
 * setProgress write to, and brackets a run with setRunning(true) and finishRun. m_running is the
 * shared state: it blocks Back and Exit, enables Cancel, and makes the event filter refuse to
 * close the top-level window. Any hide of that window calls wizardClosed.
 */
#include "transfer/ui/WizardForm.h"

#include "transfer/ui/TransferHost.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextCursor>

WizardForm::WizardForm(TransferHost &host, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_pages(new QStackedWidget(this))
    , m_back(new QPushButton(QStringLiteral("Back"), this))
    , m_next(new QPushButton(QStringLiteral("Next"), this))
    , m_exit(new QPushButton(QStringLiteral("Exit"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_back->setObjectName(QStringLiteral("SB_Back"));
    m_next->setObjectName(QStringLiteral("SB_Next"));
    m_exit->setObjectName(QStringLiteral("SB_Exit"));
    m_cancel->setObjectName(QStringLiteral("SB_Cancel"));
    // Cancel has nothing to stop until setRunning(true) enables it.
    m_cancel->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(m_exit);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(m_pages, 1);
    outer->addLayout(buttons);
    connect(m_next, &QPushButton::clicked, this, [this] { SB_NextClick(); });
    connect(m_back, &QPushButton::clicked, this, [this] { SB_BackClick(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { SB_ExitClick(); });
    // Cancel disables itself before calling cancelRun, so a second click cannot call cancelRun
    // again while the run is still ending; setRunning enables it again for the next run.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancel->setEnabled(false);
        cancelRun();
    });
}

void WizardForm::showWizard()
{
    QWidget *w = window();
    // The filter goes on the top-level window only once, however often the wizard is shown, so
    // each close or hide event is handled a single time.
    if (!m_watching) {
        w->installEventFilter(this);
        m_watching = true;
    }
    // Modality and stay-on-top apply only when the wizard sits inside another window or has a
    // parent; a parentless wizard that is its own window is shown as an ordinary window.
    if (w != this || parentWidget()) {
        w->setWindowModality(Qt::ApplicationModal);
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    w->show();
    w->raise();
    w->activateWindow();
}

int WizardForm::page() const
{
    return m_pages->currentIndex();
}

void WizardForm::SB_BackClick()
{
    // There is no going back during a run or from the first page. Next is enabled again because
    // setRunning(true) leaves it disabled after a run.
    if (m_running || page() == 0)
        return;
    setPage(page() - 1);
    m_next->setEnabled(true);
}

void WizardForm::SB_ExitClick()
{
    if (m_running)
        return;
    window()->close();
}

bool WizardForm::eventFilter(QObject *watched, QEvent *event)
{
    // Ignoring the close event and returning true keeps the window open for as long as a run is
    // active.
    if (watched == window() && event->type() == QEvent::Close) {
        if (m_running) {
            event->ignore();
            return true;
        }
    }
    // A hide that follows an accepted close also lands here, so the subclass learns the wizard is
    // gone however it was closed.
    if (watched == window() && event->type() == QEvent::Hide)
        wizardClosed();
    return QWidget::eventFilter(watched, event);
}

QVBoxLayout *WizardForm::addPage()
{
    auto *page = new QWidget(m_pages);
    // Pages are named TabSheet1, TabSheet2 and so on, numbered from the count of pages already
    // added.
    page->setObjectName(QStringLiteral("TabSheet%1").arg(m_pages->count() + 1));
    auto *layout = new QVBoxLayout(page);
    m_pages->addWidget(page);
    return layout;
}

void WizardForm::setPage(int index)
{
    m_pages->setCurrentIndex(index);
    m_back->setEnabled(index > 0 && !m_running);
}

QLabel *WizardForm::title(const QString &text)
{
    auto *label = new QLabel(text);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    label->setFont(f);
    return label;
}

QLabel *WizardForm::text(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

void WizardForm::addLog(QVBoxLayout *page, const QString &memoName, bool progressFirst)
{
    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(memoName);
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    // The %v format shows the current value rather than a percentage.
    m_progress->setFormat(QStringLiteral("%v"));
    m_progress->setValue(0);
    // With progressFirst the bar goes above the memo, otherwise below it; either way the memo
    // takes the stretch.
    if (progressFirst)
        page->addWidget(m_progress);
    page->addWidget(m_memo, 1);
    if (!progressFirst)
        page->addWidget(m_progress);
}

void WizardForm::log(const QString &line)
{
    m_memo->appendPlainText(line);
}

void WizardForm::logAppend(const QString &text)
{
    // Unlike log, which starts a new line, this adds the text to the end of the last line. It then
    // scrolls to the bottom so the newest output stays in view.
    QTextCursor c(m_memo->document());
    c.movePosition(QTextCursor::End);
    c.insertText(text);
    m_memo->verticalScrollBar()->setValue(m_memo->verticalScrollBar()->maximum());
}

void WizardForm::clearLog()
{
    m_memo->clear();
}

void WizardForm::setProgress(int maximum, int value)
{
    // A maximum below 1 is raised to 1, so an empty job (maximum 0) still shows a fixed range
    // instead of Qt's busy indicator.
    m_progress->setMaximum(std::max(1, maximum));
    m_progress->setValue(value);
}

void WizardForm::setRunning(bool running)
{
    m_running = running;
    m_cancel->setEnabled(running);
    m_exit->setEnabled(!running);
    // Next is only ever disabled here; Back and the subclasses decide when it is enabled again.
    m_back->setEnabled(!running && page() > 0);
    if (running)
        m_next->setEnabled(false);
}

void WizardForm::finishRun()
{
    setRunning(false);
    // The finish time is logged before runFinished is emitted, so anything listening sees a log
    // that already contains it.
    log(QStringLiteral("Job done at ")
        + QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yy HH:mm:ss")));
    emit runFinished();
}

bool WizardForm::checkWhole(QWidget *field, int *value)
{
    auto *edit = qobject_cast<QLineEdit *>(field);
    const QString t = edit ? edit->text().trimmed() : QString();
    // Blanks around the text are trimmed first. One to nine digits always fit in an int (999999999
    // at most), and a sign, an inner blank or an empty field fails. A widget that is not a
    // QLineEdit always fails.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (digits.match(t).hasMatch()) {
        *value = t.toInt();
        return true;
    }
    // On failure *value is left as it was.
    m_host.showError(this, m_host.message(QStringLiteral("MSG0815")));
    if (edit)
        edit->setFocus();
    return false;
}
