/*
 * The video import wizard. Page 0 holds the copy, recompress or record-only choice with codec
 * lists, quality and thumbnail second; page 1 holds the file list kept by ImportList over the
 * import cursor; page 2 holds the log. The CaptureEngine, and the VideoImportRun built on it, are
 * made on demand and dropped in wizardClosed, with the run deleted before the engine. The clock
 * given to setClock is kept and handed to each new run. importFile drives the same pages in code
 * to import one file in Copy mode.
 */
#include "transfer/ui/TForm_vImport.h"

#include "capture/engine/CaptureEngine.h"
#include "database/Cursor.h"
#include "transfer/ImportList.h"
#include "transfer/ui/TransferHost.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <tuple>

namespace {

// Builds a named, narrow text field with a starting value and a length cap; its number is checked
// later by checkWhole or LMEdit_QualityExit.
QLineEdit *numberField(const QString &name, const QString &value, int maxLength)
{
    auto *e = new QLineEdit(value);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setMaximumWidth(60);
    return e;
}

} // namespace

// The engine and the run are not made here; run() makes them when they are first needed.
TForm_vImport::TForm_vImport(
    TransferHost &host, Cursor &importList, Cursor &videoLibrary, QWidget *parent)
    : WizardForm(host, parent)
    , m_listCursor(importList)
    , m_library(videoLibrary)
    , m_list(std::make_unique<ImportList>(importList))
    , m_clock(&QDateTime::currentDateTime)
{
    setObjectName(QStringLiteral("TForm_vImportForm"));
    QVBoxLayout *p1 = addPage();
    p1->addWidget(title(QStringLiteral("VIDEO IMPORT WIZARD")));
    p1->addWidget(text(QStringLiteral(
        "This wizard will guide you step by step to import your own video files into system "
        "video library. All imported videos will be put into 'Inbox'. You can edit the "
        "description and move them to different categories later. ")));
    p1->addWidget(buildOptions());
    p1->addStretch();

    QVBoxLayout *p2 = addPage();
    p2->addWidget(title(QStringLiteral("Files Selected to import")));
    auto *buttons = new QHBoxLayout;
    for (auto [name, caption, handler] :
        { std::tuple { "SB_Add", "Add", &TForm_vImport::SB_AddClick },
            std::tuple { "SB_Remove", "Remove", &TForm_vImport::SB_RemoveClick },
            std::tuple { "SB_Clear", "Clear", &TForm_vImport::SB_ClearClick } }) {
        auto *b = new QPushButton(QLatin1String(caption));
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    p2->addLayout(buttons);
    m_grid = new QTableWidget(0, 4);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Size"),
        QStringLiteral("Date"), QStringLiteral("Time") });
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The name takes what the grid has left after size, date and time, so no
    // column hides past its edge.
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    p2->addWidget(m_grid, 1);

    QVBoxLayout *p3 = addPage();
    p3->addWidget(title(QStringLiteral("READY TO IMPORT")));
    p3->addWidget(text(QStringLiteral("Depending on the number and size of video files, the "
                                      "import process may take some time to finish.\n")));
    addLog(p3, QStringLiteral("Memo1"), false);
    setPage(0);
}

// Members are destroyed only after this body, so the engine in m_engine still exists while the run
// is deleted.
TForm_vImport::~TForm_vImport()
{
    delete m_run; // before the engine it works through
    m_run = nullptr;
}

