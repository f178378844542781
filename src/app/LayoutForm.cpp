/*
 * Moves the player panel, the recorder widget and the picture view between the main window's
 * display holder and three DetachedWindows. It also handles the left-column page buttons and the
 * library tabs. Controls are looked up by object name, and a missing one is skipped. Reparenting
 * goes through moveInto, which keeps visibility and lets FillPanel or DetachedWindow stretch the
 * filled children. Mouse moves over the recorder and player buttons decide which engine widget
 * lies on top in the shared panel.
 */
#include "app/LayoutForm.h"

#include "app/DetachedWindow.h"
#include "app/DialogPresenter.h"
#include "app/EngineAccess.h"
#include "app/FillPanel.h"
#include "app/ShellForm.h"
#include "app/TFormMain.h"
#include "core/LayoutMath.h"
#include "database/Catalogue.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTime>

namespace {

#define S QStringLiteral

// This filter replaces an empty video or image filter when that library tab is opened.
const QString kInbox = S("Cat=' INBOX'");

int toInt(const QString &text, bool *ok)
{
    // The text is trimmed so " 640" parses; ok is false for empty or non-numeric text.
    return text.trimmed().toInt(ok);
}

void bringToFront(QWidget *w)
{
    if (!w)
        return;
    w->raise();
    // Only top-level windows can be activated; child panels are just raised.
    if (w->isWindow())
        w->activateWindow();
}

} // namespace

LayoutForm::LayoutForm(TFormMain &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(S("LayoutForm"));
}

QWidget *LayoutForm::w(const char *name) const
{
    return m_main.control(QLatin1String(name));
}

void LayoutForm::connectControls()
{
    // Buttons absent from the window are skipped without error.
    auto click = [this](const char *name, void (LayoutForm::*slot)()) {
        if (auto *b = m_main.control<QAbstractButton>(QLatin1String(name)))
            connect(b, &QAbstractButton::clicked, this, slot);
    };
    click("SB_Video", &LayoutForm::SB_VideoClick);
    click("SB_Image", &LayoutForm::SB_ImageClick);
    click("SB_Schedule", &LayoutForm::SB_ScheduleClick);
    click("RB_DispDefault", &LayoutForm::RB_DispDefaultClick);
    click("RB_DispWindow", &LayoutForm::RB_DispWindowClick);
    click("RB_DualDisplay", &LayoutForm::RB_DualDisplayClick);
    if (auto *lib = m_main.control<QTabWidget>(S("PageControl_Lib")))
        connect(lib, &QTabWidget::currentChanged, this, &LayoutForm::PageControl_LibTabActive);
    connect(&m_main.formP(), &DetachedWindow::resized, this, &LayoutForm::TForm_PResize);
    connect(&m_main.formI(), &DetachedWindow::resized, this, &LayoutForm::TForm_IResize);
    m_main.engines().onDoubleClick([this] { VCX1DblClick(); });
}

void LayoutForm::bindDisplayFocus()
{
    for (const char *n : { "SB_vrConnect", "SB_vrStart", "SB_vrPause", "SB_vrSetting", "SB_vpPlay",
             "SB_vpStop", "SB_vpPause", "SB_vpRepeat", "SB_vpMute" }) {
        if (QWidget *b = w(n)) {
            // Mouse tracking makes the buttons receive MouseMove events without a pressed button.
            b->setMouseTracking(true);
            b->installEventFilter(this);
        }
    }
}

bool LayoutForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const QString name = watched->objectName();
        // The name prefix picks the display: SB_vr buttons belong to the recorder, SB_vp buttons
        // to the player.
        if (name.startsWith(S("SB_vr")))
            Panel_RDispMouseMove();
        else if (name.startsWith(S("SB_vp")))
            Panel_PDispMouseMove();
    }
    // The event is passed on, so the buttons still see their mouse moves.
    return QObject::eventFilter(watched, event);
}

void LayoutForm::setBevels(const QString &active)
{
    for (const QString &name : { S("SB_Video"), S("SB_Image"), S("SB_Schedule") }) {
        QWidget *b = m_main.control(name);
        if (!b)
            continue;
        const bool on = name == active;
        // Each button gets both the bevel property and a border, black only for the active one.
        b->setProperty("bevel", on ? S("black") : S("silver"));
        b->setStyleSheet(on ? S("QPushButton { border: 2px solid black; }")
                            : S("QPushButton { border: 2px solid silver; }"));
    }
}

