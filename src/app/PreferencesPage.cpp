/*
 * Builds the preferences page entirely in code. Helpers in the anonymous namespace supply the
 * lists of choices, small row and column containers, and the contents of the two tabs, and build()
 * puts them into a tab widget with Save, Apply and Close buttons. Every control gets an object
 * name through WidgetFactory, and other code finds controls by that name, so a renamed control is
 * no longer found. Starting values such as the 320 by 240 capture size are set here as initial
 * control contents, and the page keeps no state of its own. build() creates both tabs before its
 * loops adjust lists and forms, so those loops reach every control.
 */
#include "app/PreferencesPage.h"

#include "app/VerticalScrollArea.h"
#include "app/WidgetFactory.h"
#include "app/WrappingRadioButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace WidgetFactory;

namespace {

// Short alias used for every literal below, so each string is built at compile time rather than
// converted at run time.
#define S QStringLiteral

// Capture widths from 80 to 800 in steps of 16, which gives 46 entries. The default 320 is 80 + 16
// * 15, so setCurrentText("320") in captureGroup matches an existing entry.
QStringList widths()
{
    QStringList out;
    for (int w = 80; w <= 800; w += 16)
        out << QString::number(w);
    return out;
}

// 46 capture heights of 60 + 12 * i, except that entry 32 (which would be 444) becomes 448 and
// entry 33 (which would be 456) becomes 452. The default 240 is entry 15, 60 + 12 * 15, and the
// last entry is 60 + 12 * 45 = 600.
QStringList heights()
{
    QStringList out;
    for (int i = 0; i < 46; ++i) {
        int h = 60 + 12 * i;
        if (i == 32)
            h = 448;
        else if (i == 33)
            h = 452;
        out << QString::number(h);
    }
    return out;
}

// Built once on the first call as a function-local static and returned by reference, so every call
// shares one list. The first entry comes first in the combo, and a non-editable combo starts on
// index 0 after addItems.
const QStringList &colorFormats()
{
    static const QStringList list = { S("RGB24 (default)"), S("CLPL"), S("YUYV"), S("IYUV"),
        S("YVU9"), S("Y411"), S("Y41P"), S("YUY2"), S("YVYU"), S("UYVY"), S("Y211"), S("YV12"),
        S("CLJR"), S("IF09"), S("CPLA"), S("MJPG"), S("TVMJ"), S("WAKE"), S("CFCC"), S("IJPG"),
        S("Plum"), S("DVCS"), S("DVSD"), S("MDVF"), S("RGB1"), S("RGB4"), S("RGB8"), S("RGB565"),
        S("RGB555"), S("RGB32") };
    return list;
}

// Sixteen colour names for the overlay text colour, built once and shared in the same way as
// colorFormats.
const QStringList &colours()
{
    static const QStringList list = { S("Black"), S("Maroon"), S("Green"), S("Olive"), S("Navy"),
        S("Purple"), S("Teal"), S("Gray"), S("Silver"), S("Red"), S("Lime"), S("Yellow"), S("Blue"),
        S("Fuchsia"), S("Aqua"), S("White") };
    return list;
}

// Puts the widgets side by side or stacked in a plain container with zero margins, so a nested row
// lines up with the other fields of a form. Each widget is reparented to the container, which is
// why callers can create the pieces with a null parent. The container takes ownership of the
// layout through setLayout.
QWidget *lineUp(QWidget *parent, std::initializer_list<QWidget *> widgets, QBoxLayout *l)
{
    auto *w = new QWidget(parent);
    w->setLayout(l);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget *c : widgets) {
        c->setParent(w);
        l->addWidget(c);
    }
    return w;
}

QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    return lineUp(parent, widgets, new QHBoxLayout);
}

QWidget *column(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    return lineUp(parent, widgets, new QVBoxLayout);
}

// A narrow "..." button.
QPushButton *profileButton(const QString &name, const QString &hint)
{
    // Created without a parent. row() reparents it when the button is placed.
    auto *b = button(nullptr, name, S("..."), hint);
    // Width is the pixel width of "..." plus 24, so the button stays as narrow as its caption
    // instead of taking the standard button width.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(S("...")) + 24);
    return b;
}

