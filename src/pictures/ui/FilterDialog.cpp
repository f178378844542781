/*
 * Builds one tab per FilterPage, with one spin box per parameter. Parameter edits and tab switches
 * restart a 60 ms single-shot timer, which runs the current filter synchronously on a reduced copy
 * of the picture. Apply runs the same filter on the full picture through QtConcurrent. The worker
 * reports through an atomic percentage polled by a timer and watches a shared atomic flag for
 * cancellation. A non-null m_running marks a run in progress and is also the cancel flag; the
 * finished handler clears it, then either emits applied and accepts or rejects.
 */
#include "pictures/ui/FilterDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#define S QStringLiteral

namespace {

const QSize kPreview(280, 210);

QLabel *previewLabel(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFixedSize(kPreview);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(S("background: black"));
    return l;
}

} // namespace

FilterDialog::FilterDialog(const QString &name, const QString &title, QList<FilterPage> pages,
    const QImage &picture, QWidget *parent)
    : QDialog(parent)
    , m_pages(std::move(pages))
    , m_picture(picture)
    , m_tabs(new QTabWidget(this))
    , m_before(previewLabel(this, S("Image_Before")))
    , m_after(previewLabel(this, S("Image_After")))
    , m_progress(new QProgressBar(this))
    , m_previewTimer(new QTimer(this))
{
    setObjectName(name);
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    // The preview works on a copy no larger than its frame.
    m_reduced
        = picture.size().width() > kPreview.width() || picture.size().height() > kPreview.height()
        ? picture.scaled(kPreview, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : picture;
    // Handed to scaleFor so the filter can allow for the reduced copy; for example 2800 x 2100
    // shrinks to 280 x 210, giving 0.1. A zero-width picture gives 1.0 rather than a division by
    // zero.
    m_factor = picture.width() > 0 ? double(m_reduced.width()) / picture.width() : 1.0;
    m_before->setPixmap(QPixmap::fromImage(m_reduced));

    auto *layout = new QVBoxLayout(this);
    auto *previews = new QHBoxLayout;
    previews->addWidget(m_before);
    previews->addWidget(m_after);
    layout->addLayout(previews);
    m_tabs->setObjectName(S("PageControl_Filters"));
    for (const FilterPage &page : std::as_const(m_pages))
        m_tabs->addTab(buildPage(page), page.caption);
    layout->addWidget(m_tabs);
    m_progress->setObjectName(S("ProgressBar_Filter"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    auto *buttons = new QDialogButtonBox(this);
    m_apply = buttons->addButton(S("Apply"), QDialogButtonBox::AcceptRole);
    m_apply->setObjectName(S("SB_Apply"));
    QPushButton *cancel = buttons->addButton(S("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(S("SB_Cancel"));
    connect(m_apply, &QPushButton::clicked, this, &FilterDialog::apply);
    connect(cancel, &QPushButton::clicked, this, &FilterDialog::reject);
    layout->addWidget(buttons);

    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(60);
    connect(m_previewTimer, &QTimer::timeout, this, &FilterDialog::updatePreview);
    connect(m_tabs, &QTabWidget::currentChanged, m_previewTimer, qOverload<>(&QTimer::start));
    // Draws the first preview at once instead of waiting for an edit.
    updatePreview();
}

FilterDialog::~FilterDialog()
{
    // Flags a running Apply to stop. The worker holds its own shared copy of the flag, so the flag
    // outlives the dialog.
    if (m_running)
        m_running->store(true);
}

QWidget *FilterDialog::buildPage(const FilterPage &page)
{
    auto *w = new QWidget;
    w->setObjectName(page.name);
    auto *form = new QFormLayout(w);
    for (const FilterPage::Param &p : page.params) {
        auto *spin = new QSpinBox(w);
        // currentFilter finds each spin box by this name, so parameter names must be unique within
        // a page.
        spin->setObjectName(QLatin1String(p.name));
        spin->setRange(p.minimum, p.maximum);
        spin->setValue(p.value);
        // Each change restarts the timer, so a burst of edits yields a single preview.
        connect(spin, &QSpinBox::valueChanged, m_previewTimer, qOverload<>(&QTimer::start));
        form->addRow(QLatin1String(p.caption), spin);
    }
    if (page.params.isEmpty())
        form->addRow(new QLabel(S("No settings."), w));
    return w;
}

std::unique_ptr<PictureFilter> FilterDialog::currentFilter() const
{
    const int index = m_tabs->currentIndex();
    if (index < 0)
        return nullptr;
    const FilterPage &page = m_pages[index];
    QWidget *w = m_tabs->widget(index);
    QList<int> values;
    // Values are collected in the order of page.params, which is the order make indexes them by.
    for (const FilterPage::Param &p : page.params)
        values << w->findChild<QSpinBox *>(QLatin1String(p.name))->value();
    return page.make(values);
}

void FilterDialog::updatePreview()
{
    std::unique_ptr<PictureFilter> filter = currentFilter();
    if (!filter)
        return;
    filter->scaleFor(m_factor);
    // The preview always runs to completion: the flag is never set and no progress callback is
    // given.
    const std::atomic_bool never { false };
    m_preview = filter->apply(m_reduced, {}, never);
    // The filter's result may differ in size from the reduced copy, so it is fitted to the frame
    // again.
    m_after->setPixmap(QPixmap::fromImage(
        m_preview.scaled(kPreview, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void FilterDialog::apply()
{
    // A second click while a run is in progress is ignored.
    if (m_running)
        return;
    // Converted to shared_ptr so the worker lambda can hold its own copy.
    std::shared_ptr<PictureFilter> filter = currentFilter();
    if (!filter)
        return;
    // false means "not cancelled"; reject and the destructor set it to true.
    m_running = std::make_shared<std::atomic_bool>(false);
    m_apply->setEnabled(false);
    m_tabs->setEnabled(false);
    // The worker only stores its progress; a timer here shows it.
    auto percent = std::make_shared<std::atomic_int>(0);
    auto progress = [percent](int p) { percent->store(p); };
    auto *poll = new QTimer(this);
    connect(
        poll, &QTimer::timeout, this, [this, percent] { m_progress->setValue(percent->load()); });
    poll->start(50);
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, poll] {
        watcher->deleteLater();
        poll->deleteLater();
        // The cancel state is read before the flag is released.
        const bool cancelled = m_running->load();
        m_running.reset();
        const QImage result = watcher->result();
        // A null result is treated like a cancel: the dialog closes without emitting applied.
        if (cancelled || result.isNull()) {
            QDialog::reject();
            return;
        }
        emit applied(result);
        accept();
    });
    watcher->setFuture(
        QtConcurrent::run([filter, picture = m_picture, cancel = m_running, progress] {
            return filter->apply(picture, progress, *cancel);
        }));
}

void FilterDialog::reject()
{
    // While Apply runs, Cancel stops it; the dialog closes when it has.
    if (m_running) {
        m_running->store(true);
        return;
    }
    // Only reached when no Apply is running.
    QDialog::reject();
}
