#include "pictures/ui/ScanDialog.h"

#include "pictures/scan/SaneDevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#define S QStringLiteral

ScanDialog::ScanDialog(const QString &device, const QStringList &categories, QWidget *parent)
    : QDialog(parent)
    , m_device(device)
    , m_cancel(std::make_shared<std::atomic_bool>(false))
{
    setObjectName(S("ScanDialog"));
    setWindowTitle(S("Scan Picture"));
    build(categories);
    connect(&m_read, &QFutureWatcherBase::finished, this, &ScanDialog::optionsRead);
    connect(&m_scan, &QFutureWatcherBase::finished, this, &ScanDialog::scanEnded);
    setBusy(true);
    m_state->setText(S("Reading the scanner's settings ..."));
    m_read.setFuture(QtConcurrent::run([device] {
        ScannerOptions options;
        QString error;
        const bool ok = SaneDevice::readOptions(device, &options, &error);
        return std::make_pair(ok, options);
    }));
}

ScanDialog::~ScanDialog()
{
    stopWorkers();
}

void ScanDialog::stopWorkers()
{
    *m_cancel = true;
    m_read.waitForFinished();
    m_scan.waitForFinished();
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

void ScanDialog::optionsRead()
{
    const auto [ok, options] = m_read.result();
    if (!ok) {
        // The device is gone: the scan itself will say why.
        m_state->setText(S("The scanner's settings cannot be read."));
    } else {
        m_state->clear();
    }
    m_options = options;
    for (int dpi : m_options.resolutions)
        m_resolution->addItem(QString::number(dpi), dpi);
    m_resolution->setCurrentIndex(std::max(0, m_resolution->findData(m_options.resolution)));
    m_mode->addItems(m_options.modes);
    m_mode->setCurrentIndex(std::max(0, m_mode->findText(m_options.mode)));
    if (m_options.maxArea.isValid()) {
        const QRectF max = m_options.maxArea, a = m_options.area;
        const double values[] = { a.left(), a.top(), a.right(), a.bottom() };
        for (int i = 0; i < 4; ++i) {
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
        if (r.isValid() && !r.isEmpty())
            s.area = r;
    }
    return s;
}

void ScanDialog::startScan(bool preview)
{
    if (m_scan.isRunning() || m_read.isRunning())
        return;
    ScanSettings s = settings();
    s.preview = preview;
    if (preview && m_options.resolutions.size() > 0)
        s.resolution = m_options.resolutions.first();
    m_previewing = preview;
    m_cancel = std::make_shared<std::atomic_bool>(false);
    m_progress->setValue(0);
    m_state->setText(preview ? S("Preview ...") : S("Scanning page %1 ...").arg(m_pages + 1));
    QPointer<QProgressBar> bar = m_progress;
    // Only changes of the percentage reach the user interface thread.
    auto last = std::make_shared<int>(-1);
    auto progress = [bar, last](int percent) {
        if (percent == *last)
            return;
        *last = percent;
        QMetaObject::invokeMethod(
            bar,
            [bar, percent] {
                if (bar)
                    bar->setValue(percent);
            },
            Qt::QueuedConnection);
    };
    const QString device = m_device;
    auto cancel = m_cancel;
    m_scan.setFuture(QtConcurrent::run(
        [device, s, cancel, progress] { return SaneDevice::scan(device, s, *cancel, progress); }));
    setBusy(true);
}

void ScanDialog::scanEnded()
{
    const ScanOutcome outcome = m_scan.result();
    setBusy(false);
    m_progress->setValue(0);
    if (outcome.cancelled && result() == QDialog::Rejected && !isVisible())
        return;
    if (outcome.cancelled) {
        m_state->clear();
        if (m_stopAfterPage)
            accept();
        return;
    }
    if (!outcome.ok()) {
        m_state->setText(outcome.error);
        emit scanFailed(outcome.error);
        return;
    }
    if (m_previewing) {
        m_state->clear();
        m_preview->setPixmap(QPixmap::fromImage(outcome.image.scaled(
            m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        return;
    }
    ++m_pages;
    emit pageScanned(outcome.image);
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
    if (!m_scan.isRunning())
        accept();
}

void ScanDialog::reject()
{
    *m_cancel = true;
    QDialog::reject();
}