void LayoutForm::showLibraryPage(int tab)
{
    if (auto *right = m_main.control<QTabWidget>(S("PageControl_Right")))
        right->setCurrentWidget(w("Tab_Libraries"));
    auto *lib = m_main.control<QTabWidget>(S("PageControl_Lib"));
    if (!lib)
        return;
    // Signals are blocked so the tab change does not run PageControl_LibTabActive a second time.
    // The direct call below runs it even when the tab was already current.
    const QSignalBlocker block(lib);
    lib->setCurrentIndex(tab);
    PageControl_LibTabActive();
}

void LayoutForm::SB_VideoClick()
{
    showLibraryPage(1);
    QWidget *vPlay = w("Panel_vPlay");
    // In the default layout the player panel sits in the holder. Otherwise the recorder window is
    // raised when a recorder is connected, and the player window when not.
    if (vPlay && vPlay->parentWidget() == w("Panel_DispHolder"))
        bringToFront(vPlay);
    else if (m_main.engines().recorderConnected())
        bringToFront(&m_main.formR());
    else
        bringToFront(&m_main.formP());
    bringToFront(w("Panel_vControl"));
    setBevels(S("SB_Video"));
}

void LayoutForm::SB_ImageClick()
{
    showLibraryPage(2);
    QWidget *iView = w("Panel_iView");
    if (iView && iView->parentWidget() == w("Panel_DispHolder"))
        bringToFront(iView);
    else
        bringToFront(&m_main.formI());
    bringToFront(w("Panel_iControl"));
    setBevels(S("SB_Image"));
}

void LayoutForm::SB_ScheduleClick()
{
    if (auto *right = m_main.control<QTabWidget>(S("PageControl_Right")))
        right->setCurrentWidget(w("Tab_Schedule"));
    setBevels(S("SB_Schedule"));
    const QTime now = QTime::currentTime();
    const struct {
        const char *name;
        int value;
    } fields[] = { { "L_sHH", now.hour() }, { "L_sMM", now.minute() }, { "L_sSS", now.second() } };
    for (const auto &f : fields)
        if (QWidget *edit = w(f.name))
            edit->setProperty("text", S("%1").arg(f.value, 2, 10, QLatin1Char('0')));
}

void LayoutForm::PageControl_LibTabActive()
{
    auto *lib = m_main.control<QTabWidget>(S("PageControl_Lib"));
    if (!lib)
        return;
    switch (lib->currentIndex()) {
    case 0:
        if (m_main.catalogue().isOpen()) {
            Cursor &fav = m_main.catalogue().KT_FAV();
            // The count is read before refresh(), so the tab shows the count from before
            // refreshing.
            lib->setTabText(0, S("Favorites (") + QString::number(fav.recordCount()) + S(")"));
            fav.refresh();
        }
        break;
    case 1:
        // Only an empty filter is replaced by the inbox one, so a filter the user set is kept.
        if (m_main.videoFilter.trimmed().isEmpty()) {
            m_main.videoFilter = kInbox;
            m_main.shellForm().applyLibraryFilters();
        }
        break;
    case 2:
        if (m_main.imageFilter.trimmed().isEmpty()) {
            m_main.imageFilter = kInbox;
            m_main.shellForm().applyLibraryFilters();
        }
        break;
    default:
        break;
    }
}

void LayoutForm::moveInto(QWidget *child, QWidget *parent, bool fills)
{
    if (!child || !parent)
        return;
    // setParent hides a widget, so its earlier state is saved and restored. isHidden counts only
    // an explicit hide, not a hidden ancestor.
    const bool visible = !child->isHidden();
    child->setParent(parent);
    FillPanel::setFills(child, fills);
    child->setVisible(visible);
}

void LayoutForm::RB_DispDefaultClick()
{
    QWidget *holder = w("Panel_DispHolder");
    QWidget *vPlay = w("Panel_vPlay");
    // The player panel must return first, so that the info panel and the recorder widget can then
    // be placed inside it.
    moveInto(vPlay, holder, true);
    moveInto(w("Panel_Vinfo"), vPlay, true);
    // The recorder widget is not filled, so it keeps a size of its own; UpdateScreenDimension then
    // sets that size and centres it.
    moveInto(m_main.engines().recorderWidget(), vPlay, false);
    UpdateScreenDimension();
    moveInto(w("Panel_iView"), holder, true);
    TForm_IResize();
    m_main.formP().hide();
    m_main.formR().hide();
    m_main.formI().hide();
    // Reparenting kept the info panel's visibility, so it is hidden here explicitly.
    if (QWidget *info = w("Panel_Vinfo"))
        info->hide();
    m_layout = Layout::Default;
}

