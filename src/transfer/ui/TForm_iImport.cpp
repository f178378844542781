/*
 * The picture import wizard. Page 0 holds the copy, convert or record-only options, page 1 the
 * file list kept by ImportList over the import cursor, with a grid and a preview, and page 2 the
 * log. The constructor makes one PictureImportRun on the picture library cursor and wires its
 * signals once. SB_iImportClick opens the cursor and resets the pages before showing the wizard;
 * wizardClosed empties the list and closes the cursor unless a run is going. After every change to
 * the list, fillGrid rebuilds the grid from ImportList::rows.
 */
#include "transfer/ui/TForm_iImport.h"

#include "database/Cursor.h"
#include "transfer/ImportList.h"
#include "transfer/PictureFiles.h"
#include "transfer/ui/TransferHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <tuple>

TForm_iImport::TForm_iImport(
    TransferHost &host, Cursor &importList, Cursor &pictureLibrary, QWidget *parent)
    : WizardForm(host, parent)
    , m_listCursor(importList)
    , m_list(std::make_unique<ImportList>(importList))
    , m_run(new PictureImportRun(pictureLibrary, this))
{
    setObjectName(QStringLiteral("TForm_iImportForm"));
    QVBoxLayout *p1 = addPage();
    p1->addWidget(title(QStringLiteral("IMAGE IMPORT WIZARD")));
    p1->addWidget(text(QStringLiteral(
        "This wizard will guide you step by step to import your own pictures into system image "
        "library. All imported pictures will be put into 'Inbox'. You can edit the description "
        "and move them to different categories later. ")));
    p1->addWidget(buildOptions());
    p1->addStretch();

    QVBoxLayout *p2 = addPage();
    p2->addWidget(title(QStringLiteral("Files Selected to import")));
    auto *buttons = new QHBoxLayout;
    // Each tuple gives a button's object name, caption and member slot, so all three buttons are
    // built and connected in one loop.
    for (auto [name, caption, handler] :
        { std::tuple { "SB_Add", "Add", &TForm_iImport::SB_AddClick },
            std::tuple { "SB_Remove", "Remove", &TForm_iImport::SB_RemoveClick },
            std::tuple { "SB_Clear", "Clear", &TForm_iImport::SB_ClearClick } }) {
        auto *b = new QPushButton(QLatin1String(caption));
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    p2->addLayout(buttons);
    auto *split = new QHBoxLayout;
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
    connect(
        m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { DBGrid1CellClick(row); });
    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("iIMPORT"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFixedSize(200, 150);
    split->addWidget(m_grid, 1);
    split->addWidget(m_preview);
    p2->addLayout(split, 1);

    QVBoxLayout *p3 = addPage();
    p3->addWidget(title(QStringLiteral("READY TO IMPORT")));
    p3->addWidget(text(QStringLiteral("Depending on the number and size of pictures, the import "
                                      "process may take some time to finish. ")));
    addLog(p3, QStringLiteral("Memo1"), false);
    setPage(0);

    connect(m_run, &PictureImportRun::fileFinished, this,
        [this](const QString &start, const QString &name, const QString &status) {
            // start and status are message keys; the logged line is the start message, then the
            // name, "' ... " and the status message.
            log(m_host.message(start) + name + QStringLiteral("' ... ") + m_host.message(status));
        });
    // done is used as the bar value as it stands; SB_NextClick passes the row count to setProgress
    // before the run starts.
    connect(
        m_run, &PictureImportRun::progress, this, [this](int done) { m_progress->setValue(done); });
    connect(m_run, &PictureImportRun::stopped, this,
        [this](const QString &key) { m_host.showError(this, m_host.message(key)); });
    connect(m_run, &PictureImportRun::finished, this, [this] {
        m_host.libraryChanged(false);
        finishRun();
    });
}

// Defined here, where ImportList is a complete type, as std::unique_ptr needs for its deleter; the
// header only declares ImportList.
TForm_iImport::~TForm_iImport() = default;

QWidget *TForm_iImport::buildOptions()
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    m_copy = new QRadioButton(QStringLiteral("Copy pictures to system image folder"));
    m_copy->setObjectName(QStringLiteral("RB_iCopy"));
    // The three radio buttons share the box as parent, so Qt keeps only one of them checked; Copy
    // is the default.
    m_copy->setChecked(true);
    m_convert = new QRadioButton(QStringLiteral("Copy and "));
    m_convert->setObjectName(QStringLiteral("RB_iConvert"));
    m_resize = new QCheckBox(QStringLiteral("resize to"));
    m_resize->setObjectName(QStringLiteral("CB_iResize"));
    // Resize starts ticked with 640 by 480; the sizes are checked only in the Copy and convert
    // mode.
    m_resize->setChecked(true);
    m_x = new QLineEdit(QStringLiteral("640"));
    m_x->setObjectName(QStringLiteral("LMEdit_X"));
    m_y = new QLineEdit(QStringLiteral("480"));
    m_y->setObjectName(QStringLiteral("LMEdit_Y"));
    for (QLineEdit *e : { m_x, m_y }) {
        e->setMaxLength(6);
        e->setMaximumWidth(70);
    }
    m_changeType = new QCheckBox(QStringLiteral("convert to"));
    m_changeType->setObjectName(QStringLiteral("CB_iConvert"));
    m_type = new QComboBox;
    m_type->setObjectName(QStringLiteral("LCBox_Type"));
    m_type->addItems(PictureFiles::types());
    m_record
        = new QRadioButton(QStringLiteral("Generate a record of files' detail and location only"));
    m_record->setObjectName(QStringLiteral("RB_iRecord"));

    grid->addWidget(m_copy, 0, 0, 1, 7);
    grid->addWidget(m_convert, 1, 0);
    grid->addWidget(m_resize, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("X:")), 1, 2);
    grid->addWidget(m_x, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Y:")), 1, 4);
    grid->addWidget(m_y, 1, 5);
    grid->addWidget(m_changeType, 2, 1);
    grid->addWidget(m_type, 2, 2, 1, 4);
    grid->addWidget(m_record, 3, 0, 1, 7);
    grid->setColumnStretch(6, 1);
    return box;
}

void TForm_iImport::SB_iImportClick()
{
    // The cursor may have been closed by wizardClosed, so it is reopened before the list is read.
    if (!m_listCursor.isOpen())
        m_listCursor.open();
    fillGrid();
    setPage(0);
    nextButton()->setEnabled(true);
    clearLog();
    setProgress(1, 0);
    // The type resets to the first format on each opening, so readOptions gets an empty type only
    // if PictureFiles::types is empty.
    m_type->setCurrentIndex(0);
    m_preview->clear();
    showWizard();
}

void TForm_iImport::SB_AddClick()
{
    const QStringList chosen
        = m_host.chooseFiles(this, QStringLiteral("Select Pictures to Import"), {});
    // dialogOrder arranges the chosen paths before they are added. add returns the paths it did
    // not take, and each of them gets a warning made of MSG0067, the path and MSG0068.
    const QStringList skipped = m_list->add(ImportList::dialogOrder(chosen));
    for (const QString &path : skipped)
        m_host.showWarning(this,
            m_host.message(QStringLiteral("MSG0067")) + path
                + m_host.message(QStringLiteral("MSG0068")));
    fillGrid();
}

void TForm_iImport::fillGrid()
{
    const QList<ImportRow> rows = m_list->rows();
    // The grid is rebuilt in full: setRowCount drops or adds rows to match, and setItem replaces
    // any item already in a cell, which the table deletes.
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const ImportRow &row = rows.at(r);
        const QString cells[] = { row.name, row.size, row.date, row.time };
        for (int c = 0; c < 4; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void TForm_iImport::DBGrid1CellClick(int row)
{
    const QList<ImportRow> rows = m_list->rows();
    m_preview->clear();
    // fillGrid builds the grid rows from this same list in the same order, so the row index picks
    // the file directly.
    if (row < 0 || row >= rows.size())
        return;
    const QImage picture = PictureFiles::load(rows.at(row).fullName, nullptr);
    if (!picture.isNull())
        m_preview->setPixmap(QPixmap::fromImage(
            picture.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
}

void TForm_iImport::SB_RemoveClick()
{
    const int row = m_grid->currentRow();
    // With no selected row the index is -1 and nothing happens. removeCurrent acts only after the
    // cursor has been moved to that grid row, and a failed move removes nothing.
    if (row < 0 || !m_listCursor.moveTo(row))
        return;
    m_list->removeCurrent();
    m_preview->clear();
    fillGrid();
}

void TForm_iImport::SB_ClearClick()
{
    m_list->clear();
    m_preview->clear();
    fillGrid();
}

bool TForm_iImport::readOptions(PictureImportJob::Options *o)
{
    o->mode = m_convert->isChecked() ? PictureImportJob::Mode::Convert
        : m_record->isChecked()      ? PictureImportJob::Mode::Record
                                     : PictureImportJob::Mode::Copy;
    o->resize = m_resize->isChecked();
    o->convert = m_changeType->isChecked();
    o->type = m_type->currentIndex() >= 0 ? m_type->currentText() : QString();
    // Sizes matter only for Convert with Resize ticked. Then X and Y must both be whole numbers
    // above zero, so 640 by 0 fails with MSG0815.
    if (o->mode != PictureImportJob::Mode::Convert || !o->resize)
        return true;
    if (!checkWhole(m_x, &o->width) || !checkWhole(m_y, &o->height))
        return false;
    if (o->width > 0 && o->height > 0)
        return true;
    m_host.showError(this, m_host.message(QStringLiteral("MSG0815")));
    return false;
}

void TForm_iImport::SB_NextClick()
{
    if (isRunning())
        return;
    PictureImportJob::Options options;
    if (page() == 0) {
        if (readOptions(&options))
            setPage(1);
        return;
    }
    if (page() != 1)
        return;
    // An empty list is refused with MSG0066, and the wizard stays on page 1.
    if (m_listCursor.recordCount() == 0) {
        m_host.showError(this, m_host.message(QStringLiteral("MSG0066")));
        return;
    }
    // The options are read again to fill the Options passed to the run; if they fail now, the
    // wizard goes back to page 0, where those fields are.
    if (!readOptions(&options)) {
        setPage(0);
        return;
    }
    setPage(2);
    const QList<ImportRow> rows = m_list->rows();
    // Running is set before the start, so Next and wizardClosed see the wizard as busy; the bar is
    // given the number of rows.
    setRunning(true);
    setProgress(int(rows.size()), 0);
    m_run->start(rows, options, m_host.imageFolder());
}

void TForm_iImport::cancelRun()
{
    m_run->cancel();
}

void TForm_iImport::wizardClosed()
{
    // While a run is going, the list and cursor are kept. Otherwise the list is emptied, the
    // cursor closed and the grid cleared, and SB_iImportClick reopens the cursor next time.
    if (isRunning())
        return;
    m_list->clear();
    m_listCursor.close();
    m_preview->clear();
    fillGrid();
}
