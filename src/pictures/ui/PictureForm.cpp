/*
 * Builds the picture page's controls (tool buttons, EXIF and general tabs, description memo) and
 * drives an IView with the picture of a chosen record. Showing a record reads the file header,
 * loads the picture (for large pictures a view-sized reduced copy first, the full picture
 * afterwards on a worker thread), fills both tabs and brings the view forward. m_loadGeneration
 * ties each background load to the picture it was started for, and the Save Changes button's "tag"
 * property records whether the pixels were edited. Saving writes the description and, when
 * modified, the picture file with its thumbnail, sizes and file size into the cursor's current
 * record before posting.
 */
#include "pictures/ui/PictureForm.h"

#include "database/Cursor.h"
#include "database/TextForms.h"
#include "library/ui/ElidingLabel.h"
#include "pictures/ExifDisplay.h"
#include "pictures/PictureLoader.h"
#include "pictures/PictureSaver.h"
#include "pictures/ui/IView.h"
#include "pictures/ui/PictureHost.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <functional>

#define S QStringLiteral

namespace {

// Pictures above this many pixels are shown from a reduced copy first;
// the full picture follows from a worker thread.
constexpr qint64 kReducedFirst = 4'000'000;

// Each row gives the value label's object name, its caption and the record field it shows;
// m_general is keyed by the field, and fillGeneral reads those fields.
const struct {
    const char *label, *caption, *field;
} kGeneralRows[] = { { "DBText_IName", "SOURCE FILE :", "Name" },
    { "DBText_IIx", "WIDTH (PIXEL):", "Ix" }, { "DBText_IIy", "HEIGHT(PIXEL):", "Iy" },
    { "DBText_IDate", "DATE :", "Date" }, { "DBText_ITime", "TIME :", "Time" },
    { "DBText_ICat", "CATEGORY:", "Cat" }, { "DBText_IDRIVE", "SOURCE DRIVE :", "DRIVE" },
    { "DBText_IDISCSN", "VOLUME SN :", "DISCSN" },
    { "DBText_IVOL", "SOURCE VOLUME LABEL :", "VOL" } };

// Releases of keys in the description memo enable saving.
class KeyUpFilter : public QObject {
public:
    KeyUpFilter(QObject *parent, std::function<void()> onKeyUp)
        : QObject(parent)
        , m_onKeyUp(std::move(onKeyUp))
    {
    }
    // Only key releases call back; every event is still passed on, so the memo keeps receiving its
    // keys.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease)
            m_onKeyUp();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onKeyUp;
};

QScrollArea *scrolled(QWidget *parent, QWidget *content, const QString &name)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(name);
    area->setFrameShape(QFrame::NoFrame);
    // The content stretches with the area, and scroll bars appear once the area is smaller than
    // the content.
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

// Value labels elide what does not fit; the tooltip always holds it whole.
void showValue(QLabel *label, const QString &text)
{
    // Setting both together keeps the tooltip matching the text shown.
    label->setText(text);
    label->setToolTip(text);
}

} // namespace

PictureForm::PictureForm(PictureHost &host, Cursor &pictures, IView &view, QWidget &viewPanel,
    QVBoxLayout &controls, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_cursor(pictures)
    , m_view(view)
    , m_viewPanel(viewPanel)
{
    // build runs first, so m_update, the memo and the tabs exist before any view signal reaches
    // the form.
    setObjectName(S("PictureForm"));
    build(controls);
    connect(&m_view, &IView::keyReleased, this, &PictureForm::iViewKeyUp);
    connect(&m_view, &IView::doubleClicked, this, &PictureForm::iViewDblClick);
}

void PictureForm::build(QVBoxLayout &controls)
{
    // A PageControl_Pic tab widget already under the controls' parent is taken out of the layout
    // and moved into the new panel; otherwise one is created. Either way the EXIF and GENERAL tabs
    // are appended after any tabs it already has.
    QWidget *host = controls.parentWidget();
    m_pages = host->findChild<QTabWidget *>(S("PageControl_Pic"));
    m_panel = new QWidget(host);
    m_panel->setObjectName(S("Panel_iTools"));
    auto *row = new QHBoxLayout(m_panel);
    row->setContentsMargins(0, 0, 0, 0);
    if (!m_pages) {
        m_pages = new QTabWidget(m_panel);
        m_pages->setObjectName(S("PageControl_Pic"));
    } else {
        controls.removeWidget(m_pages);
        m_pages->setParent(m_panel);
    }
    row->addWidget(m_pages, 1);
    row->addWidget(buildTools(m_panel));
    controls.addWidget(m_panel);
    m_pages->addTab(buildExifPage(m_pages), S("    EXIF HEADER    "));
    m_pages->addTab(buildGeneralPage(m_pages), S("    GENERAL    "));
}

QToolButton *PictureForm::tool(QWidget *parent, const char *name, const QString &caption,
    const QString &hint, void (PictureForm::*handler)())
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(hint);
    // Speed buttons: clicking them leaves the keyboard focus where it is.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(44);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without a handler the button is left unconnected here; buildTools connects those by object
    // name.
    if (handler)
        connect(b, &QToolButton::clicked, this, handler);
    return b;
}