QWidget *TForm_vImport::buildOptions()
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    m_move = new QRadioButton(QStringLiteral("Copy video files to system video folder"));
    m_move->setObjectName(QStringLiteral("RB_iMove"));
    m_move->setChecked(true);
    m_recompress
        = new QRadioButton(QStringLiteral("Copy and recompress files using codec: (Longer time)"));
    m_recompress->setObjectName(QStringLiteral("RB_iRecompress"));
    m_noMove = new QRadioButton(
        QStringLiteral("Don't copy files. Generate a record of file detail and location only"));
    m_noMove->setObjectName(QStringLiteral("RB_iNoMove"));
    m_videoCodec = new QComboBox;
    m_videoCodec->setObjectName(QStringLiteral("LCBox_VideoCodec"));
    m_audioCodec = new QComboBox;
    m_audioCodec->setObjectName(QStringLiteral("LCBox_AudioCodec"));
    // Quality starts at 80 and takes up to three characters; the thumbnail second starts at 3 and
    // takes up to six.
    m_quality = numberField(QStringLiteral("LMEdit_Quality"), QStringLiteral("80"), 3);
    m_position = numberField(QStringLiteral("LMEdit_Position"), QStringLiteral("3"), 6);
    grid->addWidget(m_move, 0, 0, 1, 4);
    grid->addWidget(m_recompress, 1, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Video:")), 2, 0);
    grid->addWidget(m_videoCodec, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Audio:")), 3, 0);
    grid->addWidget(m_audioCodec, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Quality: (0-100)")), 4, 0);
    grid->addWidget(m_quality, 4, 1);
    grid->addWidget(m_noMove, 5, 0, 1, 4);
    auto *thumb = new QHBoxLayout;
    thumb->addWidget(new QLabel(QStringLiteral("Use")));
    thumb->addWidget(m_position);
    thumb->addWidget(new QLabel(QStringLiteral("th second screen capture as preview  thumbnail ")));
    thumb->addStretch();
    grid->addLayout(thumb, 6, 0, 1, 4);
    grid->setColumnStretch(3, 1);

    connect(m_recompress, &QRadioButton::clicked, this, &TForm_vImport::RB_iRecompressClick);
    connect(m_quality, &QLineEdit::editingFinished, this, &TForm_vImport::LMEdit_QualityExit);
    for (QComboBox *c : { m_videoCodec, m_audioCodec })
        connect(c, QOverload<int>::of(&QComboBox::activated), this, [this] {
            if (!m_recompress->isChecked())
                m_recompress->click();
        });
    // Only a change in the video list reaches this handler, and it pushes both current indices to
    // the engine if one exists.
    connect(m_videoCodec, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        if (m_engine) {
            m_engine->SetVideoCodecIndex(m_videoCodec->currentIndex());
            m_engine->SetAudioCodecIndex(m_audioCodec->currentIndex());
        }
    });
    return box;
}

void TForm_vImport::setClock(std::function<QDateTime()> clock)
{
    // Kept so that a run made later by run() gets the same clock; a run that already exists gets
    // it now.
    m_clock = std::move(clock);
    if (m_run)
        m_run->setClock(m_clock);
}

VideoImportRun &TForm_vImport::run()
{
    // The run is built on the engine, so the engine is made first.
    if (!m_engine)
        m_engine = std::make_unique<CaptureEngine>();
    if (!m_run) {
        m_run = new VideoImportRun(*m_engine, m_library, this);
        m_run->setClock(m_clock);
        // The signals are connected once for each run object; wizardClosed deletes the run, so the
        // next run gets its own connections.
        connect(m_run, &VideoImportRun::fileStarted, this,
            [this](const QString &key, const QString &name) {
                log(m_host.message(key) + name + QStringLiteral("' ... "));
            });
        connect(m_run, &VideoImportRun::fileFinished, this,
            [this](const QString &key, const QString &) {
                log(m_host.message(key));
                // A line of four spaces separates one file's entry from the next.
                log(QStringLiteral("    "));
            });
        connect(m_run, &VideoImportRun::progress, this,
            [this](int done) { m_progress->setValue(done + 1); });
        connect(m_run, &VideoImportRun::stopped, this,
            [this](const QString &key) { m_host.showError(this, m_host.message(key)); });
        connect(m_run, &VideoImportRun::finished, this, [this] {
            m_host.libraryChanged(true);
            finishRun();
        });
    }
    return *m_run;
}

void TForm_vImport::SB_VImportClick()
{
    if (!m_listCursor.isOpen())
        m_listCursor.open();
    if (!m_engine)
        m_engine = std::make_unique<CaptureEngine>();
    run();
    fillGrid();
    setPage(0);
    nextButton()->setEnabled(true);
    clearLog();
    setProgress(1, 0);
    showWizard();
}

void TForm_vImport::importFile(const QString &path)
{
    SB_VImportClick();
    // Copy mode is forced, so page 0 checks only the thumbnail second. The first Next moves to the
    // file page, the path is added, and the second Next starts the import; if the page-0 check
    // fails, both Next calls stay on page 0 and the file is only listed.
    m_move->setChecked(true);
    SB_NextClick();
    addFiles({ path });
    SB_NextClick();
}

void TForm_vImport::RB_iRecompressClick()
{
    if (!m_engine)
        m_engine = std::make_unique<CaptureEngine>();
    for (auto [list, video] :
        { std::pair { m_videoCodec, true }, std::pair { m_audioCodec, false } }) {
        // The blocker keeps currentIndexChanged quiet while a list is cleared and refilled, so the
        // engine gets the indices once, after both lists are final.
        const QSignalBlocker block(list);
        list->clear();
        const int n = video ? m_engine->GetVideoCodecCount() : m_engine->GetAudioCodecCount();
        for (int i = 0; i < n; ++i)
            list->addItem(video ? m_engine->GetVideoCodecName(i) : m_engine->GetAudioCodecName(i));
        // The first codec is chosen, or none when the engine reports no codecs, which leaves index
        // -1.
        list->setCurrentIndex(n > 0 ? 0 : -1);
    }
    m_engine->SetVideoCodecIndex(m_videoCodec->currentIndex());
    m_engine->SetAudioCodecIndex(m_audioCodec->currentIndex());
}

void TForm_vImport::LMEdit_QualityExit()
{
    bool ok = false;
    const int q = m_quality->text().trimmed().toInt(&ok);
    // Only a number outside 1 to 100 is reset, so 150 or 0 becomes 80. Text that is not a number
    // stays, and checkWhole catches it on Next when Recompress is selected.
    if (ok && (q > 100 || q <= 0))
        m_quality->setText(QStringLiteral("80"));
}

void TForm_vImport::SB_AddClick()
{
    const QStringList chosen
        = m_host.chooseFiles(this, QStringLiteral("Select Video Files to Import"),
            QStringLiteral("All Media Files (*.avi *.asf *.mpg *.mpeg *.mp1 *.mp2 *.mp4 *.wmv);;"
                           "AVI files (*.avi);;ASF files (*.asf);;MPG files (*.mpg);;"
                           "MPEG files (*.mpeg);;MPEG1 files (*.mp1);;MPEG2 files (*.mp2);;"
                           "MPEG4 files (*.mp4);;WMV files (*.wmv);;All Files (*)"));
    addFiles(ImportList::dialogOrder(chosen));
}

void TForm_vImport::addFiles(const QStringList &paths)
{
    // Shared by the file dialog and importFile; each path that add did not take gets a warning of
    // MSG0067, the path and MSG0068.
    const QStringList skipped = m_list->add(paths);
    for (const QString &path : skipped)
        m_host.showWarning(this,
            m_host.message(QStringLiteral("MSG0067")) + path
                + m_host.message(QStringLiteral("MSG0068")));
    fillGrid();
}

void TForm_vImport::fillGrid()
{
    const QList<ImportRow> rows = m_list->rows();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const ImportRow &row = rows.at(r);
        const QString cells[] = { row.name, row.size, row.date, row.time };
        for (int c = 0; c < 4; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void TForm_vImport::SB_RemoveClick()
{
    const int row = m_grid->currentRow();
    // The cursor is moved to the selected grid row before removeCurrent; with no selection or a
    // failed move, nothing is removed.
    if (row < 0 || !m_listCursor.moveTo(row))
        return;
    m_list->removeCurrent();
    fillGrid();
}

void TForm_vImport::SB_ClearClick()
{
    m_list->clear();
    fillGrid();
}

void TForm_vImport::SB_NextClick()
{
    if (isRunning())
        return;
    if (page() == 0) {
        int value = 0;
        // value is only a target for the checks, since startImport reads the numbers again;
        // quality is checked only when Recompress is selected.
        if (!checkWhole(m_position, &value))
            return;
        if (m_recompress->isChecked() && !checkWhole(m_quality, &value))
            return;
        setPage(1);
        return;
    }
    if (page() == 1) {
        // An empty list is refused with MSG0066, and the wizard stays on page 1.
        if (m_listCursor.recordCount() == 0) {
            m_host.showError(this, m_host.message(QStringLiteral("MSG0066")));
            return;
        }
        setPage(2);
        startImport();
    }
}

void TForm_vImport::startImport()
{
    VideoImportRun::Options o;
    o.mode = m_recompress->isChecked() ? VideoImportRun::Mode::Recompress
        : m_noMove->isChecked()        ? VideoImportRun::Mode::Record
                                       : VideoImportRun::Mode::Copy;
    // QString::toInt gives 0 for text it cannot read, such as a quality left unchecked because
    // Recompress is off.
    o.positionSeconds = m_position->text().trimmed().toInt();
    o.videoCodec = m_videoCodec->currentIndex();
    o.audioCodec = m_audioCodec->currentIndex();
    o.quality = m_quality->text().trimmed().toInt();
    const QList<ImportRow> rows = m_list->rows();
    setRunning(true);
    // The bar starts at 1 with rows plus one as its range, matching the done + 1 used by the
    // progress handler.
    setProgress(int(rows.size()) + 1, 1);
    run().start(rows, o, m_host.videoFolder());
}

void TForm_vImport::cancelRun()
{
    // The run may not exist yet, because it is made only when first needed.
    if (m_run)
        m_run->cancel();
}

void TForm_vImport::wizardClosed()
{
    // Nothing is torn down while a run is going. Otherwise the list is emptied, the cursor closed
    // and the grid cleared, and the run is deleted before the engine it is built on;
    // SB_VImportClick makes both again.
    if (isRunning())
        return;
    m_list->clear();
    m_listCursor.close();
    fillGrid();
    delete m_run;
    m_run = nullptr;
    m_engine.reset();
}
