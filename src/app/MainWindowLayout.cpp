#include "app/MainWindowLayout.h"

#include "app/FillPanel.h"
#include "app/PreferencesPage.h"
#include "app/WidgetFactory.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace WidgetFactory;

namespace {

#define S QStringLiteral

QFrame *panel(QWidget *parent, const QString &name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

QWidget *tvSetupPanel(QWidget *parent)
{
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
    auto *cl = new QVBoxLayout(controls);
    cl->setContentsMargins(0, 0, 0, 0);
    auto *preset = edit(controls, S("LMEdit_vrPreset"), S("0"));
    preset->setMaxLength(3);
    markUnbuilt(preset);
    cl->addWidget(preset);
    cl->addStretch();
    l->addWidget(controls);
    l->addWidget(tvSetupPanel(rec));
    rec->setFixedWidth(291);
    return rec;
}

QWidget *displayStrips(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *l = new QVBoxLayout(holder);
    l->setContentsMargins(0, 0, 0, 0);
    auto *r = panel(holder, S("Panel_RDisp"));
    auto *rl = new QHBoxLayout(r);
    rl->addWidget(label(r, S("Label_RStart"), S("00:00:00")));
    rl->addWidget(label(r, S("Label_RLength"), S("00:00:00")));
    rl->addWidget(label(r, S("Label_RWidth"), S("320")));
    rl->addWidget(label(r, S("Label_RHeight"), S("240")));
    auto *p = panel(holder, S("Panel_PDisp"));
    auto *pl = new QHBoxLayout(p);
    pl->addWidget(label(p, S("Label_PCurrent"), S("00:00:00")));
    pl->addWidget(label(p, S("Label_PTotal"), S("00:00:00")));
    l->addWidget(r);
    l->addWidget(p);
    l->addStretch();
    return holder;
}

QWidget *controlArea(QWidget *parent)
{
    auto *ctrl = new FillPanel(S("Panel_Ctrl"), parent);
    ctrl->setFixedHeight(241);
    auto *v = panel(ctrl, S("Panel_vControl"));
    auto *vl = new QHBoxLayout(v);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->addWidget(recorderPanel(v));
    vl->addWidget(displayStrips(v));
    auto *i = panel(ctrl, S("Panel_iControl"));
    auto *il = new QVBoxLayout(i);
    il->setContentsMargins(0, 0, 0, 0);
    auto *pic = new QTabWidget(i);
    pic->setObjectName(S("PageControl_Pic"));
    il->addWidget(pic);
    v->setGeometry(0, 18, 560, 223);
    i->setGeometry(0, 18, 560, 223);
    return ctrl;
}

QWidget *displayArea(QWidget *parent)
{
    auto *holder = new FillPanel(S("Panel_DispHolder"), parent, true);
    auto *vPlay = new FillPanel(S("Panel_vPlay"), holder, true);
    FillPanel::setFills(vPlay, true);
    auto *info = panel(vPlay, S("Panel_Vinfo"));
    info->setAutoFillBackground(true);
    new QVBoxLayout(info);
    FillPanel::setFills(info, true);
    info->hide();
    auto *iPanel = new FillPanel(S("Panel_iView"), holder, true);
    FillPanel::setFills(iPanel, true);
    auto *view = new QLabel(iPanel);
    view->setObjectName(S("iView"));
    view->setAlignment(Qt::AlignCenter);
    FillPanel::setFills(view, true);
    return holder;
}

QWidget *sysPanel(QWidget *parent)
{
    auto *col = panel(parent, S("Panel_SysPanel"));
    col->setFixedWidth(80);
    const struct {
        const char *name, *caption, *hint;
    } buttons[] = { { "SB_Video", "VIDEO", "Video Library" },
        { "SB_Image", "IMAGE", "Image Library" }, { "SB_Schedule", "SCHEDULE", "Scheduler" },
        { "SB_Pref", "SETTINGS", "System Settings" }, { "SB_Exit", "EXIT", "" } };
    int top = 8;
    for (const auto &b : buttons) {
        auto *btn
            = button(col, QLatin1String(b.name), QLatin1String(b.caption), QLatin1String(b.hint));
        btn->setGeometry(5, top, 69, 56);
        top += 64;
    }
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
    dl->addWidget(displayArea(display), 1);
    dl->addWidget(controlArea(display));
    display->setMinimumWidth(560);

    body->addWidget(display, 3);
    body->addWidget(sysPanel(central));
    body->addWidget(pageArea(central), 2);
    outer->addLayout(body, 1);
    outer->addWidget(statusStrip(central));
    return central;
}