void LayoutForm::RB_DispWindowClick()
{
    DetachedWindow &r = m_main.formR();
    DetachedWindow &p = m_main.formP();
    DetachedWindow &i = m_main.formI();
    bool okX = false, okY = false;
    auto *x = m_main.control<QComboBox>(S("LCBox_X"));
    auto *y = m_main.control<QComboBox>(S("LCBox_Y"));
    const int cw = x ? toInt(x->currentText(), &okX) : 0;
    const int ch = y ? toInt(y->currentText(), &okY) : 0;
    // Both boxes must hold positive whole numbers. For "abc" and "240", the MSG0242 text is
    // followed by "'abc' x '240'" and no window is changed.
    if (!okX || !okY || cw <= 0 || ch <= 0) {
        m_main.messenger().showText(&m_main,
            m_main.messenger().text(S("MSG0242"))
                + S("'%1' x '%2'")
                      .arg(x ? x->currentText() : QString(), y ? y->currentText() : QString()),
            DialogKind::Error);
        return;
    }
    r.setBorderless(false);
    // The three windows are placed at 50, 70 and 90 pixels from the top-left corner.
    r.setGeometry(50, 50, cw, ch);
    p.setBorderless(false);
    p.setWindowTitle(S("Video Player"));
    QWidget *player = m_main.engines().playerWidget();
    // A player narrower than 320 pixels, or no player widget at all, gets a 320 by 240 window.
    if (player && player->width() >= 320)
        p.setGeometry(70, 70, player->width(), player->height());
    else
        p.setGeometry(70, 70, 320, 240);
    // The info panel stays in the main window's holder in this layout.
    moveInto(w("Panel_Vinfo"), w("Panel_DispHolder"), true);
    if (QWidget *info = w("Panel_Vinfo"))
        info->show();
    r.show();
    bringToFront(&r);
    moveInto(m_main.engines().recorderWidget(), &r, true);
    p.show();
    moveInto(w("Panel_vPlay"), &p, true);
    i.setBorderless(false);
    i.setGeometry(90, 90, 640, 480);
    i.show();
    bringToFront(&i);
    moveInto(w("Panel_iView"), &i, true);
    m_layout = Layout::Windows;
}

void LayoutForm::RB_DualDisplayClick()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // With fewer than two screens, the MSG0033 error is shown and nothing is moved.
    if (screens.size() < 2) {
        m_main.messenger().show(&m_main, S("MSG0033"), DialogKind::Error);
        return;
    }
    // The second monitor is taken to lie right of the first.
    const QRect second(screens.at(0)->geometry().width() + 1, 0, screens.at(1)->geometry().width(),
        screens.at(1)->geometry().height());
    for (DetachedWindow *win : { &m_main.formP(), &m_main.formR(), &m_main.formI() }) {
        // All three windows become frameless and get the same rect.
        win->setBorderless(true);
        win->setGeometry(second);
        win->show();
    }
    moveInto(w("Panel_Vinfo"), w("Panel_DispHolder"), true);
    if (QWidget *info = w("Panel_Vinfo"))
        info->show();
    moveInto(w("Panel_vPlay"), &m_main.formP(), true);
    moveInto(m_main.engines().recorderWidget(), &m_main.formR(), true);
    moveInto(w("Panel_iView"), &m_main.formI(), true);
    m_layout = Layout::Dual;
}

bool LayoutForm::anyDetachedVisible() const
{
    return m_main.formP().isVisible() || m_main.formR().isVisible() || m_main.formI().isVisible();
}

void LayoutForm::VCX1DblClick()
{
    EngineAccess &engines = m_main.engines();
    // State 2 is playing. While playing or capturing, the user must confirm with OK before the
    // layout changes.
    const bool playing = engines.playerState() == 2;
    if (playing || engines.recorderCapturing()) {
        if (!m_main.messenger().confirm(
                &m_main, S("MSG0065"), DialogKind::Confirmation, DialogButtons::OkCancel))
            return;
    }
    // Any visible detached window means a detached layout, so the double-click returns to the
    // default one; otherwise it goes to separate windows.
    if (anyDetachedVisible())
        RB_DispDefaultClick();
    else
        RB_DispWindowClick();
    if (playing) {
        if (auto *play = m_main.control<QAbstractButton>(S("SB_vpPlay")))
            play->click();
    }
    if (engines.recorderConnected()) {
        const QSize size = engines.recorderVideoSize();
        // The recorder is given its current video size again and is then centred in the player
        // panel.
        engines.setRecorderVideoFormat(size.width(), size.height());
        centreRecorder();
    }
}

