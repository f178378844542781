/*
 * Shows the send list and sends its chosen files as one e-mail. loadList takes the list's file
 * lock, reads the items from the database and fills the grid; the lock stays in m_lock until a
 * send succeeds or the window closes or is destroyed. SB_SendClick checks the input, builds a
 * MimeMessage and runs SmtpSender::send on a QThread. The worker reports bytes through the atomic
 * m_sent, which a timer polls, reads m_cancel, and posts its result back to sendDone on the GUI
 * thread. stopSending waits the worker out on close and destruction.
 */
#include "online/companions/SendWindow.h"

#include "core/FileLock.h"
#include "core/SecretStore.h"
#include "database/Database.h"
#include "database/TextForms.h"
#include "online/MailAddresses.h"
#include "online/MimeMessage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

#define S QStringLiteral

// The values are used directly as column indexes of m_grid, in this order.
enum Column { Attach, Picture, Name, Size };
constexpr int kThumbSize = 48;

} // namespace

SendWindow::SendWindow(const CompanionSettings &settings, SecretStore &secrets, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_secrets(secrets)
{
    setObjectName(S("SendWindow"));
    setWindowTitle(S("Send by e-mail"));
    buildControls();
    resize(640, 600);
}

SendWindow::~SendWindow()
{
    stopSending();
    releaseList();
}

void SendWindow::buildControls()
{
    auto *top = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(S("Grid_Items"));
    m_grid->setHorizontalHeaderLabels({ S("Attach"), QString(), S("File"), S("Size") });
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(kThumbSize + 4);
    m_grid->setIconSize(QSize(kThumbSize, kThumbSize));
    m_grid->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    top->addWidget(m_grid, 1);

    auto *totals = new QHBoxLayout;
    m_total = new QLabel(this);
    m_total->setObjectName(S("L_Total"));
    totals->addWidget(m_total, 1);
    totals->addWidget(new QLabel(S("Warn above (MB)"), this));
    m_limit = new QSpinBox(this);
    m_limit->setObjectName(S("Spin_Limit"));
    m_limit->setRange(1, 100000);
    // The setting is in bytes and the box in decimal megabytes: 25,000,000 bytes shows 25, and
    // anything below 1,000,000 is raised to the box's minimum of 1.
    m_limit->setValue(int(std::max<qint64>(1, m_settings.mailSizeLimitBytes / 1000000)));
    totals->addWidget(m_limit);
    top->addLayout(totals);
    m_warning = new QLabel(this);
    m_warning->setObjectName(S("L_SizeWarning"));
    m_warning->setStyleSheet(S("color: #b00000"));
    m_warning->setWordWrap(true);
    m_warning->hide();
    top->addWidget(m_warning);

    auto *form = new QFormLayout;
    // Creates a named line edit, adds it as a form row under its caption and returns it.
    auto line = [this, form](const QString &name, const QString &caption) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        form->addRow(caption, edit);
        return edit;
    };
    m_from = line(S("Edit_From"), S("From"));
    // From is filled in from the SMTP login only when that login is itself a valid address.
    if (MailAddresses::isValid(m_settings.smtpUser))
        m_from->setText(m_settings.smtpUser);
    m_to = line(S("Edit_To"), S("To"));
    m_cc = line(S("Edit_Cc"), S("Cc"));
    m_subject = line(S("Edit_Subject"), S("Subject"));
    m_body = new QPlainTextEdit(this);
    m_body->setObjectName(S("Memo_Body"));
    m_body->setMinimumHeight(80);
    form->addRow(S("Message"), m_body);
    top->addLayout(form);

    m_requireTls = new QCheckBox(S("Only send over an encrypted connection (STARTTLS)"), this);
    m_requireTls->setObjectName(S("CB_RequireTls"));
    // A login goes over the network only encrypted, unless the user allows
    // otherwise for this mail.
    m_requireTls->setChecked(!m_settings.smtpUser.isEmpty());
    top->addWidget(m_requireTls);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(S("ProgressBar_Send"));
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    top->addWidget(m_progress);
    m_result = new QLabel(this);
    m_result->setObjectName(S("L_Result"));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(m_result);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_send = new QPushButton(S("Send"), this);
    m_send->setObjectName(S("SB_Send"));
    m_cancelButton = new QPushButton(S("Cancel"), this);
    m_cancelButton->setObjectName(S("SB_Cancel"));
    m_cancelButton->setEnabled(false);
    m_close = new QPushButton(S("Close"), this);
    m_close->setObjectName(S("SB_Close"));
    for (QPushButton *b : { m_send, m_cancelButton, m_close })
        buttons->addWidget(b);
    top->addLayout(buttons);

    connect(m_send, &QPushButton::clicked, this, &SendWindow::SB_SendClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &SendWindow::SB_CancelClick);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_limit, &QSpinBox::valueChanged, this, &SendWindow::updateTotal);
    // Only the Attach column changes the total. The cells set by fillItems raise no itemChanged
    // because of its signal blocker.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == Attach)
            updateTotal();
    });
}