QWidget *PictureForm::buildTools(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(S("Panel_icTools"));
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    using F = PictureForm;
    const struct {
        const char *name, *caption, *hint;
        void (F::*handler)();
    } buttons[] = {
        { "SB_icEffect", "EFFECT", "Apply special effects to current image", &F::SB_icEffectClick },
        { "SB_icAdjust", "COLOR", "Change the color /brightness/contrast and other settings",
            &F::SB_icAdjustClick },
        { "SB_icSelect", "Rect", "Rectangular selection", nullptr },
        { "SB_icSelectLasso", "Lasso", "Lasso Selection", nullptr },
        { "SB_icSelectMagic", "Magic", "Magic Selection", nullptr },
        { "SB_icZoom", "Zoom", "Zoom in (-)/Zoom out (+)", nullptr },
        { "SB_icHand", "Hand", "Move image", nullptr },
        { "SB_icAutoFit", "Fit", "Auto fit screen (\\)", &F::SB_icAutoFitClick },
        { "SB_icCrop", "Crop", "Crop selection", &F::SB_icCropClick },
        { "SB_icAlpha", "Alpha", "Enable/Disable the alpha channel", &F::SB_icAlphaClick },
        { "SB_iUndo", "Undo", "Undo changes", &F::SB_iUndoClick },
        { "SB_icFlipH", "Mirror H", "Horizontal Mirror", nullptr },
        { "SB_icFlipV", "Mirror V", "Vertical Mirror", nullptr },
        { "SB_icRR90", "R 90", "Rotate right by 90 degree", nullptr },
        { "SB_icRL90", "L 90", "Rotate left by 90 degree", nullptr },
        { "SB_icRFree", "Rotate", "Free rotation according to the degree set by user",
            &F::SB_icRFreeClick },
    };
    // Buttons fill a three-column grid in table order: the 16 buttons take rows 0 to 5, the last
    // (Rotate) at row 5, column 0.
    int i = 0;
    for (const auto &b : buttons) {
        QToolButton *button
            = tool(box, b.name, QLatin1String(b.caption), QLatin1String(b.hint), b.handler);
        grid->addWidget(button, i / 3, i % 3);
        ++i;
    }
    const struct {
        const char *name;
        IView::Tool tool;
    } tools[] = { { "SB_icSelect", IView::Tool::Select },
        { "SB_icSelectLasso", IView::Tool::SelectLasso },
        { "SB_icSelectMagic", IView::Tool::SelectMagic }, { "SB_icZoom", IView::Tool::Zoom },
        { "SB_icHand", IView::Tool::Scroll } };
    // The five mode buttons are checkable and kept exclusive by selectTool; each click sets the
    // view's tool, and the zoom button calls SB_icZoomClick first.
    for (const auto &t : tools) {
        // Found by the names given in buttons above, so the two tables must agree on them.
        auto *button = box->findChild<QToolButton *>(QLatin1String(t.name));
        button->setCheckable(true);
        m_tools << button;
        const IView::Tool mode = t.tool;
        connect(button, &QToolButton::clicked, this, [this, button, mode] {
            if (mode == IView::Tool::Zoom)
                SB_icZoomClick();
            m_view.setTool(mode);
            selectTool(button);
        });
    }
    auto *alpha = box->findChild<QToolButton *>(S("SB_icAlpha"));
    alpha->setCheckable(true);
    // Enabled by DBImage_IClick only when the shown picture has an alpha channel.
    alpha->setEnabled(false);
    connect(box->findChild<QToolButton *>(S("SB_icFlipH")), &QToolButton::clicked, this,
        [this] { SB_icFlipClick(true); });
    connect(box->findChild<QToolButton *>(S("SB_icFlipV")), &QToolButton::clicked, this,
        [this] { SB_icFlipClick(false); });
    // Right 90 passes −90, left 90 passes +90.
    connect(box->findChild<QToolButton *>(S("SB_icRR90")), &QToolButton::clicked, this,
        [this] { SB_icRotateClick(-90); });
    connect(box->findChild<QToolButton *>(S("SB_icRL90")), &QToolButton::clicked, this,
        [this] { SB_icRotateClick(90); });
    box->findChild<QToolButton *>(S("SB_iUndo"))->setText(S("Undo"));

    auto *angle = new QLineEdit(S("-45"), box);
    angle->setObjectName(S("LMEdit_Rotate"));
    angle->setMaxLength(3);
    angle->setMaximumWidth(48);
    // i is 16 after the loop, so the angle field sits beside Rotate at row 5, column 1.
    grid->addWidget(angle, i / 3, i % 3);
    ++i;
    m_update = tool(box, "SB_iiUpdate", S("Save Changes"), S("Save changes to picture"),
        &PictureForm::SB_iiUpdateClick);
    // Disabled and tagged 0 until a key is released in the memo or an edit marks the picture
    // modified; modified() reads the tag.
    m_update->setEnabled(false);
    m_update->setProperty("tag", 0);
    // i is 17 here, so (17 + 2) / 3 puts Save Changes on row 6 across all three columns.
    grid->addWidget(m_update, (i + 2) / 3, 0, 1, 3);
    return box;
}

