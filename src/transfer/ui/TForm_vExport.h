#pragma once

#include "transfer/ui/ExportWizard.h"

// The video export wizard: the destination page, then the copy with its log.
class TForm_vExport : public ExportWizard {
    Q_OBJECT
public:
    TForm_vExport(
        TransferHost &host, Cursor &exportList, Cursor &scratch, QWidget *parent = nullptr);

protected:
    void SB_NextClick() override;
    void SB_BackClick() override;
};
