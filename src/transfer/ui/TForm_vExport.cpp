/*
 * The video export wizard: ExportWizard's first page with its own title, text and column widths,
 * then a second page that holds only the log. Next acts only on page 0 while nothing runs. It
 * refuses a blank or whitespace-only destination with MSG0073, then starts the export with default
 * options. Back, unless a run is going, returns to page 0 and enables Next again.
 */
#include "transfer/ui/TForm_vExport.h"

#include "transfer/ui/TransferHost.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TForm_vExport::TForm_vExport(
    TransferHost &host, Cursor &exportList, Cursor &scratch, QWidget *parent)
    : ExportWizard(host, exportList, scratch, true, parent)
{
    setObjectName(QStringLiteral("TForm_vExportForm"));
    buildFirstPage(QStringLiteral("VIDEO EXPORT WIZARD"),
        QStringLiteral("This wizard will guide you step by step to export your video files to "
                       "folders selected. To start, choose a folder to export to:"),
        142, 239);
    QVBoxLayout *p2 = addPage();
    p2->addWidget(title(QStringLiteral("VIDEO EXPORT WIZARD")));
    addLog(p2, QStringLiteral("suiMemo1"), true);
    setPage(0);
}

void TForm_vExport::SB_NextClick()
{
    if (isRunning() || page() != 0)
        return;
    if (destination().trimmed().isEmpty()) {
        m_host.showError(this, m_host.message(QStringLiteral("MSG0073")));
        return;
    }
    setPage(1);
    startExport({});
}

void TForm_vExport::SB_BackClick()
{
    if (isRunning())
        return;
    setPage(0);
    nextButton()->setEnabled(true);
}
