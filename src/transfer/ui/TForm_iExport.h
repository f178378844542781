#pragma once

#include "transfer/ui/ExportWizard.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The picture export wizard: destination, conversion options, then the copy
// or conversion with its log.
class TForm_iExport : public ExportWizard {
    Q_OBJECT
public:
    TForm_iExport(
        TransferHost &host, Cursor &exportList, Cursor &scratch, QWidget *parent = nullptr);

    void CB_ConvertClick();
    void CB_iWidthClick();
    void CB_iHeightClick();
    void DBGrid1CellClick(int row);

protected:
    void SB_NextClick() override;

private:
    bool readOptions(ExportJob::Options *options);

    QCheckBox *m_convert;
    QCheckBox *m_resize;
    QLineEdit *m_x;
    QLineEdit *m_y;
    QCheckBox *m_width;
    QCheckBox *m_height;
    QCheckBox *m_changeType;
    QComboBox *m_type;
    QLabel *m_preview;
};