void LayoutForm::centreRecorder()
{
    QWidget *engine = m_main.engines().recorderWidget();
    QWidget *vPlay = w("Panel_vPlay");
    // This happens only while the recorder sits in the player panel, which is the default layout.
    if (!engine || !vPlay || engine->parentWidget() != vPlay)
        return;
    // Positions are inside the panel, so its own offset does not apply.
    engine->move(LayoutMath::centred(QRect(QPoint(0, 0), vPlay->size()), engine->size()));
}

void LayoutForm::UpdateScreenDimension()
{
    EngineAccess &engines = m_main.engines();
    // Without a connected recorder there is no video size, so the labels and boxes are left alone.
    if (!engines.recorderConnected())
        return;
    const QSize video = engines.recorderVideoSize();
    for (const char *n : { "Label_RWidth", "Label_RHeight" })
        if (auto *l = m_main.control<QLabel>(QLatin1String(n)))
            l->setText(QString::number(n[7] == 'W' ? video.width() : video.height()));
    auto *x = m_main.control<QComboBox>(S("LCBox_X"));
    auto *y = m_main.control<QComboBox>(S("LCBox_Y"));
    if (x)
        x->setCurrentText(QString::number(video.width()));
    if (y)
        y->setCurrentText(QString::number(video.height()));
    auto *scale = m_main.control<QCheckBox>(S("CB_ScalePreview"));
    auto *slider = m_main.control<QSlider>(S("TBar_Preview"));
    // Without the TBar_Preview slider, 320 is used as its value.
    const QSize size = LayoutMath::previewSize(
        scale && scale->isChecked(), slider ? slider->value() : 320, video, video);
    if (QWidget *engine = engines.recorderWidget()) {
        // The recorder is resized only in the default layout; in the detached windows it is
        // stretched to fill.
        if (engine->parentWidget() == w("Panel_vPlay"))
            engine->resize(size);
    }
    centreRecorder();
}

void LayoutForm::Panel_RDispMouseMove()
{
    // Any mouse move over the recorder buttons hides the info panel.
    if (QWidget *info = w("Panel_Vinfo"))
        info->hide();
    EngineAccess &engines = m_main.engines();
    if (!engines.recorderConnected())
        return;
    // When the recorder window is shown, raising it is enough. Otherwise the recorder widget is
    // put over the player widget in the shared panel.
    if (m_main.formR().isVisible()) {
        bringToFront(&m_main.formR());
        return;
    }
    bringToFront(w("Panel_vPlay"));
    if (QWidget *rec = engines.recorderWidget()) {
        rec->show();
        rec->raise();
    }
    if (QWidget *player = engines.playerWidget())
        player->hide();
}

void LayoutForm::Panel_PDispMouseMove()
{
    QWidget *stop = w("SB_vpStop");
    // Nothing happens while the stop button is missing or disabled.
    if (!stop || !stop->isEnabled())
        return;
    QWidget *info = w("Panel_Vinfo");
    // A visible player window is raised together with the info panel. In the main window, the
    // player widget is put over the recorder and the info panel is hidden.
    if (m_main.formP().isVisible()) {
        bringToFront(&m_main.formP());
        if (info)
            info->show();
        return;
    }
    if (info)
        info->hide();
    bringToFront(w("Panel_vPlay"));
    EngineAccess &engines = m_main.engines();
    if (QWidget *player = engines.playerWidget()) {
        player->show();
        player->raise();
    }
    if (QWidget *rec = engines.recorderWidget())
        rec->hide();
}

void LayoutForm::TForm_PResize()
{
    DetachedWindow &p = m_main.formP();
    QWidget *vPlay = w("Panel_vPlay");
    // This acts only while the player panel lives in the player window; resizes in other layouts
    // are ignored.
    if (!vPlay || vPlay->parentWidget() != &p)
        return;
    if (QWidget *player = m_main.engines().playerWidget())
        player->resize(p.size());
    // The engine is told the same size after its widget has been resized.
    m_main.engines().setPlayerSize(p.width(), p.height());
}

void LayoutForm::TForm_IResize()
{
    // The picture view fits itself to its panel; tell it the panel changed.
    if (QWidget *view = w("iView"))
        view->updateGeometry();
}
