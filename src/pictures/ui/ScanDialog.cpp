/*
 * A dialog that reads a scanner's options, lets the user set resolution, mode, area and category,
 * and runs previews and page scans through ScanSession objects. Each run gets a fresh session from
 * newSession that deletes itself once it ends, and m_session is set to the latest one. optionsRead
 * fills the controls from the first session. startScan starts a preview or a page, and scanEnded
 * shows the preview, emits pageScanned and starts the next page in multi-page mode, or accepts.
 * Stop ends the run after the current page, while Cancel and the destructor detach a running
 * session and cancel it.
 */
#include "pictures/ui/ScanDialog.h"

#include "pictures/scan/ScanSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#define S QStringLiteral

ScanDialog::ScanDialog(
    const QString &program, const QString &device, const QStringList &categories, QWidget *parent)
    : QDialog(parent)
    , m_program(program)
    , m_device(device)
{
    setObjectName(S("ScanDialog"));
    setWindowTitle(S("Scan Picture"));
    build(categories);
    // The controls stay disabled until optionsRead leaves the busy state.
    setBusy(true);
    m_state->setText(S("Reading the scanner's settings ..."));
    ScanSession *session = newSession();
    connect(session, &ScanSession::ended, this, &ScanDialog::optionsRead);
    session->readOptions(device);
}

ScanDialog::~ScanDialog()
{
    // Destroying the dialog cancels a running scan the same way Cancel does.
    stopSession();
}

ScanSession *ScanDialog::newSession()
{
    // Each session is parented to the dialog and deletes itself once it has ended; m_session is
    // replaced by every new session.
    m_session = new ScanSession(m_program, this);
    connect(m_session, &ScanSession::ended, m_session, &QObject::deleteLater);
    return m_session;
}

bool ScanDialog::isScanning() const
{
    return m_session && m_session->isRunning();
}

qint64 ScanDialog::scannerProcessId() const
{
    // 0 when no session has been made.
    return m_session ? m_session->processId() : 0;
}

void ScanDialog::stopSession()
{
    // A session that isn't running is left alone.
    if (!isScanning())
        return;
    // The session outlives the dialog until the scanning program has
    // stopped or been ended; nothing here waits for it.
    ScanSession *session = m_session;
    // Cutting its connections to the dialog keeps ended from reaching a closing dialog. Dropping
    // the parent keeps the dialog's deletion from deleting the session while cancel completes; the
    // session's own deleteLater connection stays.
    session->disconnect(this);
    session->setParent(nullptr);
    session->cancel();
}