bool SendWindow::loadList()
{
    // Send stays off unless the whole load succeeds and there is at least one item.
    m_send->setEnabled(false);
    const QString folder = m_settings.databaseFolder;
    m_lock = std::make_unique<FileLock>(SendList::lockPath(folder));
    switch (m_lock->tryLock()) {
    case FileLock::Result::Held:
        m_lock.reset();
        showResult(S("Another sending session is still working on the send list."), false);
        return false;
    case FileLock::Result::Failed:
        // The error text is read before the lock is reset, because the text comes from the lock
        // object.
        showResult(S("The send list cannot be used: ") + m_lock->errorText(), false);
        m_lock.reset();
        return false;
    case FileLock::Result::Locked:
        break;
    }
    Database db;
    QString error;
    if (!db.open(SendList::fileName(folder), m_settings.databasePassword)) {
        showResult(S("The send list cannot be opened: ") + db.errorText(), false);
        // Each failure after locking releases the list again, so another session can use it.
        releaseList();
        return false;
    }
    // The database is closed right after reading; the window works only on the copy in m_items. A
    // read error fails the load even when some items came back.
    m_items = SendList::read(db, &error);
    db.close();
    if (!error.isEmpty()) {
        showResult(S("The send list cannot be read: ") + error, false);
        releaseList();
        return false;
    }
    fillItems();
    // An empty list still counts as loaded: true is returned and the lock is kept, but Send stays
    // off.
    if (m_items.isEmpty())
        showResult(S("The send list is empty."), false);
    m_send->setEnabled(!m_items.isEmpty());
    return true;
}

bool SendWindow::holdsList() const
{
    return m_lock && m_lock->isLocked();
}

