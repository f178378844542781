#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TransferHost;

// The frame every wizard shares: pages whose tabs are hidden, the Back,
// Next, Exit and Cancel buttons, and the helpers for the log page. A wizard
// runs its work without blocking the window; Cancel stops a run after the
// file under way, and the window cannot be closed while it runs.
class WizardForm : public QWidget {
    Q_OBJECT
public:
    WizardForm(TransferHost &host, QWidget *parent = nullptr);

    // Shows the wizard's window modal and on top.
    void showWizard();
    int page() const;
    bool isRunning() const { return m_running; }

    QPushButton *backButton() const { return m_back; }
    QPushButton *nextButton() const { return m_next; }

signals:
    void runFinished();

protected:
    virtual void SB_NextClick() = 0;
    virtual void SB_BackClick();
    virtual void SB_ExitClick();
    virtual void cancelRun() = 0;
    // The window closed: empty the lists.
    virtual void wizardClosed() = 0;

    QVBoxLayout *addPage();
    void setPage(int index);
    static QLabel *title(const QString &text);
    static QLabel *text(const QString &text);
    // Adds the log memo and the progress bar (its caption shows the position).
    void addLog(QVBoxLayout *page, const QString &memoName, bool progressFirst);
    void log(const QString &line);
    void logAppend(const QString &text);
    void clearLog();
    void setProgress(int maximum, int value);
    void setRunning(bool running);
    void finishRun();
    // A field of digits only; otherwise a message and the field gets focus.
    bool checkWhole(QWidget *field, int *value);

    bool eventFilter(QObject *watched, QEvent *event) override;

    TransferHost &m_host;
    QStackedWidget *m_pages;
    QPlainTextEdit *m_memo = nullptr;
    QProgressBar *m_progress = nullptr;

private:
    QPushButton *m_back;
    QPushButton *m_next;
    QPushButton *m_exit;
    QPushButton *m_cancel;
    bool m_running = false;
    bool m_watching = false;
};