void ScanDialog::build(const QStringList &categories)
{
    auto *form = new QFormLayout;
    m_resolution = new QComboBox(this);
    m_resolution->setObjectName(S("LCBox_ScanResolution"));
    form->addRow(S("Resolution (dpi):"), m_resolution);
    m_mode = new QComboBox(this);
    m_mode->setObjectName(S("LCBox_ScanMode"));
    form->addRow(S("Colour mode:"), m_mode);
    auto *area = new QGridLayout;
    const char *names[] = { "E_ScanLeft", "E_ScanTop", "E_ScanRight", "E_ScanBottom" };
    const QString captions[] = { S("Left"), S("Top"), S("Right"), S("Bottom") };
    // The four area boxes form a 2x2 grid: i / 2 gives the row and (i % 2) * 2 the label column.
    // E_ScanRight (i = 2) goes to row 1, with its label at column 0 and its box at column 1.
    for (int i = 0; i < 4; ++i) {
        m_area[i] = new QDoubleSpinBox(this);
        m_area[i]->setObjectName(QLatin1String(names[i]));
        m_area[i]->setDecimals(1);
        m_area[i]->setSuffix(S(" mm"));
        area->addWidget(new QLabel(captions[i], this), i / 2, (i % 2) * 2);
        area->addWidget(m_area[i], i / 2, (i % 2) * 2 + 1);
    }
    form->addRow(S("Area:"), area);
    m_category = new QComboBox(this);
    m_category->setObjectName(S("LCBox_ScanCategory"));
    m_category->addItems(categories);
    const int inbox = m_category->findText(S(" INBOX"));
    // ' INBOX', with its leading space, is put first when the categories lack it. The second
    // findText then finds it in either case and selects it.
    if (inbox < 0)
        m_category->insertItem(0, S(" INBOX"));
    m_category->setCurrentIndex(std::max(0, m_category->findText(S(" INBOX"))));
    form->addRow(S("File into category:"), m_category);
    m_multiPage = new QCheckBox(S("Scan page after page until Stop"), this);
    m_multiPage->setObjectName(S("CB_ScanMultiPage"));
    form->addRow(QString(), m_multiPage);

    m_preview = new QLabel(this);
    m_preview->setObjectName(S("Image_ScanPreview"));
    m_preview->setMinimumSize(160, 200);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::Box);

    m_state = new QLabel(this);
    m_state->setObjectName(S("L_ScanState"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(S("PB_Scan"));
    m_progress->setRange(0, 100);

    m_previewButton = new QPushButton(S("Preview"), this);
    m_previewButton->setObjectName(S("SB_ScanPreview"));
    m_scanButton = new QPushButton(S("Scan"), this);
    m_scanButton->setObjectName(S("SB_ScanStart"));
    m_scanButton->setDefault(true);
    m_stopButton = new QPushButton(S("Stop"), this);
    m_stopButton->setObjectName(S("SB_ScanStop"));
    m_stopButton->setEnabled(false);
    m_cancelButton = new QPushButton(S("Cancel"), this);
    m_cancelButton->setObjectName(S("SB_ScanCancel"));
    connect(m_previewButton, &QPushButton::clicked, this, [this] { startScan(true); });
    connect(m_scanButton, &QPushButton::clicked, this, [this] { startScan(false); });
    connect(m_stopButton, &QPushButton::clicked, this, &ScanDialog::finishAfterPage);
    connect(m_cancelButton, &QPushButton::clicked, this, &ScanDialog::reject);

    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(m_preview);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_previewButton);
    buttons->addStretch(1);
    buttons->addWidget(m_scanButton);
    buttons->addWidget(m_stopButton);
    buttons->addWidget(m_cancelButton);
    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(m_state);
    v->addWidget(m_progress);
    v->addLayout(buttons);
}

void ScanDialog::setBusy(bool busy)
{
    // Busy disables every setting plus Scan and Preview, and not busy enables them again.
    // Resolution and mode are enabled only when they have entries, and the area boxes only when
    // the scanner reported a valid maximum area.
    for (QWidget *w : std::initializer_list<QWidget *> { m_resolution, m_mode, m_area[0], m_area[1],
             m_area[2], m_area[3], m_category, m_multiPage, m_scanButton, m_previewButton })
        w->setEnabled(!busy);
    if (!busy) {
        m_resolution->setEnabled(m_resolution->count() > 0);
        m_mode->setEnabled(m_mode->count() > 0);
        for (QDoubleSpinBox *box : m_area)
            box->setEnabled(m_options.maxArea.isValid());
        m_previewButton->setEnabled(true);
    }
    // Stop stays available for the whole run of a multi-page scan.
    m_stopButton->setEnabled(multiPage() && (busy || m_pages > 0) && !m_stopAfterPage);
}

void ScanDialog::optionsRead(const ScanReply &reply)
{
    const bool ok = !reply.outcome.failed();
    const ScannerOptions &options = reply.options;
    if (!ok) {
        // The device is gone: the scan itself will say why.
        m_state->setText(S("The scanner's settings cannot be read."));
    } else {
        m_state->clear();
    }
    // The controls are filled even from a failed reply, with whatever options it carries.
    m_options = options;
    for (int dpi : m_options.resolutions)
        m_resolution->addItem(QString::number(dpi), dpi);
    // The scanner's current resolution and mode are selected. When one is missing from its list,
    // index -1 becomes 0 and the first entry is taken.
    m_resolution->setCurrentIndex(std::max(0, m_resolution->findData(m_options.resolution)));
    m_mode->addItems(m_options.modes);
    m_mode->setCurrentIndex(std::max(0, m_mode->findText(m_options.mode)));
    if (m_options.maxArea.isValid()) {
        const QRectF max = m_options.maxArea, a = m_options.area;
        const double values[] = { a.left(), a.top(), a.right(), a.bottom() };
        for (int i = 0; i < 4; ++i) {
            // Even i are Left and Right, which range over the maximum area's horizontal extent;
            // Top and Bottom range over its vertical one. With a maximum of 0..216 by 0..297 mm,
            // Left and Right run from 0 to 216.
            const bool horizontal = i % 2 == 0;
            m_area[i]->setRange(
                horizontal ? max.left() : max.top(), horizontal ? max.right() : max.bottom());
            m_area[i]->setValue(values[i]);
        }
    }
    setBusy(false);
}

