/*
 * Builds the main window's widget tree under one central widget and returns it for the caller to
 * install. An outer vertical layout holds a body row above a fixed-height status strip. The body
 * row holds, in order, the display column, the fixed-width button column and the page tabs. Every
 * container gets an object name, and other code finds the containers by those names, so renaming
 * one breaks those lookups. Many containers are left empty, or hold named grid cells with nothing
 * in them, so that other forms can fill them with plain addWidget calls.
 */
#include "app/MainWindowLayout.h"

#include "app/FillPanel.h"
#include "app/NamedGridLayout.h"
#include "app/PreferencesPage.h"
#include "app/WidgetFactory.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace WidgetFactory;

namespace {

#define S QStringLiteral

// Gives every framed container a styled-panel frame and an object name, since the rest of the
// program finds panels by name rather than by pointer.
QFrame *panel(QWidget *parent, const QString &name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

QWidget *tvSetupPanel(QWidget *parent)
{
    // The TV setup panel starts hidden, with Cable checked so that exactly one of the two radio
    // buttons is set from the start.
    auto *p = panel(parent, S("Panel_TVsetup"));
    auto *l = new QVBoxLayout(p);
    l->addWidget(new QLabel(S("Select Country:"), p));
    auto *country = combo(p, S("CB_TVcountry"));
    country->setToolTip(S("Select country"));
    l->addWidget(country);
    l->addWidget(new QLabel(S("Select TV format:"), p));
    auto *format = combo(p, S("CB_TVformat"));
    format->setToolTip(S("Select TV format"));
    l->addWidget(format);
    auto *cable = radio(p, S("RB_Cable"), S("Cable"));
    cable->setChecked(true);
    l->addWidget(cable);
    l->addWidget(radio(p, S("RB_Ant"), S("Antenna")));
    l->addStretch();
    p->hide();
    return p;
}

QWidget *recorderPanel(QWidget *parent)
{
    auto *rec = panel(parent, S("Panel_REC"));
    auto *l = new QHBoxLayout(rec);
    l->setContentsMargins(2, 2, 2, 2);
    auto *controls = new QWidget(rec);
    controls->setObjectName(S("Panel_RecControls"));
    // The recorder's buttons join the preset edit in one column.
    auto *cl = new NamedGridLayout(controls, { { S("LMEdit_vrPreset"), QRect(0, 0, 1, 1) } }, 1);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(2);
    // The preset edit starts at "0" and takes at most three characters.
    auto *preset = edit(controls, S("LMEdit_vrPreset"), S("0"));
    preset->setMaxLength(3);
    // Placed by name into the single-column grid at (0,0); every unnamed control added later
    // stacks below it, one per row.
    markUnbuilt(preset);
    cl->addWidget(preset);
    l->addWidget(controls, 0, Qt::AlignTop);
    l->addWidget(tvSetupPanel(rec));
    return rec;
}

// The black read-out strips take a fixed-width digit font, so each LED
// read-out is as wide as its text.
void ledFont(QWidget *strip)
{
    // Black, with the idle display colour until a form lights it up.
    strip->setAutoFillBackground(true);
    QPalette dark = strip->palette();
    dark.setColor(QPalette::Window, Qt::black);
    // Black background with a dim text colour; the read-outs stay in that idle look until a form
    // changes the palette.
    dark.setColor(QPalette::WindowText, QColor(91, 46, 0));
    strip->setPalette(dark);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Takes the fixed-width system family but the application's point size, so the digits line up
    // without looking larger or smaller than the rest of the window.
    font.setPointSizeF(QApplication::font().pointSizeF());
    font.setBold(true);
    strip->setFont(font);
}

QWidget *recorderStrip(QWidget *parent)
{
    auto *r = panel(parent, S("Panel_RDisp"));
    // Start; length, width x height; channel and indicators; the DV time
    // code; the captured frame below.
    const NamedGridLayout::Cells cells {
        { S("Label_RStart"), QRect(0, 0, 1, 1) },
        { S("LED_RStartTime"), QRect(1, 0, 3, 1) },
        { S("LED_RLength"), QRect(0, 1, 1, 1) },
        { S("Label_RLength"), QRect(0, 1, 1, 1) },
        { S("Label_RWidth"), QRect(1, 1, 1, 1) },
        { S("Label21"), QRect(2, 1, 1, 1) },
        { S("Label_RHeight"), QRect(3, 1, 1, 1) },
        { S("Label_Rch"), QRect(0, 2, 1, 1) },
        { S("Label_RSchedule"), QRect(1, 2, 2, 1) },
        { S("Label_RIntrusion"), QRect(0, 3, 1, 1) },
        { S("L_Webcast"), QRect(1, 3, 2, 1) },
        { S("Label_RTimeCode"), QRect(0, 4, 1, 1) },
        { S("LED_TimeCode"), QRect(1, 4, 3, 1) },
        { S("Image_Search"), QRect(4, 4, 1, 1) },
        { S("ImageEnView_RCap"), QRect(0, 5, 2, 1) },
    };
    // With four columns and the lowest named cell ending at row 6 (row 5 plus a span of 1), any
    // widget added here without a table name goes to row 6 onward, four per row.
    auto *rl = new NamedGridLayout(r, cells, 4);
    rl->setContentsMargins(4, 2, 4, 2);
    rl->setHorizontalSpacing(6);
    rl->setVerticalSpacing(0);
    // Spare width goes right of the read-outs, not into the height's box.
    rl->setColumnStretch(4, 1);
    ledFont(r);
    // Each label lands in its table cell by name: Label_RStart at column 0, row 0, and
    // Label_RWidth at column 1, row 1, for example. The LED and image cells named in the table are
    // left empty here.
    rl->addWidget(label(r, S("Label_RStart"), S("00:00:00")));
    rl->addWidget(label(r, S("Label_RLength"), S("00:00:00")));
    rl->addWidget(label(r, S("Label_RWidth"), S("320")));
    rl->addWidget(label(r, S("Label_RHeight"), S("240")));
    return r;
}

QWidget *playerStrip(QWidget *parent)
{
    auto *p = panel(parent, S("Panel_PDisp"));
    auto *pl = new QVBoxLayout(p);
    pl->setContentsMargins(4, 2, 4, 2);
    pl->setSpacing(2);
    ledFont(p);
    auto *times = new QHBoxLayout;
    times->addWidget(label(p, S("Label_PCurrent"), S("00:00:00")));
    times->addWidget(label(p, S("Label_PTotal"), S("00:00:00")));
    // The stretch keeps both time read-outs packed at the left.
    times->addStretch(1);
    pl->addLayout(times);
    return p;
}

QWidget *displayStrips(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    holder->setObjectName(S("Panel_Strips"));
    auto *l = new QVBoxLayout(holder);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(recorderStrip(holder));
    l->addWidget(playerStrip(holder));
    // The trailing stretch keeps both strips at the top when the control area is taller than they
    // need.
    l->addStretch();
    return holder;
}

QWidget *controlArea(QWidget *parent)
{
    auto *ctrl = panel(parent, S("Panel_Ctrl"));
    ctrl->setFrameShape(QFrame::NoFrame);
    // The video and picture control panels share one place; the active page
    // raises its own.
    auto *stack = new QStackedLayout(ctrl);
    // StackAll keeps both control panels visible and laid out at once; only their stacking order
    // changes, so raising one puts it on top.
    stack->setStackingMode(QStackedLayout::StackAll);
    auto *v = panel(ctrl, S("Panel_vControl"));
    // Recorder buttons at the left; the read-outs and, below them, the
    // player's controls at the right.
    auto *vl = new NamedGridLayout(v,
        { { S("Panel_REC"), QRect(0, 0, 1, 2) }, { S("Panel_Strips"), QRect(1, 0, 1, 1) },
            { S("Panel_PLA"), QRect(1, 1, 1, 1) } },
        2);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(2);
    vl->setColumnStretch(1, 1);
    vl->addWidget(recorderPanel(v));
    vl->addWidget(displayStrips(v));
    auto *i = panel(ctrl, S("Panel_iControl"));
    auto *il = new QVBoxLayout(i);
    il->setContentsMargins(0, 0, 0, 0);
    auto *pic = new QTabWidget(i);
    pic->setObjectName(S("PageControl_Pic"));
    il->addWidget(pic);
    for (QWidget *shared : { static_cast<QWidget *>(v), static_cast<QWidget *>(i) }) {
        stack->addWidget(shared);
        shared->setProperty("fw_fills", true);
    }
    return ctrl;
}

QWidget *displayArea(QWidget *parent)
{
    auto *holder = new FillPanel(S("Panel_DispHolder"), parent, true);
    auto *vPlay = new FillPanel(S("Panel_vPlay"), holder, true);
    FillPanel::setFills(vPlay, true);
    auto *info = panel(vPlay, S("Panel_Vinfo"));
    info->setAutoFillBackground(true);
    // Light captions on the display area's black.
    QPalette shown = info->palette();
    shown.setColor(QPalette::Window, Qt::black);
    shown.setColor(QPalette::WindowText, QColor(220, 220, 220));
    info->setPalette(shown);
    new QVBoxLayout(info);
    FillPanel::setFills(info, true);
    // The info panel starts hidden.
    info->hide();
    auto *iPanel = new FillPanel(S("Panel_iView"), holder, true);
    FillPanel::setFills(iPanel, true);
    // The picture view is a centred QLabel named iView.
    auto *view = new QLabel(iPanel);
    view->setObjectName(S("iView"));
    view->setAlignment(Qt::AlignCenter);
    FillPanel::setFills(view, true);
    return holder;
}

QWidget *sysPanel(QWidget *parent)
{
    auto *col = panel(parent, S("Panel_SysPanel"));
    const struct {
        const char *name, *caption, *hint;
    } buttons[] = { { "SB_Video", "VIDEO", "Video Library" },
        { "SB_Image", "IMAGE", "Image Library" }, { "SB_Schedule", "SCHEDULE", "Scheduler" },
        { "SB_Pref", "SETTINGS", "System Settings" }, { "SB_Exit", "EXIT", "" } };
    // Buttons are placed by absolute geometry, 56 pixels tall every 64 pixels, starting at y=8, so
    // the five tops are at 8, 72, 136, 200 and 264.
    int top = 8;
    // Starting at the fixed button width of 69 keeps the column at least 80 wide; a caption whose
    // size hint is 75 makes it 86.
    int widest = 69;
    for (const auto &b : buttons) {
        auto *btn
            = button(col, QLatin1String(b.name), QLatin1String(b.caption), QLatin1String(b.hint));
        widest = qMax(widest, btn->sizeHint().width());
        btn->setGeometry(5, top, 69, 56);
        top += 64;
    }
    // As wide as the widest caption needs; the resize rule centres the
    // buttons in it, 11 pixels narrower than the column.
    col->setFixedWidth(widest + 11);
    return col;
}

QWidget *libraryTab(QWidget *parent, const QString &name)
{
    auto *tab = new QWidget(parent);
    tab->setObjectName(name);
    // The library page itself (panels, grid, tool bar) is set in later.
    auto *l = new QVBoxLayout(tab);
    l->setContentsMargins(0, 0, 0, 0);
    return tab;
}

QWidget *pageArea(QWidget *parent)
{
    auto *right = new QTabWidget(parent);
    right->setObjectName(S("PageControl_Right"));
    // The tab bar is hidden, so these pages (Libraries 0, Preferences 1, Schedule 2) are switched
    // only from code.
    right->tabBar()->hide();

    auto *libraries = new QWidget;
    libraries->setObjectName(S("Tab_Libraries"));
    auto *ll = new QVBoxLayout(libraries);
    ll->setContentsMargins(0, 0, 0, 0);
    auto *lib = new QTabWidget(libraries);
    lib->setObjectName(S("PageControl_Lib"));
    auto *fav = new QWidget;
    fav->setObjectName(S("Tab_Fav"));
    new QVBoxLayout(fav);
    // The tab order Favorites, video, image is what PictureToolsInstall relies on when it reads
    // indexes 1 and 2 as the video and image pages.
    lib->addTab(fav, S("Favorites"));
    lib->addTab(libraryTab(lib, S("Tab_Video")), S("VIDEO LIBRARY"));
    lib->addTab(libraryTab(lib, S("Tab_Image")), S("IMAGE LIBRARY"));
    ll->addWidget(lib);

    right->addTab(libraries, S("Libraries"));
    right->addTab(PreferencesPage::build(right), S("Preferences"));
    auto *schedule = new QWidget;
    schedule->setObjectName(S("Tab_Schedule"));
    new QVBoxLayout(schedule);
    right->addTab(schedule, S("Schedule"));
    return right;
}

QWidget *statusStrip(QWidget *parent)
{
    auto *strip = panel(parent, S("Panel_Status"));
    strip->setFixedHeight(21);
    auto *l = new QHBoxLayout(strip);
    l->setContentsMargins(4, 0, 4, 0);
    // A stretch of 1 lets the status text take the strip's whole width.
    l->addWidget(label(strip, S("L_Status"), S("Ready")), 1);
    return strip;
}

} // namespace

QWidget *MainWindowLayout::build(QWidget *window)
{
    auto *central = new QWidget(window);
    central->setObjectName(S("Panel_Main"));
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *body = new QHBoxLayout;
    body->setSpacing(2);

    auto *display = new QWidget(central);
    display->setObjectName(S("Panel_Display"));
    auto *dl = new QVBoxLayout(display);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->setSpacing(0);
    // The display area takes all spare height; the control area below it keeps its natural height.
    dl->addWidget(displayArea(display), 1);
    dl->addWidget(controlArea(display));

    // The display column and the page area share the spare width 3:2, while the button column
    // keeps its fixed width between them.
    body->addWidget(display, 3);
    body->addWidget(sysPanel(central));
    body->addWidget(pageArea(central), 2);
    outer->addLayout(body, 1);
    outer->addWidget(statusStrip(central));
    return central;
}
