/*
 * Finds layout faults in a shown window and reports each one as a line that names the widget by
 * pathOf. problems() first processes pending events, then checks every visible widget of the
 * window that is not part of another control. Buttons, labels and line edits must reach their
 * minimum size, fit their text and lie inside their parents, scroll areas must not need horizontal
 * scrolling, and the controls or layout-managed children of one parent must not overlap. walkPages
 * makes each page of every tab widget and stacked widget current in turn, so a caller can run
 * checks on it, and then restores the pages that were current. The fw_elided property, given
 * together with a tooltip, exempts a widget from the size and text checks, and fw_fills exempts it
 * from the overlap check.
 */
#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

namespace {

// Widgets that belong to another control (a combo box's edit, a spin box's
// buttons, a tab bar's scroll arrows) are that control's business.
bool isInternal(const QWidget *w, const QWidget *window)
{
    // Walks from w up to the window. w is internal as soon as it or an ancestor has a qt_ name,
    // which Qt gives its own child widgets, or sits directly in a combo box, spin box, tab bar,
    // menu bar, calendar or scroll bar. Stacked widgets are exempt from the name rule so that
    // pages inside a tab widget's stack are still checked.
    for (const QWidget *p = w; p && p != window; p = p->parentWidget()) {
        if (p->objectName().startsWith(QLatin1String("qt_"))
            && !qobject_cast<const QStackedWidget *>(p))
            return true;
        const QWidget *owner = p->parentWidget();
        // A widget without a parent ends the walk.
        if (!owner)
            break;
        if (qobject_cast<const QComboBox *>(owner) || qobject_cast<const QAbstractSpinBox *>(owner)
            || qobject_cast<const QTabBar *>(owner) || qobject_cast<const QMenuBar *>(owner)
            || qobject_cast<const QCalendarWidget *>(owner)
            || qobject_cast<const QScrollBar *>(owner))
            return true;
        // Editors and index widgets inside item views.
        if (auto *view = qobject_cast<const QAbstractItemView *>(owner->parentWidget());
            view && view->viewport() == owner)
            return true;
    }
    return false;
}

// These controls get the size, text and containment checks; isControl adds kinds that are only
// checked for overlaps.
bool isCheckedControl(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w)
        || qobject_cast<const QLineEdit *>(w);
}

