// The DVC control group, the time code on the recorder display, the two
// glyph holders and the timers.
#include "capture/dv/ui/DvForm.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

#define S QStringLiteral

// Every button starts disabled; setDvControlsEnabled enables the listed ones when a camcorder
// connects.
QToolButton *toolButton(QWidget *parent, const QString &name, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setEnabled(false);
    return b;
}

// The icon comes from the application style, and the button shows only that icon.
QToolButton *glyphButton(
    QWidget *parent, const QString &name, const QString &hint, QStyle::StandardPixmap glyph)
{
    auto *b = toolButton(parent, name, hint);
    b->setIcon(QApplication::style()->standardIcon(glyph));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return b;
}

// Latching buttons are checkable; Find and Batch use this to stay down while their work runs.
QToolButton *textButton(QWidget *parent, const QString &name, const QString &caption,
    const QString &hint, bool latching = false)
{
    auto *b = toolButton(parent, name, hint);
    b->setText(caption);
    b->setCheckable(latching);
    return b;
}

QLineEdit *timeEdit(QWidget *parent, const QString &name, const QString &hint)
{
    // Starts at "0" and holds at most two characters, so the padding on exit gives two characters,
    // except for an empty edit, which becomes "0".
    auto *e = new QLineEdit(S("0"), parent);
    e->setObjectName(name);
    e->setToolTip(hint);
    e->setMaxLength(2);
    e->setAlignment(Qt::AlignCenter);
    e->setEnabled(false);
    // Wide enough for "00" plus 12 pixels, but never narrower than the edit's own minimum size
    // hint.
    const int width = e->fontMetrics().horizontalAdvance(S("00")) + 12;
    e->setFixedWidth(qMax(width, e->minimumSizeHint().width()));
    return e;
}

// The small picture shown while a search runs and put in the corner of tape
// thumbnails: a cassette.
QPixmap searchPicture()
{
    // 14 by 9 pixels, the size the Image_Search label is fixed to.
    QImage picture(14, 9, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter p(&picture);
    p.setPen(QColor(255, 128, 0));
    // With a one-pixel pen, drawRect(0, 0, 13, 8) covers the outermost pixels of the 14 by 9
    // image.
    p.drawRect(0, 0, 13, 8);
    p.fillRect(3, 3, 2, 2, Qt::white);
    p.fillRect(9, 3, 2, 2, Qt::white);
    p.end();
    return QPixmap::fromImage(picture);
}

void addToLayout(QWidget *parent, QWidget *child)
{
    // Without a parent, the widget is hidden and left unplaced.
    if (!parent) {
        child->hide();
        return;
    }
    if (auto *box = qobject_cast<QBoxLayout *>(parent->layout())) {
        const int last = box->count() - 1;
        // A trailing spacer stays last: the widget goes in before it, so the stretch keeps
        // working.
        if (last >= 0 && box->itemAt(last)->spacerItem())
            box->insertWidget(last, child, 0, Qt::AlignTop);
        else
            box->addWidget(child, 0, Qt::AlignTop);
    } else if (parent->layout()) {
        parent->layout()->addWidget(child);
    } else {
        // Without any layout, the widget is only reparented and keeps its default position.
        child->setParent(parent);
    }
}

} // namespace