// A line edit named by edit, followed by a narrow "..." browse button named by browse, using the
// same width rule as profileButton.
QWidget *folderRow(QWidget *parent, const QString &edit, const QString &browse)
{
    auto *choose = button(nullptr, browse, S("..."));
    choose->setFixedWidth(choose->fontMetrics().horizontalAdvance(S("...")) + 24);
    // Written with WidgetFactory:: because the parameter called edit hides the factory function of
    // the same name inside this function.
    return row(parent, { WidgetFactory::edit(nullptr, edit), choose });
}

// Content of the "System Settings" tab. It is created without a parent, and scrolled() hands it to
// a scroll area that owns it.
QWidget *systemTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(S("Tab_PrefSys"));
    auto *layout = new QVBoxLayout(tab);

    auto *folders = group(tab, S("LMDGroupBox_Folders"), S("DATA FOLDERS"));
    auto *ff = new QFormLayout(folders);
    ff->addRow(S("System Database"), folderRow(folders, S("LMEdit_Db"), S("SB_Config_BrowseDb")));
    ff->addRow(
        S("Video Folder"), folderRow(folders, S("LMEdit_Video"), S("SB_Config_BrowseVideo")));
    ff->addRow(
        S("Image Folder"), folderRow(folders, S("LMEdit_Image"), S("SB_Config_BrowseImage")));
    layout->addWidget(folders);

    auto *display = group(tab, S("LMDGroupBox_Display"), S("DISPLAY"));
    auto *dl = new QVBoxLayout(display);
    auto *def = radio(display, S("RB_DispDefault"), S("System default"));
    // Starting with this option checked means one display mode is always selected, even before any
    // settings are loaded.
    def->setChecked(true);
    dl->addWidget(def);
    dl->addWidget(radio(display, S("RB_DispWindow"), S("Same screen but separate windows")));
    // The longest caption wraps rather than widening the page.
    auto *dual = new WrappingRadioButton(
        S("Output to separate monitors. Multiple monitors and video cards required"), display);
    dual->setObjectName(S("RB_DualDisplay"));
    dl->addWidget(dual);
    layout->addWidget(display);

    auto *scanner = group(tab, S("LMDGroupBox_Twain"), S("SCANNER"));
    auto *sl = new QFormLayout(scanner);
    sl->addRow(S("TWAIN device"), combo(scanner, S("LCBox_TwainDevice")));
    layout->addWidget(scanner);

    // A group title cannot wrap: this one goes inside the group as a label.
    auto *web = group(tab, S("LMDGroupBox_Webcast"), QString());
    auto *wl = new QFormLayout(web);
    auto *webTitle = label(
        web, S("L_WebcastTitle"), S("Use this machine as Windows Media broadcast server. "));
    webTitle->setWordWrap(true);
    wl->addRow(webTitle);
    wl->addRow(S("Broadcast at port"),
        row(web,
            { edit(nullptr, S("E_WBport"), S("7070")),
                check(nullptr, S("CB_wcRemote"), S("Viewers from other computers")) }));
    wl->addRow(S("Max. connections"), edit(web, S("E_WBconnections"), S("2")));
    wl->addRow(S("Viewer password"), edit(web, S("E_wcPassword")));
    wl->addRow(S("WM Profile to use"),
        row(web,
            { combo(nullptr, S("LCBox_wcProfile")),
                profileButton(S("SB_wcProfileLoad"), S("Import a profile")) }));
    auto *wcFile = check(nullptr, S("CB_wcFile"), S("Save to File"));
    wcFile->setToolTip(S("Save a copy of brocasted video locally. You need to specify the file "
                         "name to save."));
    wl->addRow(row(
        web, { wcFile, edit(nullptr, S("E_wcFile")), profileButton(S("SB_wcFile"), QString()) }));
    // Starts empty. Its text is set after the page is built, and word wrap lets a long hint grow
    // in height rather than in width.
    auto *hint = label(web, S("L_WebcastHint"), QString());
    hint->setWordWrap(true);
    wl->addRow(hint);
    layout->addWidget(web);

    auto *net = group(tab, S("LMDGroupBox_internet"), S("INTERNET"));
    auto *nl = new QFormLayout(net);
    nl->addRow(S("SMTP Server"), edit(net, S("LMEdit_SMTPIP")));
    nl->addRow(S("User Name"), edit(net, S("LMEdit_SMTPUser")));
    auto *pass = edit(net, S("LMEdit_SMTPPass"));
    // The mail password is masked while it is typed or shown.
    pass->setEchoMode(QLineEdit::Password);
    nl->addRow(S("Password"), pass);
    // Starts empty, like the webcast hint, and wraps for the same reason.
    auto *note = label(net, S("L_SMTPPassNote"), QString());
    note->setWordWrap(true);
    nl->addRow(note);
    layout->addWidget(net);
    // The stretch keeps the groups packed at the top when the tab is taller than its contents.
    layout->addStretch();
    return tab;
}

