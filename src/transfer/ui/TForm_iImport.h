/*
 * Declares the picture import wizard: the page handlers, the options builder and validator, and
 * its state. That state is the import list cursor, held by reference, an owned ImportList over
 * that cursor, the run object, the option widgets, the grid and the preview.
 */
#pragma once

#include "transfer/PictureImportRun.h"
#include "transfer/ui/WizardForm.h"

#include <memory>

class Cursor;
class ImportList;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

// The picture import wizard: options, the file list (iIMPORT) with a
// preview, the run with its log.
class TForm_iImport : public WizardForm {
    Q_OBJECT
public:
    TForm_iImport(
        TransferHost &host, Cursor &importList, Cursor &pictureLibrary, QWidget *parent = nullptr);
    ~TForm_iImport() override;

    void SB_iImportClick();
    // Forwards to the run at once, since the constructor makes m_run.
    void setClock(std::function<QDateTime()> clock) { m_run->setClock(std::move(clock)); }

    void SB_AddClick();
    void SB_RemoveClick();
    void SB_ClearClick();
    void DBGrid1CellClick(int row);

protected:
    void SB_NextClick() override;
    void cancelRun() override;
    void wizardClosed() override;

private:
    QWidget *buildOptions();
    void fillGrid();
    bool readOptions(PictureImportJob::Options *options);

    Cursor &m_listCursor;
    std::unique_ptr<ImportList> m_list;
    PictureImportRun *m_run;
    QRadioButton *m_copy;
    QRadioButton *m_convert;
    QRadioButton *m_record;
    QCheckBox *m_resize;
    QCheckBox *m_changeType;
    QLineEdit *m_x;
    QLineEdit *m_y;
    QComboBox *m_type;
    QTableWidget *m_grid;
    QLabel *m_preview;
};
