/*
 * Wizard that exports the library's selected files. fillAndShow copies the selected records into
 * the export-list table, one row per file with its name, full path and destination. The grid shows
 * that table, and changing the folder rewrites every row's destination. startExport reads the rows
 * back into ExportRun, whose signals feed the log, the progress bar and finishRun. Closing the
 * wizard empties the list unless a run is under way.
 */
#include "transfer/ui/ExportWizard.h"

#include "database/Cursor.h"
#include "database/Transaction.h"
#include "library/LibraryView.h"
#include "transfer/ExportRun.h"
#include "transfer/ui/TransferHost.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

ExportWizard::ExportWizard(
    TransferHost &host, Cursor &exportList, Cursor &scratch, bool video, QWidget *parent)
    : WizardForm(host, parent)
    , m_listCursor(exportList)
    , m_scratch(scratch)
    , m_video(video)
    , m_run(new ExportRun(this))
{
    connect(m_run, &ExportRun::fileFinished, this,
        [this](const QString &start, const QString &name, const QString &status) {
            // The log line is the start message, the file name, "' ... " and the status message.
            log(m_host.message(start) + name + QStringLiteral("' ... ") + m_host.message(status));
        });
    connect(m_run, &ExportRun::progress, this, [this](int done) { m_progress->setValue(done); });
    connect(m_run, &ExportRun::finished, this, [this] {
        // The log memo is editable only while a run is under way; startExport opens it again.
        m_memo->setReadOnly(true);
        finishRun();
    });
}

void ExportWizard::buildFirstPage(
    const QString &titleText, const QString &intro, int nameWidth, int destWidth)
{
    QVBoxLayout *p1 = addPage();
    p1->addWidget(title(titleText));
    p1->addWidget(text(intro));
    auto *row = new QHBoxLayout;
    auto *change = new QPushButton(QStringLiteral("Change"));
    change->setObjectName(QStringLiteral("SB_ChangeFolder"));
    connect(change, &QPushButton::clicked, this, &ExportWizard::SB_ChangeFolderClick);
    // The destination starts at the home folder and always carries a trailing '/'.
    m_destination = new QLabel(QDir::homePath() + QLatin1Char('/'));
    m_destination->setObjectName(QStringLiteral("Label_Destination"));
    m_destination->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(change);
    row->addWidget(m_destination, 1);
    p1->addLayout(row);
    m_grid = new QTableWidget(0, 2);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels({ QStringLiteral("Name"),
        m_video ? QStringLiteral("Destination") : QStringLiteral("Destination Folder") });
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setColumnWidth(0, nameWidth);
    m_grid->setColumnWidth(1, destWidth);
    // The last column takes what the grid has left, so no column hides past its
    // edge; scrolling by pixel lets that last column end exactly at the edge.
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    p1->addWidget(m_grid, 1);
}

QString ExportWizard::destination() const
{
    return m_destination->text();
}

bool ExportWizard::fillAndShow(LibraryView &view)
{
    // Nothing selected means no list and no wizard, only an error.
    if (view.selectedCount() == 0) {
        m_host.showError(this, m_host.message(QStringLiteral("MSG0038")));
        return false;
    }
    // Reopening and emptying the list drops rows left by an earlier showing.
    m_listCursor.close();
    if (!m_listCursor.open())
        return false;
    m_listCursor.removeAll();
    m_listCursor.refresh();
    m_scratch.close();
    m_scratch.setTableName(view.cursor().tableName());
    // Only records with a true Status within the view's current filter are listed. Sub-categories
    // are matched by prefix when the view shows them.
    m_scratch.setFilter(
        Filter(view.filter()).andEqual(QStringLiteral("Status"), QStringLiteral("true")));
    m_scratch.setPartialMatch(view.showSubCategories());
    if (m_scratch.open()) {
        Transaction batch(m_listCursor.database());
        const QString file = QStringLiteral("File");
        for (int i = 0; i < m_scratch.recordCount(); ++i) {
            const QString path
                = m_scratch.record(m_scratch.keyAt(i), { file }).value(file).toString();
            m_listCursor.append();
            m_listCursor.setValue(QStringLiteral("Name"), QFileInfo(path).fileName());
            m_listCursor.setValue(QStringLiteral("FullName"), path);
            m_listCursor.setValue(QStringLiteral("Destination"), destination());
            // A row that fails to post is cancelled and left out, and the loop goes on with the
            // rest.
            if (!m_listCursor.post())
                m_listCursor.cancel();
        }
        // All rows are added in one commit. If the scratch cursor cannot open, the list stays
        // empty but the wizard still shows.
        batch.commit();
    }
    // The scratch cursor is left closed and unfiltered for its next user.
    m_scratch.close();
    m_scratch.setFilter({});
    m_scratch.setPartialMatch(false);
    view.deselectAll();
    view.refresh();
    fillGrid();
    setPage(0);
    nextButton()->setEnabled(true);
    clearLog();
    setProgress(1, 0);
    showWizard();
    return true;
}

void ExportWizard::fillGrid()
{
    const QStringList fields = { QStringLiteral("Name"), QStringLiteral("Destination") };
    // A closed list shows as an empty grid.
    const int n = m_listCursor.isOpen() ? m_listCursor.recordCount() : 0;
    m_grid->setRowCount(n);
    for (int r = 0; r < n; ++r) {
        const QVariantMap rec = m_listCursor.record(m_listCursor.keyAt(r), fields);
        for (int c = 0; c < 2; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(rec.value(fields[c]).toString()));
    }
}

void ExportWizard::SB_ChangeFolderClick()
{
    const QString chosen
        = m_host.chooseFolder(this, QStringLiteral("Choose a folder to export to"));
    // A cancelled dialog returns an empty string and keeps the old destination.
    if (!chosen.isEmpty())
        m_destination->setText(
            chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/'));
    if (m_listCursor.isOpen()) {
        // Every row gets the current destination, whether or not a new folder was chosen.
        m_listCursor.setAll(QStringLiteral("Destination"), destination());
        m_listCursor.refresh();
    }
    fillGrid();
}

void ExportWizard::startExport(const ExportJob::Options &options)
{
    QList<ExportJob::Row> rows;
    const QStringList fields
        = { QStringLiteral("Name"), QStringLiteral("FullName"), QStringLiteral("Destination") };
    // Rows are handed to the run in the list cursor's order, and the progress range is their
    // count.
    for (int i = 0; i < m_listCursor.recordCount(); ++i)
        rows.append(ExportJob::Row::fromRecord(m_listCursor.record(m_listCursor.keyAt(i), fields)));
    setRunning(true);
    clearLog();
    setProgress(int(rows.size()), 0);
    m_memo->setReadOnly(false);
    m_run->start(rows, options);
}

void ExportWizard::cancelRun()
{
    m_run->cancel();
}

void ExportWizard::wizardClosed()
{
    // During a run the list is kept, since the run's rows came from it.
    if (isRunning())
        return;
    if (m_listCursor.isOpen()) {
        m_listCursor.removeAll();
        m_listCursor.close();
    }
    fillGrid();
    // The host is told which library, video or picture, may have changed.
    m_host.libraryChanged(m_video);
}
