#pragma once

#include "online/CompanionSettings.h"
#include "online/SendList.h"
#include "online/SmtpSender.h"

#include <QWidget>

#include <atomic>
#include <memory>

class FileLock;
class MimeMessage;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QThread;
class SecretStore;

// The mail companion's window: the items of the send list with their
// thumbnails and sizes, the recipients, subject and text, which items go as
// attachments, and the sending itself. It holds the send list's lock from
// the moment it reads the list until the mail has gone or the window closes.
class SendWindow : public QWidget {
    Q_OBJECT
public:
    SendWindow(const CompanionSettings &settings, SecretStore &secrets, QWidget *parent = nullptr);
    ~SendWindow() override;

    // Takes the lock and reads the list; false (and the reason shown) when
    // another session holds it or the list cannot be read.
    bool loadList();
    bool holdsList() const;
    bool isSending() const { return m_thread != nullptr; }
    QString resultText() const;

    void SB_SendClick();
    void SB_CancelClick();

signals:
    void sendingFinished(bool ok);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void fillItems();
    void updateTotal();
    QStringList chosenFiles() const;
    void showResult(const QString &text, bool ok);
    void sendDone(const SmtpSender::Result &result);
    void releaseList();
    void stopSending();

    CompanionSettings m_settings;
    SecretStore &m_secrets;
    QList<SendItem> m_items;
    std::unique_ptr<FileLock> m_lock;
    std::unique_ptr<MimeMessage> m_message;
    QThread *m_thread = nullptr;
    std::atomic_bool m_cancel { false };
    std::atomic<qint64> m_sent { 0 };

    QTableWidget *m_grid = nullptr;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_cc = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QLabel *m_total = nullptr;
    QSpinBox *m_limit = nullptr;
    QLabel *m_warning = nullptr;
    QCheckBox *m_requireTls = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_result = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_close = nullptr;
};