void PictureForm::selectTool(QToolButton *button)
{
    for (QToolButton *b : std::as_const(m_tools))
        b->setChecked(b == button);
}

QWidget *PictureForm::buildExifPage(QWidget *parent)
{
    auto *content = new QWidget;
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(0);
    // Two captions and values a row, so the page stays short; in the narrow
    // panel both are cut short as needed, their tooltips whole.
    const auto &rows = ExifDisplay::rows();
    // Splits rows into two caption-value pairs of columns: with 25 rows half is 13, rows 0 to 12
    // go to columns 0 and 1, rows 13 to 24 to columns 2 and 3.
    const int half = int((rows.size() + 1) / 2);
    for (int i = 0; i < rows.size(); ++i) {
        const int r = i % half, c = (i / half) * 2;
        auto *caption = new ElidingLabel(content);
        showValue(caption, QLatin1String(rows[i].caption));
        grid->addWidget(caption, r, c);
        auto *value = new ElidingLabel(content);
        value->setObjectName(QLatin1String(rows[i].label));
        showValue(value, S("NA"));
        grid->addWidget(value, r, c + 1);
        // Keyed by the row's label name; ShowPictureExif fills only labels whose name is a key of
        // ExifDisplay::texts, the rest keep what they showed before.
        m_exif.insert(value->objectName(), value);
    }
    // Caption columns get twice the spare width of value columns.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 1);
    return scrolled(parent, content, S("Tab_iExif"));
}

QWidget *PictureForm::buildGeneralPage(QWidget *parent)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(4, 2, 4, 2);
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(0);
    int r = 0;
    for (const auto &g : kGeneralRows) {
        auto *caption = new ElidingLabel(content);
        showValue(caption, QLatin1String(g.caption));
        grid->addWidget(caption, r, 0);
        auto *value = new ElidingLabel(content);
        value->setObjectName(QLatin1String(g.label));
        grid->addWidget(value, r++, 1);
        m_general.insert(QLatin1String(g.field), value);
    }
    grid->setColumnStretch(1, 1);
    // The fields take three parts of the width and the memo two.
    row->addLayout(grid, 3);
    m_memo = new QPlainTextEdit(S("You can add/edit your description here"), content);
    m_memo->setObjectName(S("suiMemo_iiDescp"));
    m_memo->setToolTip(
        S("Click here to edit description. Use UP and DOWN key to scroll up or down."));
    // The filter is a child of the memo, so it is deleted with it.
    m_memo->installEventFilter(new KeyUpFilter(m_memo, [this] { suiMemo_iiDescpKeyUp(); }));
    row->addWidget(m_memo, 2);
    return scrolled(parent, content, S("Tab_iGeneral"));
}

// ---- showing ----------------------------------------------------------------

