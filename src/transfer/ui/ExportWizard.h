#pragma once

#include "transfer/ExportJob.h"
#include "transfer/ui/WizardForm.h"

class Cursor;
class ExportRun;
class LibraryView;
class QLabel;
class QTableWidget;

// What the video and picture export wizards share: the export list (vEXPORT
// or iEXPORT) filled from the ticked items of a library view, the
// destination with "Change", and the run with its log.
class ExportWizard : public WizardForm {
    Q_OBJECT
public:
    // exportList: a cursor on the export table; scratch: a cursor on the
    // main database (KT).
    ExportWizard(TransferHost &host, Cursor &exportList, Cursor &scratch, bool video,
        QWidget *parent = nullptr);

    // Lists the ticked items of the view, unticks them and shows the
    // wizard; with nothing ticked: MSG0038 and false.
    bool fillAndShow(LibraryView &view);
    void SB_ChangeFolderClick();
    QString destination() const;

protected:
    void buildFirstPage(const QString &title, const QString &text, int nameWidth, int destWidth);
    void startExport(const ExportJob::Options &options);
    void cancelRun() override;
    void wizardClosed() override;
    void fillGrid();

    Cursor &m_listCursor;
    Cursor &m_scratch;
    bool m_video;
    QLabel *m_destination = nullptr;
    QTableWidget *m_grid = nullptr;
    ExportRun *m_run;
};