QWidget *deviceGroup(QWidget *parent)
{
    auto *g = group(parent, S("LMDGroupBox_Device"), S("DEVICE SETTING"));
    auto *f = new QFormLayout(g);
    f->addRow(S("Video Device"), combo(g, S("LCBox_VideoDevice")));
    f->addRow(S("Video Input"), edit(g, S("LMEdit_Vin"), S("0")));
    f->addRow(S("TV Input"), edit(g, S("LMEdit_TVin"), S("1")));
    f->addRow(S("Audio Device"), combo(g, S("LCBox_AudioDevice")));
    f->addRow(S("Audio Input"), edit(g, S("LMEdit_Ain"), S("0")));
    // The three names must match the edits created just above. The result of findNamed is used
    // without a null check.
    for (const char *n : { "LMEdit_Vin", "LMEdit_TVin", "LMEdit_Ain" })
        findNamed<QLineEdit>(g, QLatin1String(n))->setReadOnly(true);
    return g;
}

QWidget *captureGroup(QWidget *parent)
{
    auto *g = group(parent, S("LMDGroupBox_Capture"), S("CAPTURE SETTING"));
    auto *f = new QFormLayout(g);
    auto *x = combo(nullptr, S("LCBox_X"), true);
    x->addItems(widths());
    // 320 is one of the widths() entries (80 + 16 * 15).
    x->setCurrentText(S("320"));
    auto *y = combo(nullptr, S("LCBox_Y"), true);
    y->addItems(heights());
    // 240 is one of the heights() entries (60 + 12 * 15).
    y->setCurrentText(S("240"));
    f->addRow(S("Capture Size"), row(g, { x, y }));
    f->addRow(S("Frame Rate"), edit(g, S("LMEdit_FrameRate"), S("24")));
    auto *colour = combo(g, S("LCBox_ColorFormat"));
    colour->addItems(colorFormats());
    f->addRow(S("Color Format"), colour);
    auto *vc = combo(g, S("LCBox_VideoCodec"));
    vc->addItem(S("Uncompressed"));
    f->addRow(label(g, S("L_aviV"), S("Video Codec")), vc);
    auto *ac = combo(g, S("LCBox_AudioCodec"));
    ac->addItem(S("Uncompressed"));
    f->addRow(label(g, S("L_aviA"), S("Audio Codec")), ac);
    f->addRow(check(g, S("CB_wmv"), S("Record to Windows Media 9 format (*.wmv)")));
    auto *wm = combo(nullptr, S("LCBox_wmProfile"));
    wm->addItem(S("Default Profile"));
    f->addRow(label(g, S("L_wmv"), S("WM Profile")),
        row(g, { wm, profileButton(S("SB_wmProfileLoad"), S("Import a profile")) }));
    f->addRow(row(g,
        { check(nullptr, S("CB_TimeLimit"), S("Capture Time Limit (minutes)")),
            edit(nullptr, S("LMEdit_TimeLimit"), S("60")) }));
    f->addRow(check(g, S("CB_Audio"), S("Capture Audio")));
    f->addRow(S("Audio Delay (milliseconds)"), edit(g, S("LMEdit_AudioDelay"), S("0")));
    // The preview slider runs from 80 to 640 and starts at 320. The label next to it starts with
    // the same value, 320.
    f->addRow(row(g,
        { check(nullptr, S("CB_ScalePreview"), S("Scale Preview")),
            slider(nullptr, S("TBar_Preview"), 80, 640, 320),
            label(nullptr, S("L_Preview"), S("320")) }));
    f->addRow(check(g, S("CB_TimeStamp"), S("Display Time Stamp")));
    f->addRow(check(g, S("CB_TextOverlay"), S("Text Overlay")));
    f->addRow(S("Overlay Text"), edit(g, S("LMEdit_OverlayTxt"), S("Input overlay text here")));
    f->addRow(S("Position"),
        row(g,
            { label(nullptr, S("L_OTx"), S("X:")), edit(nullptr, S("LMEdit_OTx"), S("8")),
                label(nullptr, S("L_OTy"), S("Y:")), edit(nullptr, S("LMEdit_OTy"), S("4")) }));
    auto *font = combo(nullptr, S("LCBox_Font"));
    // Filled from the font families installed on the machine, so the entries differ from one
    // machine to another.
    font->addItems(QFontDatabase::families());
    auto *size = combo(nullptr, S("LCBox_Size"), true);
    size->addItems({ S("8"), S("9"), S("10"), S("11"), S("12"), S("13"), S("14"), S("15"), S("16"),
        S("17"), S("18"), S("19"), S("20"), S("21"), S("24"), S("28"), S("32"), S("48"), S("52") });
    auto *colourList = combo(nullptr, S("LCBox_Color"));
    colourList->addItems(colours());
    f->addRow(S("Font"), column(g, { font, row(nullptr, { size, colourList }) }));
    f->addRow(check(g, S("CB_MotionDetect"), S("Detect Motion")));
    // The slider runs from 0 to 100 and starts at 33, and the edit next to it starts at the same
    // value.
    f->addRow(S("Motion Detect Sensitivity"),
        row(g,
            { slider(nullptr, S("TBar_Motion"), 0, 100, 33),
                edit(nullptr, S("LMEdit_MotionSens"), S("33")) }));
    auto *capFrame = radio(nullptr, S("RB_CapFrame"), S("Capture Frame"));
    // Checking one action here means the radio group always has a selection.
    capFrame->setChecked(true);
    f->addRow(S("Action:"),
        column(g,
            { capFrame, radio(nullptr, S("RB_RecVideo"), S("Record Video")),
                radio(nullptr, S("RB_DoNo"), S("Do Nothing")) }));
    return g;
}