void PictureForm::releaseView()
{
    // Bumping the generation makes a pending full-picture load drop its result.
    ++m_loadGeneration;
    m_key = -1;
    m_file.clear();
    m_undo.clear();
    setModified(false);
    m_update->setEnabled(false);
}

void PictureForm::DBImage_IClick(qint64 key)
{
    // An empty map means no record has this key.
    const QVariantMap r = m_cursor.record(key, { S("Status"), S("File") });
    if (r.isEmpty())
        return;
    // A record whose Status is true is not shown; only a status message goes to the host.
    if (r.value(S("Status")).toBool()) {
        m_host.showStatus(S("STA019"), true);
        return;
    }
    m_host.showStatus(S("STA017"), false);
    const QString file = r.value(S("File")).toString();
    const PictureLoader::Header header = PictureLoader::readHeader(file);
    if (!header.errorKey.isEmpty()) {
        showFailed(key, header.errorKey);
        return;
    }
    // A 4000×3000 header is 12 million pixels, above kReducedFirst, and in a 1200×800 panel is
    // loaded reduced to the panel size; a 3000×1000 picture (3 million) loads whole.
    const qint64 pixels = qint64(header.size.width()) * header.size.height();
    const QSize viewSize = m_viewPanel.size();
    const bool reduced = pixels > kReducedFirst
        && (header.size.width() > viewSize.width() || header.size.height() > viewSize.height());
    // An empty QSize asks for the full picture.
    const PictureLoader::Result loaded = PictureLoader::load(file, reduced ? viewSize : QSize());
    if (!loaded.ok()) {
        showFailed(key, loaded.errorKey);
        return;
    }
    // State changes only after a successful load, so a failed record leaves the current picture
    // and any pending load alone.
    ++m_loadGeneration;
    m_key = key;
    m_file = file;
    m_undo.clear();
    setModified(false);
    m_update->setEnabled(false);
    // loaded.fullSize makes zoom and selection refer to the full picture even when the pixels are
    // reduced.
    m_view.setImage(loaded.image, true, loaded.fullSize);
    if (m_view.isReducedCopy())
        loadFullPicture(file);
    m_host.bringViewToFront();
    auto *alpha = control<QToolButton>("SB_icAlpha");
    // Either the header or the decoded image can report an alpha channel.
    alpha->setEnabled(header.hasAlpha || loaded.image.hasAlphaChannel());
    ShowPictureExif(file);
    fillGeneral(key);
    emit pictureShown(file);
}

void PictureForm::loadFullPicture(const QString &path)
{
    const int generation = m_loadGeneration;
    auto *watcher = new QFutureWatcher<PictureLoader::Result>(this);
    // The lambda keeps the generation from the start; if another picture was shown or the view
    // released meanwhile, the result is dropped. The watcher is deleted later in every case.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        const PictureLoader::Result r = watcher->result();
        if (generation != m_loadGeneration)
            return;
        if (r.ok())
            m_view.replaceImage(r.image);
        else
            error(r.errorKey, m_file);
    });
    // The path is captured by value for the worker thread, and no size means a full load.
    watcher->setFuture(QtConcurrent::run([path] { return PictureLoader::load(path); }));
}

void PictureForm::ShowPictureExif(const QString &path)
{
    const QHash<QString, QString> texts = ExifDisplay::texts(path);
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (QLabel *label = m_exif.value(it.key()))
            showValue(label, it.value());
    }
}

void PictureForm::fillGeneral(qint64 key)
{
    // All general fields plus Descp come in one record call.
    QStringList fields = m_general.keys();
    fields << S("Descp");
    const QVariantMap r = m_cursor.record(key, fields);
    for (auto it = m_general.begin(); it != m_general.end(); ++it)
        showValue(it.value(), r.value(it.key()).toString());
    m_memo->setPlainText(r.value(S("Descp")).toString());
}