void SendWindow::fillItems()
{
    // Without the blocker every cell set here would call updateTotal; it runs once at the end
    // instead.
    const QSignalBlocker blocker(m_grid);
    m_grid->setRowCount(int(m_items.size()));
    for (int row = 0; row < m_items.size(); ++row) {
        const SendItem &item = m_items.at(row);
        const QFileInfo info(item.file);
        // A missing or unreadable file gets an unchecked Attach cell with no flags and the size
        // text "missing", so it cannot be chosen.
        const bool present = info.isFile() && info.isReadable();
        auto *attach = new QTableWidgetItem;
        attach->setFlags(present ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled : Qt::NoItemFlags);
        attach->setCheckState(present ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(row, Attach, attach);
        auto *picture = new QTableWidgetItem;
        // The stored icon bytes are decoded as an image; when they do not decode, the Picture cell
        // stays empty.
        const QImage thumb = QImage::fromData(item.icon);
        if (!thumb.isNull())
            picture->setIcon(QPixmap::fromImage(thumb.scaled(
                kThumbSize, kThumbSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        m_grid->setItem(row, Picture, picture);
        auto *name = new QTableWidgetItem(info.fileName());
        name->setToolTip(item.file);
        m_grid->setItem(row, Name, name);
        m_grid->setItem(row, Size,
            new QTableWidgetItem(present ? TextForms::sizeText(info.size()) : S("missing")));
    }
    m_grid->resizeColumnToContents(Attach);
    m_grid->setColumnWidth(Picture, kThumbSize + 8);
    updateTotal();
}

QStringList SendWindow::chosenFiles() const
{
    QStringList files;
    // Grid rows match m_items index for index, as fillItems built them.
    for (int row = 0; row < m_items.size(); ++row)
        if (m_grid->item(row, Attach)->checkState() == Qt::Checked)
            files << m_items.at(row).file;
    return files;
}

void SendWindow::updateTotal()
{
    qint64 total = 0;
    const QStringList files = chosenFiles();
    // Sizes are read from disk on each call; a file gone since loading counts as 0 bytes.
    for (const QString &f : files)
        total += QFileInfo(f).size();
    m_total->setText(S("%1 attachment(s), %2").arg(files.size()).arg(TextForms::sizeText(total)));
    // The limit is in decimal megabytes: a value of 25 gives 25,000,000 bytes, and the warning
    // shows only when the total is strictly above it.
    const qint64 limit = qint64(m_limit->value()) * 1000 * 1000;
    m_warning->setText(
        S("The attachments are larger than %1 MB; many mail servers refuse messages this large.")
            .arg(m_limit->value()));
    m_warning->setVisible(total > limit);
}

void SendWindow::showResult(const QString &text, bool ok)
{
    m_result->setText(text);
    m_result->setStyleSheet(ok ? S("color: #006000") : S("color: #b00000"));
}

QString SendWindow::resultText() const
{
    return m_result->text();
}

void SendWindow::SB_SendClick()
{
    // Ignored while a send is running or when the lock is not held, which covers a failed load and
    // a send that has already succeeded.
    if (m_thread || !holdsList())
        return;
    // The checks run in order (From, unparsable addresses, empty To, server address); the first
    // that fails is shown and nothing is sent.
    QStringList badTo, badCc;
    const QStringList to = MailAddresses::parse(m_to->text(), &badTo);
    const QStringList cc = MailAddresses::parse(m_cc->text(), &badCc);
    const QString from = m_from->text().trimmed();
    if (!MailAddresses::isValid(from)) {
        showResult(S("Please enter your own e-mail address under From."), false);
        return;
    }
    if (!badTo.isEmpty() || !badCc.isEmpty()) {
        showResult(S("These are not e-mail addresses: ") + (badTo + badCc).join(S(", ")), false);
        return;
    }
    if (to.isEmpty()) {
        showResult(S("Please enter at least one recipient under To."), false);
        return;
    }
    if (SmtpSender::url(m_settings.smtpAddress).isEmpty()) {
        showResult(S("The mail server \"%1\" in the preferences is not a host or host:port.")
                       .arg(m_settings.smtpAddress),
            false);
        return;
    }
    // The message lives in m_message so that it outlives this method; the worker gets only a raw
    // pointer to it.
    m_message = std::make_unique<MimeMessage>();
    m_message->setFrom(from);
    m_message->setTo(to);
    m_message->setCc(cc);
    m_message->setSubject(m_subject->text());
    m_message->setBody(m_body->toPlainText());
    for (const QString &f : chosenFiles())
        m_message->addAttachment(f);
    // When start fails nothing has changed: Send stays on and the lock is still held.
    if (!m_message->start()) {
        showResult(m_message->errorText() + S("\nNothing was sent."), false);
        return;
    }
    SmtpSender::Server server;
    server.address = m_settings.smtpAddress;
    server.user = m_settings.smtpUser;
    server.password = m_secrets.read(CompanionSettings::smtpSecretName());
    server.requireTls = m_requireTls->isChecked();
    const QStringList recipients = to + cc;
    // At least 1, so the timer's division never divides by zero.
    const qint64 total = std::max<qint64>(1, m_message->totalBytes());

    // Both atomics are reset before the worker starts, so a cancel from an earlier send does not
    // stop this one.
    m_cancel = false;
    m_sent = 0;
    m_progress->setValue(0);
    showResult(S("Sending..."), true);
    m_send->setEnabled(false);
    m_cancelButton->setEnabled(true);
    MimeMessage *message = m_message.get();
    // The worker must not touch widgets, so this timer polls m_sent every 100 ms: 500 bytes sent
    // of 2,000 gives 250. It is deleted once the thread finishes.
    auto *progressTimer = new QTimer(this);
    connect(progressTimer, &QTimer::timeout, this,
        [this, total] { m_progress->setValue(int(m_sent.load() * 1000 / total)); });
    progressTimer->start(100);
    // Server, sender and recipients are captured by value; cancelling reaches the worker only
    // through the atomic m_cancel.
    m_thread = QThread::create([this, server, from, recipients, message] {
        const SmtpSender::Result result = SmtpSender::send(
            server, from, recipients, *message, [this](qint64 sent) { m_sent = sent; }, m_cancel);
        // The result is queued to this object so that sendDone runs on the GUI thread.
        QMetaObject::invokeMethod(
            this, [this, result] { sendDone(result); }, Qt::QueuedConnection);
    });
    connect(m_thread, &QThread::finished, progressTimer, &QObject::deleteLater);
    m_thread->start();
}

void SendWindow::sendDone(const SmtpSender::Result &result)
{
    // The queued call can arrive before the worker has fully returned, so it waits before
    // deleting. m_thread is null when stopSending has already done this during a close.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_cancelButton->setEnabled(false);
    if (result.ok) {
        m_progress->setValue(1000);
        showResult(S("The message has been sent."), true);
        // The list has gone out; it is free for the next send and is not
        // sent a second time from here.
        releaseList();
        m_send->setEnabled(false);
    } else {
        showResult(S("The message was not sent.\n") + result.error, false);
        // After a failure Send is on again and the lock still held, so the same list can be tried
        // once more.
        m_send->setEnabled(true);
    }
    emit sendingFinished(result.ok);
}

void SendWindow::SB_CancelClick()
{
    // Only sets the flag for SmtpSender to read; the buttons change when sendDone arrives.
    m_cancel = true;
}

void SendWindow::stopSending()
{
    if (!m_thread)
        return;
    // The flag is set before waiting, so the GUI thread blocks only until the worker notices it
    // and returns.
    m_cancel = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void SendWindow::releaseList()
{
    m_lock.reset();
}

void SendWindow::closeEvent(QCloseEvent *event)
{
    // The send is stopped and the lock released before the close is accepted, so the list is free
    // as soon as the window is gone.
    stopSending();
    releaseList();
    event->accept();
}