bool isControl(const QWidget *w)
{
    return isCheckedControl(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QAbstractScrollArea *>(w);
}

bool elidedOnPurpose(const QWidget *w)
{
    // Both must hold: the fw_elided property and a non-empty tooltip.
    return w->property("fw_elided").toBool() && !w->toolTip().isEmpty();
}

QString shownText(const QAbstractButton *b)
{
    // An icon-only tool button that has an icon shows no caption, so there is no text to check.
    if (auto *tool = qobject_cast<const QToolButton *>(b)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return {};
    }
    QString t = b->text();
    // Mnemonics are removed as they are drawn: a doubled && stays one &, and single & marks
    // vanish, so "Save && &Quit" becomes "Save & Quit"; \x01 holds the doubled ones aside in
    // between.
    t.replace(QLatin1String("&&"), QLatin1String("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

int widestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    // Multi-line text needs the width of its widest line.
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

QString sizeText(const QSize &s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

void checkSize(QWidget *w, QStringList &out)
{
    auto *label = qobject_cast<QLabel *>(w);
    // Scaled-content and empty labels have no text size to keep.
    if (label && (label->hasScaledContents() || label->text().isEmpty()))
        return;
    const QSize min = w->minimumSizeHint();
    // Word-wrapped labels may narrow, so only the height their text needs at the current width
    // counts, and the minimum hint is skipped.
    if (label && label->wordWrap()) {
        if (label->height() < label->heightForWidth(label->width()))
            out << QStringLiteral("%1: wrapped text needs %2 px height, has %3")
                       .arg(LayoutCheck::pathOf(w))
                       .arg(label->heightForWidth(label->width()))
                       .arg(label->height());
        return;
    }
    if (elidedOnPurpose(w))
        return;
    // Either dimension below a valid minimum hint is reported.
    if (min.isValid() && (w->width() < min.width() || w->height() < min.height()))
        out << QStringLiteral("%1: %2 below its minimum %3")
                   .arg(LayoutCheck::pathOf(w), sizeText(w->size()), sizeText(min));
}

void checkText(QWidget *w, QStringList &out)
{
    if (elidedOnPurpose(w))
        return;
    const QFontMetrics fm = w->fontMetrics();
    QString text;
    int room = 0;
    if (auto *label = qobject_cast<QLabel *>(w)) {
        // Wrapped, empty, pixmap and rich-text labels are skipped, since one line of plain font
        // metrics cannot measure them.
        if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()
            || Qt::mightBeRichText(label->text()) || label->textFormat() == Qt::RichText)
            return;
        text = label->text();
        // Room is the contents width minus both margins and the indent, where a negative indent
        // counts as 0: 100 px of contents with margin 2 and indent 4 leaves 92.
        const int margin = label->margin() * 2 + qMax(label->indent(), 0);
        room = label->contentsRect().width() - margin;
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // Password and other non-normal echo modes do not show the text, so it is not measured.
        text = edit->echoMode() == QLineEdit::Normal ? edit->text() : QString();
        // Frame and the edit's own side margins.
        room = edit->width() - 8 - edit->textMargins().left() - edit->textMargins().right();
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        text = shownText(button);
        // The button's hint holds its text, icon and frame.
        if (!text.isEmpty() && button->width() < button->sizeHint().width())
            out << QStringLiteral("%1: caption \"%2\" needs %3 px, has %4")
                       .arg(LayoutCheck::pathOf(w), text)
                       .arg(button->sizeHint().width())
                       .arg(button->width());
        // Buttons are judged by their size hint alone, so the common text check below is skipped.
        return;
    }
    if (text.isEmpty())
        return;
    const int needed = widestLine(fm, text);
    // The reported text is cut to 40 characters.
    if (needed > room)
        out << QStringLiteral("%1: text \"%2\" needs %3 px, has %4")
                   .arg(LayoutCheck::pathOf(w), text.left(40))
                   .arg(needed)
                   .arg(room);
}

// The control lies whole inside every panel that holds it, up to the window
// or the scroll area that scrolls it.
void checkContained(QWidget *w, QWidget *window, QStringList &out)
{
    // Walks outward and reports only the first ancestor that cuts w off. The walk ends at a scroll
    // area's viewport, where content larger than the view is expected, and at the window.
    for (QWidget *a = w->parentWidget(); a; a = a->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(a->parentWidget());
            area && area->viewport() == a)
            return;
        // w's rectangle in a's coordinates, tested against a's own rectangle.
        const QRect r(w->mapTo(a, QPoint(0, 0)), w->size());
        if (!a->rect().contains(r)) {
            out << QStringLiteral("%1: cut off by %2 (at %3,%4 %5 in %6)")
                       .arg(LayoutCheck::pathOf(w), LayoutCheck::pathOf(a))
                       .arg(r.x())
                       .arg(r.y())
                       .arg(sizeText(r.size()), sizeText(a->size()));
            return;
        }
        if (a == window)
            return;
    }
}

void checkOverlaps(QWidget *parent, QWidget *window, QStringList &out)
{
    QList<QWidget *> shown;
    // Only direct children are compared; other windows, hidden widgets, parts of other controls
    // and children marked fw_fills are left out.
    for (QObject *o : parent->children()) {
        auto *c = qobject_cast<QWidget *>(o);
        if (!c || c->isWindow() || !c->isVisible() || isInternal(c, window)
            || c->property("fw_fills").toBool())
            continue;
        // A plain container counts only when the parent's layout manages it; a control counts even
        // when it is placed by hand.
        const bool managed = parent->layout() && parent->layout()->indexOf(c) >= 0;
        if (isControl(c) || managed)
            shown << c;
    }
    // Each pair is compared once by geometry, which all siblings give in the parent's coordinates.
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                out << QStringLiteral("%1 overlaps %2")
                           .arg(LayoutCheck::pathOf(shown[i]), shown[j]->objectName());
}

void checkScrolling(QAbstractScrollArea *area, QStringList &out)
{
    QScrollBar *bar = area->horizontalScrollBar();
    // A visible bar or any scroll range means content wider than the area; the bar's maximum is
    // reported as the overflow.
    if (bar->isVisible() || bar->maximum() > 0)
        out << QStringLiteral("%1: needs a horizontal scroll bar (%2 px more)")
                   .arg(LayoutCheck::pathOf(area))
                   .arg(bar->maximum());
}

QList<QWidget *> pageContainers(QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window || isInternal(w, window))
            continue;
        // Tab widgets count whole, and a stacked widget counts only when it is not a tab widget's
        // own stack, so no pages are walked twice.
        if (qobject_cast<QTabWidget *>(w))
            out << w;
        else if (qobject_cast<QStackedWidget *>(w)
            && !qobject_cast<QTabWidget *>(w->parentWidget()))
            out << w;
    }
    return out;
}

int currentOf(QWidget *container)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(container))
        return tabs->currentIndex();
    // Anything that is not a tab widget is taken as a stacked widget, as pageContainers
    // guarantees.
    return static_cast<QStackedWidget *>(container)->currentIndex();
}

