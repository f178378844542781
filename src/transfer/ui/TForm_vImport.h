#pragma once

#include "transfer/VideoImportRun.h"
#include "transfer/ui/WizardForm.h"

#include <memory>

class CaptureEngine;
class Cursor;
class ImportList;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

// The video import wizard: options, the file list (vIMPORT), the run with
// its log. It plays, grabs frames and recompresses with an engine instance
// of its own, made when the wizard is shown.
class TForm_vImport : public WizardForm {
    Q_OBJECT
public:
    // importList: a cursor on vIMPORT; videoLibrary: the page cursor of V_Lib.
    TForm_vImport(
        TransferHost &host, Cursor &importList, Cursor &videoLibrary, QWidget *parent = nullptr);
    ~TForm_vImport() override;

    // Shows the wizard on its first page, with a fresh log.
    void SB_VImportClick();
    // Files a video through the wizard with the copy option (the webcast's
    // broadcast copy). runFinished() follows; then press Exit.
    void importFile(const QString &path);

    CaptureEngine *engine() const { return m_engine.get(); }
    void setClock(std::function<QDateTime()> clock);

    void SB_AddClick();
    void SB_RemoveClick();
    void SB_ClearClick();
    void RB_iRecompressClick();
    void LMEdit_QualityExit();

protected:
    void SB_NextClick() override;
    void cancelRun() override;
    void wizardClosed() override;

private:
    QWidget *buildOptions();
    void addFiles(const QStringList &paths);
    void fillGrid();
    void startImport();
    VideoImportRun &run();

    Cursor &m_listCursor;
    Cursor &m_library;
    std::unique_ptr<ImportList> m_list;
    std::unique_ptr<CaptureEngine> m_engine;
    VideoImportRun *m_run = nullptr;
    std::function<QDateTime()> m_clock;
    QRadioButton *m_move;
    QRadioButton *m_recompress;
    QRadioButton *m_noMove;
    QComboBox *m_videoCodec;
    QComboBox *m_audioCodec;
    QLineEdit *m_quality;
    QLineEdit *m_position;
    QTableWidget *m_grid;
};