// Content of the "AV Settings" tab: the device group above the capture group, with a stretch below
// them.
QWidget *avTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(S("Tab_PrefAV"));
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(deviceGroup(tab));
    layout->addWidget(captureGroup(tab));
    layout->addStretch();
    return tab;
}

// The scroll area is named after its content, for example Tab_PrefSys_Scroll. setWidget makes the
// area own the content.
QScrollArea *scrolled(QWidget *content)
{
    auto *area = new VerticalScrollArea;
    area->setObjectName(content->objectName() + S("_Scroll"));
    area->setWidget(content);
    return area;
}

} // namespace

QWidget *PreferencesPage::build(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(S("Tab_Pref"));
    auto *layout = new QVBoxLayout(page);
    auto *tabs = new QTabWidget(page);
    tabs->setObjectName(S("PageControl_Pref"));
    // The tab order matters. "System Settings" is index 0 and "AV Settings" is index 1, and
    // RecorderBinding::showAvSettings selects index 1.
    tabs->addTab(scrolled(systemTab()), S("System Settings"));
    tabs->addTab(scrolled(avTab()), S("AV Settings"));
    // The message table's tab exists but is never shown.
    auto *msg = new QWidget(page);
    msg->setObjectName(S("Tab_Msg"));
    msg->setWindowTitle(S("MSG"));
    msg->hide();
    // Lists size to a few characters rather than to their longest entry
    // (font names), so the pages fit the panel without sideways scrolling.
    for (auto *list : tabs->findChildren<QComboBox *>()) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Each list asks for room for at least four characters.
        list->setMinimumContentsLength(4);
    }
    // In a narrow panel a field goes below its label.
    for (auto *form : tabs->findChildren<QFormLayout *>())
        form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    layout->addWidget(tabs);
    auto *buttons = new QHBoxLayout;
    // The stretch pushes the three buttons to the right-hand edge.
    buttons->addStretch();
    // The names SB_SavePref, SB_ApplyPref and SB_CancelPref share their prefix with the
    // PreferencesForm slots SB_SavePrefClick, SB_ApplyPrefClick and SB_CancelPrefClick.
    buttons->addWidget(button(page, S("SB_SavePref"), S("Save")));
    buttons->addWidget(button(page, S("SB_ApplyPref"), S("Apply")));
    buttons->addWidget(button(page, S("SB_CancelPref"), S("Close")));
    layout->addLayout(buttons);
    return page;
}