int countOf(QWidget *container)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(container))
        return tabs->count();
    return static_cast<QStackedWidget *>(container)->count();
}

void setCurrent(QWidget *container, int index)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(container))
        tabs->setCurrentIndex(index);
    else
        static_cast<QStackedWidget *>(container)->setCurrentIndex(index);
}

// Makes the pages that hold w current, from the outside in.
void showPath(QWidget *w, QWidget *window)
{
    QList<QWidget *> chain;
    // The chain runs from the outermost ancestor below the window down to w, so outer pages become
    // current before inner ones.
    for (QWidget *p = w; p && p != window; p = p->parentWidget())
        chain.prepend(p);
    for (QWidget *p : chain) {
        auto *stack = qobject_cast<QStackedWidget *>(p->parentWidget());
        if (!stack || stack->indexOf(p) < 0)
            continue;
        // A tab widget's stack is switched through the tab widget so its tab bar follows.
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(p);
        else
            stack->setCurrentWidget(p);
    }
}

QString pageName(QWidget *container, int index)
{
    QString name = container->objectName();
    if (auto *tabs = qobject_cast<QTabWidget *>(container)) {
        const QWidget *page = tabs->widget(index);
        // A page is named by its object name, else by its tab text, or for a plain stack by its
        // index.
        return name + QLatin1Char('/')
            + (page->objectName().isEmpty() ? tabs->tabText(index) : page->objectName());
    }
    const QWidget *page = static_cast<QStackedWidget *>(container)->widget(index);
    return name + QLatin1Char('/')
        + (page->objectName().isEmpty() ? QString::number(index) : page->objectName());
}

} // namespace

QString LayoutCheck::pathOf(const QWidget *w)
{
    QStringList parts;
    // Climbs to the window, keeping at most three of the nearest object names, outermost first. An
    // unnamed w gets its class name appended: an unnamed QLabel under box, page and dialog gives
    // dialog/page/box/QLabel.
    for (const QWidget *p = w; p; p = p->isWindow() ? nullptr : p->parentWidget()) {
        if (!p->objectName().isEmpty())
            parts.prepend(p->objectName());
        if (parts.size() >= 3)
            break;
    }
    if (parts.isEmpty() || parts.last() != w->objectName())
        parts << QString::fromLatin1(w->metaObject()->className());
    return parts.join(QLatin1Char('/'));
}

QStringList LayoutCheck::problems(QWidget *window)
{
    QStringList out;
    // Pending events run first, so geometry and visibility are up to date.
    QApplication::processEvents();
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window || !w->isVisible() || isInternal(w, window))
            continue;
        if (isCheckedControl(w)) {
            checkSize(w, out);
            checkText(w, out);
            checkContained(w, window, out);
        }
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            checkScrolling(area, out);
        // Every visible widget is also treated as a parent whose children are compared.
        checkOverlaps(w, window, out);
    }
    // findChildren leaves out the window itself, so its direct children are compared here.
    checkOverlaps(window, window, out);
    // A line reported more than once is kept once.
    out.removeDuplicates();
    return out;
}

void LayoutCheck::walkPages(QWidget *window, const std::function<void(const QString &)> &visit)
{
    const QList<QWidget *> containers = pageContainers(window);
    QList<int> before;
    // Each container's current page is saved and restored at the end.
    for (QWidget *c : containers)
        before << currentOf(c);
    visit(QStringLiteral("as opened"));
    for (QWidget *c : containers) {
        for (int i = 0; i < countOf(c); ++i) {
            // The container's whole path is shown first, since a container on a hidden page is not
            // visible; pages whose container still is not visible are skipped.
            showPath(c, window);
            setCurrent(c, i);
            QApplication::processEvents();
            if (c->isVisible())
                visit(pageName(c, i));
        }
    }
    // Restores the saved pages in the order the containers were found.
    for (int i = 0; i < containers.size(); ++i)
        setCurrent(containers[i], before[i]);
    QApplication::processEvents();
}