QString ScanDialog::category() const
{
    return m_category->currentText();
}

bool ScanDialog::multiPage() const
{
    return m_multiPage->isChecked();
}

ScanSettings ScanDialog::settings() const
{
    ScanSettings s;
    s.resolution = m_resolution->currentData().toInt();
    s.mode = m_mode->currentText();
    if (m_options.maxArea.isValid()) {
        const QRectF r(QPointF(m_area[0]->value(), m_area[1]->value()),
            QPointF(m_area[2]->value(), m_area[3]->value()));
        // The area is set only when the boxes form a non-empty rectangle; Left 100 with Right 50
        // gives a negative width and leaves it unset.
        if (r.isValid() && !r.isEmpty())
            s.area = r;
    }
    return s;
}

void ScanDialog::startScan(bool preview)
{
    // Ignored while a session is still running.
    if (isScanning())
        return;
    ScanSettings s = settings();
    s.preview = preview;
    // Previews take the first listed resolution rather than the chosen one.
    if (preview && m_options.resolutions.size() > 0)
        s.resolution = m_options.resolutions.first();
    m_previewing = preview;
    m_progress->setValue(0);
    // Pages count from 1 over the dialog's life, so after two kept pages this shows 'Scanning page
    // 3 ...'.
    m_state->setText(preview ? S("Preview ...") : S("Scanning page %1 ...").arg(m_pages + 1));
    ScanSession *session = newSession();
    connect(session, &ScanSession::progressed, m_progress, [this](int percent) {
        // Negative progress values leave the bar unchanged.
        if (percent >= 0)
            m_progress->setValue(percent);
    });
    connect(session, &ScanSession::ended, this, &ScanDialog::scanEnded);
    setBusy(true);
    session->scan(m_device, s);
}

void ScanDialog::scanEnded(const ScanReply &reply)
{
    const ScanOutcome &outcome = reply.outcome;
    setBusy(false);
    m_progress->setValue(0);
    // A cancel after the dialog was rejected and hidden needs nothing more.
    if (outcome.cancelled && result() == QDialog::Rejected && !isVisible())
        return;
    if (outcome.cancelled) {
        m_state->clear();
        // For other cancels, a Stop already pressed closes the dialog as accepted.
        if (m_stopAfterPage)
            accept();
        return;
    }
    if (!outcome.ok()) {
        m_state->setText(outcome.error);
        // Without an error key, MSG0971 is reported with the error text as detail; otherwise the
        // key is reported alone.
        if (outcome.errorKey.isEmpty())
            emit scanFailed(S("MSG0971"), outcome.error);
        else
            emit scanFailed(outcome.errorKey, QString());
        return;
    }
    // A preview is scaled into the preview label and doesn't count as a page.
    if (m_previewing) {
        m_state->clear();
        m_preview->setPixmap(QPixmap::fromImage(outcome.image.scaled(
            m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        return;
    }
    ++m_pages;
    emit pageScanned(outcome.image);
    // In multi-page mode the next page starts at once unless Stop was pressed or the dialog is
    // hidden; otherwise the dialog is accepted.
    if (multiPage() && !m_stopAfterPage && isVisible()) {
        startScan(false);
        return;
    }
    accept();
}

void ScanDialog::finishAfterPage()
{
    // Stop: the page being scanned is finished and kept, then the dialog
    // closes. (Cancelling a page mid-read is left to Cancel: some backends
    // end their reader thread the hard way.)
    m_stopAfterPage = true;
    m_stopButton->setEnabled(false);
    // With no scan running there is no page to wait for, so the dialog closes at once.
    if (!isScanning())
        accept();
}

void ScanDialog::reject()
{
    // A running scan is cancelled before the dialog closes as rejected.
    stopSession();
    QDialog::reject();
}