void DvForm::buildControls()
{
    // Controls already in the window are kept; the group and the display labels are built only
    // when their named widget is missing.
    if (!control("GroupBox1")) {
        // Three short rows, so the group fits under the recorder's read-outs.
        auto *group = new QGroupBox(S("DVC control"));
        group->setObjectName(S("GroupBox1"));
        // The group is created without a parent; addToLayout gives it one.
        auto *rows = new QVBoxLayout(group);
        rows->setContentsMargins(3, 3, 3, 3);
        rows->setSpacing(2);
        auto *transportRow = new QHBoxLayout;
        auto *editRow = new QHBoxLayout;
        auto *batchRow = new QHBoxLayout;
        for (QHBoxLayout *row : { transportRow, editRow, batchRow }) {
            row->setSpacing(2);
            rows->addLayout(row);
        }
        // Each button's tag property holds the deck mode that transport sends when the button is
        // pressed.
        const struct {
            const char *name, *hint;
            QStyle::StandardPixmap glyph;
            int mode;
        } transport[] = {
            { "SB_VCRfb", "Rewind", QStyle::SP_MediaSeekBackward, 6 },
            { "SB_VCRplay", "Play", QStyle::SP_MediaPlay, 1 },
            { "SB_VCRstop", "Stop", QStyle::SP_MediaStop, 2 },
            { "SB_VCRff", "Fast Forward", QStyle::SP_MediaSeekForward, 5 },
            { "SB_VCRb1", "Frame-step backward", QStyle::SP_MediaSkipBackward, 11 },
            { "SB_VCRf1", "Frame-step forward", QStyle::SP_MediaSkipForward, 10 },
        };
        for (const auto &t : transport) {
            auto *b = glyphButton(group, QLatin1String(t.name), QLatin1String(t.hint), t.glyph);
            b->setProperty("tag", t.mode);
            transportRow->addWidget(b);
        }
        // The record buttons are text buttons, but they carry a tag like the glyph buttons and
        // share the same click handler.
        const struct {
            const char *name, *caption, *hint;
            int mode;
        } record[] = {
            { "SB_VCRrec", "Rec", "Record", 7 },
            { "SB_VCRrec1", "Rec1", "Record single frame", 8 },
            { "SB_VCRrecpause", "RecP", "Record Pause", 9 },
        };
        for (const auto &r : record) {
            auto *b = textButton(
                group, QLatin1String(r.name), QLatin1String(r.caption), QLatin1String(r.hint));
            b->setProperty("tag", r.mode);
            transportRow->addWidget(b);
        }
        // The stretch after the buttons keeps them packed at the start of the row.
        transportRow->addStretch(1);
        editRow->addWidget(timeEdit(group, S("Edit_HH"), S("Hour")));
        editRow->addWidget(timeEdit(group, S("Edit_MM"), S("Minute")));
        editRow->addWidget(timeEdit(group, S("Edit_SS"), S("Second")));
        editRow->addWidget(timeEdit(group, S("Edit_FF"), S("Frame")));
        // Find latches; transport and a disconnect release it.
        editRow->addWidget(
            textButton(group, S("SB_VCRsearch"), S("Find"), S("Search for time code"), true));
        editRow->addWidget(textButton(group, S("SB_VCRmin"), S("In"), S("Mark in")));
        editRow->addWidget(textButton(group, S("SB_VCRmout"), S("Out"), S("Mark out")));
        editRow->addStretch(1);
        batchRow->addWidget(
            textButton(group, S("SB_VCRadd"), S("Add"), S("Add marked section to video library")),
            0, Qt::AlignTop);
        batchRow->addWidget(textButton(group, S("SB_VCRcapture"), S("Cap"),
                                S("Capture and add marked section to video library")),
            0, Qt::AlignTop);
        // The batch queue.
        batchRow->addWidget(textButton(group, S("SB_VCRqueue"), S("Queue"),
                                S("Add marked section to the batch capture queue")),
            0, Qt::AlignTop);
        // Batch latches; SB_VCRbatchClick treats a release as a cancel.
        batchRow->addWidget(textButton(group, S("SB_VCRbatch"), S("Batch"),
                                S("Capture the queued sections one after another (release to "
                                  "cancel)"),
                                true),
            0, Qt::AlignTop);
        auto *queue = new QListWidget(group);
        queue->setObjectName(S("LB_VCRqueue"));
        queue->setToolTip(S("Batch capture queue"));
        // Two text lines tall plus 6 pixels.
        queue->setFixedHeight(queue->fontMetrics().height() * 2 + 6);
        queue->setMinimumWidth(60);
        queue->setEnabled(false);
        batchRow->addWidget(queue, 1);
        // The play button's two glyphs.
        for (const auto &[name, glyph] : { std::pair { "SB_SparePlay", QStyle::SP_MediaPlay },
                 std::pair { "SB_SparePause", QStyle::SP_MediaPause } }) {
            // Hidden spare buttons hold the play and pause icons that showPlayGlyph copies onto
            // SB_VCRplay.
            auto *spare = glyphButton(group, QLatin1String(name), QString(), glyph);
            spare->hide();
        }
        // Under the read-outs; shown while a DV camcorder is connected.
        addToLayout(control("Panel_Strips"), group);
        // Stays hidden until recorderConnectionChanged shows it for a connected camcorder.
        group->hide();
    }

    QWidget *display = control("Panel_RDisp");
    // Only the LED's name is checked; the caption and the search picture are made together with
    // it.
    if (!control("LED_TimeCode")) {
        auto *caption = new QLabel(S("TIMECODE"));
        caption->setObjectName(S("Label_RTimeCode"));
        auto *led = new QLabel(S("00:00:00 00"));
        led->setObjectName(S("LED_TimeCode"));
        auto *search = new QLabel;
        search->setObjectName(S("Image_Search"));
        search->setPixmap(searchPicture());
        search->setFixedSize(14, 9);
        for (QWidget *w : { static_cast<QWidget *>(caption), static_cast<QWidget *>(led),
                 static_cast<QWidget *>(search) })
            addToLayout(display, w);
        // The search picture appears only when a search reports that it is moving.
        search->hide();
    }

    // Polls the time code every 40 ms, 25 times a second.
    m_timeCode = new QTimer(this);
    m_timeCode->setObjectName(S("Timer_TimeCode"));
    m_timeCode->setInterval(40);
    // Runs Timer_VCRPlayTimer every 80 ms once started.
    m_vcrPlay = new QTimer(this);
    m_vcrPlay->setObjectName(S("Timer_VCRPlay"));
    m_vcrPlay->setInterval(80);
    // Single-shot; its timeout calls finishMarkIn once.
    m_markInWait = new QTimer(this);
    m_markInWait->setSingleShot(true);
    m_afterSearch = new QTimer(this);
    m_afterSearch->setSingleShot(true);
}
