/*
 * The picture export wizard, built on ExportWizard. The constructor adds a preview under the
 * shared first page, a second page of conversion options and a third page with the log. Clicking a
 * grid row loads the file named in that row's FullName field into the preview. The Convert box
 * enables or disables every option below it, and each Restrict box greys out the other size field.
 * Next leaves page 0 without checks; on page 1 it validates the options, moves to the log page and
 * calls startExport.
 */
#include "transfer/ui/TForm_iExport.h"

#include "database/Cursor.h"
#include "transfer/PictureFiles.h"
#include "transfer/ui/TransferHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TForm_iExport::TForm_iExport(
    TransferHost &host, Cursor &exportList, Cursor &scratch, QWidget *parent)
    : ExportWizard(host, exportList, scratch, false, parent)
{
    setObjectName(QStringLiteral("TForm_iExportForm"));
    buildFirstPage(QStringLiteral("IMAGE EXPORT WIZARD"),
        QStringLiteral("This wizard will guide you step by step to export images to folders "
                       "selected. To start, choose a folder to export to:"),
        188, 173);
    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("iEXPORT"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFixedSize(160, 120);
    // The preview joins the first page only when that page's layout is a QVBoxLayout; otherwise
    // qobject_cast gives null and the label is left out of the page.
    if (auto *first = qobject_cast<QVBoxLayout *>(m_pages->widget(0)->layout()))
        first->addWidget(m_preview, 0, Qt::AlignHCenter);
    connect(
        m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { DBGrid1CellClick(row); });

    QVBoxLayout *p2 = addPage();
    p2->addWidget(title(QStringLiteral("IMAGE EXPORT WIZARD")));
    p2->addWidget(text(QStringLiteral(
        "You can convert your images to other format or resize it.\n\n*NOTE: All embeded text "
        "and data will be lost if you convert an image to JPG format. If you didn't embed any "
        "text or data into the image, you can convert it to any format.")));
    // Sets the object name and hands back the same pointer with its own type, so each member keeps
    // its QCheckBox, QLineEdit or QComboBox type.
    auto make = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    m_convert
        = make(new QCheckBox(QStringLiteral("Convert image(s) when exporting:")), "CB_Convert");
    m_resize = make(new QCheckBox(QStringLiteral("Resize to")), "CB_iResize");
    m_x = make(new QLineEdit(QStringLiteral("640")), "LMEdit_X");
    m_y = make(new QLineEdit(QStringLiteral("480")), "LMEdit_Y");
    for (QLineEdit *e : { m_x, m_y }) {
        e->setMaxLength(6);
        e->setMaximumWidth(70);
    }
    m_width = make(new QCheckBox(QStringLiteral("Restrict Width")), "CB_iWidth");
    m_height = make(new QCheckBox(QStringLiteral("Restrict Height")), "CB_iHeight");
    m_changeType = make(new QCheckBox(QStringLiteral("Convert to")), "CB_iConvert");
    m_type = make(new QComboBox, "LCBox_Type");
    m_type->addItems(PictureFiles::types());
    // No type is selected at first, so readOptions gives an empty type until the user picks one.
    m_type->setCurrentIndex(-1);
    auto *grid = new QGridLayout;
    grid->addWidget(m_convert, 0, 0, 1, 6);
    grid->addWidget(m_resize, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Width")), 1, 1);
    grid->addWidget(m_x, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("X")), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Height")), 1, 4);
    grid->addWidget(m_y, 1, 5);
    grid->addWidget(m_width, 2, 1, 1, 2);
    grid->addWidget(m_height, 2, 4, 1, 2);
    grid->addWidget(m_changeType, 3, 0);
    grid->addWidget(m_type, 3, 1, 1, 3);
    grid->setColumnStretch(6, 1);
    p2->addLayout(grid);
    p2->addStretch();

    QVBoxLayout *p3 = addPage();
    p3->addWidget(title(QStringLiteral("READY TO EXPORT")));
    p3->addWidget(text(QStringLiteral("Depending on the number and the size of pictures, the "
                                      "export process may take some time to finish. ")));
    addLog(p3, QStringLiteral("suiMemo1"), true);
    setPage(0);

    connect(m_convert, &QCheckBox::clicked, this, &TForm_iExport::CB_ConvertClick);
    connect(m_width, &QCheckBox::clicked, this, &TForm_iExport::CB_iWidthClick);
    connect(m_height, &QCheckBox::clicked, this, &TForm_iExport::CB_iHeightClick);
    // Run once so the option widgets start disabled, matching the unticked Convert box.
    CB_ConvertClick();
}

void TForm_iExport::DBGrid1CellClick(int row)
{
    m_preview->clear();
    // A row outside the cursor's records leaves the preview empty.
    if (row < 0 || row >= m_listCursor.recordCount())
        return;
    const QString field = QStringLiteral("FullName");
    // keyAt turns the grid row into a record key, and only the FullName field is fetched.
    const QString file
        = m_listCursor.record(m_listCursor.keyAt(row), { field }).value(field).toString();
    const QImage picture = PictureFiles::load(file, nullptr);
    if (!picture.isNull())
        m_preview->setPixmap(QPixmap::fromImage(
            picture.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
}

void TForm_iExport::CB_ConvertClick()
{
    const bool on = m_convert->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *> {
             m_resize, m_x, m_y, m_width, m_height, m_changeType, m_type })
        w->setEnabled(on);
}

void TForm_iExport::CB_iWidthClick()
{
    // With Restrict Width, readOptions reads only m_x, so the Y field is greyed out.
    m_y->setEnabled(!m_width->isChecked());
}

void TForm_iExport::CB_iHeightClick()
{
    // The mirror of CB_iWidthClick: with Restrict Height only m_y is read, so X is greyed out.
    m_x->setEnabled(!m_height->isChecked());
}

bool TForm_iExport::readOptions(ExportJob::Options *o)
{
    o->convert = m_convert->isChecked();
    o->resize = m_resize->isChecked();
    o->restrictWidth = m_width->isChecked();
    o->restrictHeight = m_height->isChecked();
    o->changeType = m_changeType->isChecked();
    o->type = m_type->currentIndex() >= 0 ? m_type->currentText() : QString();
    // Sizes are read only when both Convert and Resize are ticked; otherwise the flags alone are
    // returned as valid.
    if (!o->convert || !o->resize)
        return true;
    if (o->restrictWidth && !checkWhole(m_x, &o->width))
        return false;
    if (o->restrictHeight && !checkWhole(m_y, &o->height))
        return false;
    // A size of zero or below is refused with MSG0815: with Restrict Width and X set to 0, width
    // is 0 and the method returns false. With Resize ticked but neither Restrict box ticked, no
    // number is read at all.
    if ((o->restrictWidth && o->width <= 0) || (o->restrictHeight && o->height <= 0)) {
        m_host.showError(this, m_host.message(QStringLiteral("MSG0815")));
        return false;
    }
    return true;
}

void TForm_iExport::SB_NextClick()
{
    if (isRunning())
        return;
    if (page() == 0) {
        setPage(1);
        return;
    }
    if (page() != 1)
        return;
    // On page 1 the options must pass readOptions; if they fail, the wizard stays on page 1 and
    // nothing starts.
    ExportJob::Options options;
    if (!readOptions(&options))
        return;
    setPage(2);
    startExport(options);
}