void PictureForm::showFailed(qint64 key, const QString &errorKey)
{
    m_host.focusList();
    const QVariantMap r = m_cursor.record(key, { S("File"), S("DRIVE"), S("VOL"), S("DRIVETYPE") });
    // Only MSG0701 leads on to removal or the drive message below.
    if (errorKey != QLatin1String("MSG0701")) {
        // The file is there but is no picture we can show: say so, and
        // keep both the file and its record.
        error(errorKey, r.value(S("File")).toString());
        return;
    }
    // For a record with DRIVETYPE 3 the record is removed after the user confirms; declining
    // leaves it and the list as they are.
    if (r.value(S("DRIVETYPE")).toInt() == 3) {
        if (m_host.show(m_viewPanel.window(), PictureHost::Kind::Confirmation,
                m_host.message(S("MSG0023")), true)
            != PictureHost::Answer::Yes)
            return;
        const int index = m_cursor.indexOfKey(key);
        // The cursor must stand on the record before remove acts on it; a failure shows the
        // cursor's error text, and the list is refreshed either way.
        if (index >= 0 && m_cursor.moveTo(index) && !m_cursor.remove())
            m_host.show(
                m_viewPanel.window(), PictureHost::Kind::Error, m_cursor.errorText(), false);
        m_host.refreshList();
        return;
    }
    // Otherwise the text names the drive and volume stored in the record, joined from three
    // messages.
    const QString text = m_host.message(S("MSG0051")) + r.value(S("DRIVE")).toString()
        + m_host.message(S("MSG0025")) + r.value(S("VOL")).toString()
        + m_host.message(S("MSG0026"));
    m_host.show(m_viewPanel.window(), PictureHost::Kind::Information, text, false);
}

void PictureForm::error(const QString &key, const QString &detail)
{
    QString text = m_host.message(key);
    // The detail, usually the file path, follows after a blank line.
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n") + detail;
    m_host.show(m_viewPanel.window(), PictureHost::Kind::Error, text, false);
}

// ---- saving -----------------------------------------------------------------

bool PictureForm::modified() const
{
    // Tag 1 means the pixels were edited and must be written when saving.
    return m_update->property("tag").toInt() == 1;
}

void PictureForm::setModified(bool modified)
{
    m_update->setProperty("tag", modified ? 1 : 0);
}

void PictureForm::suiMemo_iiDescpKeyUp()
{
    // Any key release enables saving, even if the text did not change.
    m_update->setEnabled(true);
}

void PictureForm::DBImage_IExit(QWidget *focusNow)
{
    // Leaving the thumbnails for another part of the window drops the
    // unsaved edits. Moving on to the picture, its tools or its description
    // does not: that is where a user goes to finish and save them.
    const auto within = [focusNow](const QWidget *part) {
        return part && (part == focusNow || part->isAncestorOf(focusNow));
    };
    if (within(m_panel) || within(&m_viewPanel))
        return;
    // Only the flag and the button are reset; the view keeps the edited pixels.
    setModified(false);
    m_update->setEnabled(false);
}

void PictureForm::SB_iiUpdateClick()
{
    // The cursor is moved to the shown record before editing; with no record shown (m_key −1)
    // nothing happens.
    const int index = m_cursor.indexOfKey(m_key);
    if (m_key < 0 || index < 0 || !m_cursor.moveTo(index))
        return;
    m_cursor.edit();
    m_cursor.setValue(S("Descp"), m_memo->toPlainText());
    // The description is always written, the picture file only when modified; a failed file write
    // cancels the whole record edit.
    if (modified() && !writePicture(m_cursor.value(S("File")).toString())) {
        // The file and the record stay as they were; the edit can be saved again.
        m_cursor.cancel();
        return;
    }
    // A failed post also cancels, leaving the button enabled for another try.
    if (!m_cursor.post()) {
        m_host.show(m_viewPanel.window(), PictureHost::Kind::Error, m_cursor.errorText(), false);
        m_cursor.cancel();
        return;
    }
    m_update->setEnabled(false);
    m_host.refreshList();
}

bool PictureForm::writePicture(const QString &path)
{
    // Saves the view's current pixels, so edits made there are what is written.
    const QImage picture = m_view.image();
    const PictureSaver::Result saved = PictureSaver::save(picture, path);
    if (!saved.ok()) {
        error(saved.errorKey, path);
        return false;
    }
    setModified(false);
    // The thumbnail is scaled to the host's size ignoring aspect ratio and stored in the record as
    // PNG bytes.
    const QImage thumb
        = picture.scaled(m_host.thumbnailSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    thumb.save(&buffer, "PNG");
    m_cursor.setValue(S("Thumbnail"), png);
    // The record takes the saved picture's dimensions, which edits may have changed.
    m_cursor.setValue(S("Ix"), picture.width());
    m_cursor.setValue(S("Iy"), picture.height());
    // The size text is built from the number of bytes the saver wrote.
    m_cursor.setValue(S("Size"), TextForms::sizeText(saved.bytes));
    return true;
}
