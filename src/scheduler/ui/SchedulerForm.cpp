/*
 * Drives the scheduler page over controls that are found by object name in the main window.
 * install() builds a missing page, adds the SCHEDULE labels to the recorder and player displays,
 * creates the 100 ms timer and grid model, and connects the handlers. Add reads the editor into a
 * TaskEntry, refuses it with focus on the bad field, or stores it through ScheduleBook and warns
 * about past or overlapping tasks. The switch starts and stops both the runner and the timer. Each
 * tick rewrites the clock caption once a second and passes the time on to the runner.
 */
#include "scheduler/ui/SchedulerForm.h"

#include "database/Cursor.h"
#include "database/Database.h"
#include "database/TextForms.h"
#include "scheduler/ScheduleBook.h"
#include "scheduler/ScheduleConflicts.h"
#include "scheduler/ScheduleListing.h"
#include "scheduler/ui/ScheduleGridModel.h"
#include "scheduler/ui/SchedulerPage.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

namespace {

#define S QStringLiteral

void setBackground(QWidget *w, const QColor &colour)
{
    if (!w)
        return;
    // The colour is set both in the palette and in a style sheet, so it shows whether or not the
    // style paints from the palette.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setStyleSheet(S("background: %1;").arg(colour.name()));
}

void setTextColour(QWidget *w, const QColor &colour)
{
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

void addIndicator(QWidget *display, const QString &name)
{
    // A display that already has a label with this name gets no second one.
    if (!display || display->findChild<QLabel *>(name))
        return;
    auto *l = new QLabel(S("SCHEDULE"), display);
    l->setObjectName(name);
    if (auto *box = qobject_cast<QBoxLayout *>(display->layout())) {
        const int last = box->count() - 1;
        // When the layout ends in a spacer, the label goes in front of it so it stays next to the
        // other content.
        if (last >= 0 && box->itemAt(last)->spacerItem())
            box->insertWidget(last, l);
        else
            box->addWidget(l);
    }
}

} // namespace

const QColor SchedulerForm::kOnCaption(0, 255, 0);
const QColor SchedulerForm::kOffCaption(0, 128, 0);
const QColor SchedulerForm::kRecorderOn(255, 128, 0);
const QColor SchedulerForm::kRecorderOff(91, 46, 0);
const QColor SchedulerForm::kPlayerOn(0, 255, 0);
const QColor SchedulerForm::kPlayerOff(0, 91, 0);

SchedulerForm::SchedulerForm(QWidget &window, Cursor &view, Cursor &second, SchedulerHost &host)
    : QObject(&window)
    , m_window(window)
    , m_view(view)
    , m_second(second)
    , m_host(host)
    , m_runner(new ScheduleRunner(view, this))
{
    setObjectName(S("SchedulerForm"));
}

SchedulerForm::~SchedulerForm() = default;

void SchedulerForm::install()
{
    // The page is built only when its switch is missing from the window.
    if (!control("SB_EnableSch"))
        if (QWidget *tab = control("Tab_Schedule"))
            SchedulerPage::build(tab);
    buildIndicators();
    m_timer = new QTimer(this);
    m_timer->setObjectName(S("Timer_Sch"));
    m_timer->setInterval(100);
    if (auto *grid = control<QTableView>("DBGrid_Sch")) {
        m_model = new ScheduleGridModel(m_view, this);
        grid->setModel(m_model);
        // The filter lets a Delete key in the grid reach DBGrid_SchDelete.
        grid->installEventFilter(this);
    }
    if (auto *date = control<QDateEdit>("LCBox_sDate"))
        date->setDate(now().date());
    connectControls();
    // The editor's enabled parts follow the action shown, and the switch starts in its off
    // colours.
    LCBox_sActionChange();
    setSwitchColours(false);
}

void SchedulerForm::buildIndicators()
{
    addIndicator(control("Panel_RDisp"), S("Label_RSchedule"));
    addIndicator(control("Panel_PDisp"), S("Label_PSchedule"));
}

void SchedulerForm::connectControls()
{
    auto click = [this](const char *name, void (SchedulerForm::*slot)()) {
        if (auto *b = control<QAbstractButton>(name))
            connect(b, &QAbstractButton::clicked, this, slot);
    };
    click("SB_sAdd", &SchedulerForm::SB_sAddClick);
    click("SB_sRemove", &SchedulerForm::SB_sRemoveClick);
    click("SB_EnableSch", &SchedulerForm::SB_EnableSchClick);
    click("SB_sFilter", &SchedulerForm::SB_sFilterClick);
    click("CB_Everyday", &SchedulerForm::CB_EverydayClick);
    auto chosen = [this](const char *name, void (SchedulerForm::*slot)()) {
        if (auto *c = control<QComboBox>(name))
            connect(c, &QComboBox::activated, this, slot);
    };
    chosen("LCBox_sAction", &SchedulerForm::LCBox_sActionChange);
    chosen("LCBox_sVin", &SchedulerForm::LCBox_sVinChange);
    chosen("LCBox_sAin", &SchedulerForm::LCBox_sAinChange);
    connect(m_timer, &QTimer::timeout, this, &SchedulerForm::Timer_SchTimer);
    connect(m_runner, &ScheduleRunner::report, this, &SchedulerForm::onReport);
    if (auto *grid = control<QTableView>("DBGrid_Sch")) {
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Moving only when the rows differ keeps the cursor from moving again to a row it
                // is already on.
                if (current.isValid() && current.row() != m_view.recNo())
                    m_view.moveTo(current.row());
            });
        // After a reset, the grid selects the cursor's current row again.
        connect(m_model, &QAbstractItemModel::modelReset, this, &SchedulerForm::showCurrentRow);
    }
}

void SchedulerForm::setClock(ScheduleRunner::Clock clock)
{
    m_runner->setClock(std::move(clock));
}

bool SchedulerForm::listing(QStringList *lines, QString *error) const
{
    if (!m_view.isOpen()) {
        *error = QStringLiteral("the schedule is not open");
        return false;
    }
    error->clear();
    // The listing holds pending tasks whatever filter the grid shows, and a read error still
    // leaves lines built from whatever was returned.
    const QList<ScheduleTask> tasks = ScheduleBook::notDone(m_view.database(), error);
    *lines = ScheduleListing::lines(tasks);
    return error->isEmpty();
}

// ---- editor -------------------------------------------------------------------------

TaskEntry SchedulerForm::entry() const
{
    auto text = [this](const char *name) {
        auto *e = control<QLineEdit>(name);
        return e ? e->text() : QString();
    };
    auto index = [this](const char *name) {
        auto *c = control<QComboBox>(name);
        // An empty combo box reports -1, which is read as 0.
        return c ? qMax(0, c->currentIndex()) : 0;
    };
    TaskEntry e;
    e.hour = text("L_sHH");
    e.minute = text("L_sMM");
    e.second = text("L_sSS");
    if (auto *date = control<QDateEdit>("LCBox_sDate"))
        e.date = date->date();
    auto *daily = control<QAbstractButton>("CB_Everyday");
    e.everyDay = daily && daily->isChecked();
    e.action = index("LCBox_sAction");
    e.videoInput = index("LCBox_sVin");
    e.audioInput = index("LCBox_sAin");
    e.channel = text("LMEdit_sTVch");
    e.split = text("LMEdit_sSplit");
    return e;
}

bool SchedulerForm::refuse(TaskEntry::Problem problem)
{
    const char *edit = nullptr;
    switch (problem) {
    case TaskEntry::Problem::None:
        return false;
    case TaskEntry::Problem::Hour:
        edit = "L_sHH";
        break;
    case TaskEntry::Problem::Minute:
        edit = "L_sMM";
        break;
    case TaskEntry::Problem::Second:
        edit = "L_sSS";
        break;
    case TaskEntry::Problem::Channel:
        edit = "LMEdit_sTVch";
        // Channel and interval problems show a message, while bad hour, minute or second fields
        // only beep.
        m_host.showText(m_host.message(S("MSG0602")), SchedulerHost::Kind::Error);
        break;
    case TaskEntry::Problem::Split:
        edit = "LMEdit_sSplit";
        m_host.showText(m_host.message(S("MSG0603")), SchedulerHost::Kind::Error);
        break;
    }
    if (problem == TaskEntry::Problem::Hour || problem == TaskEntry::Problem::Minute
        || problem == TaskEntry::Problem::Second)
        m_host.beep();
    // edit is set on every path that gets here, because None has already returned.
    if (QWidget *w = control(edit))
        w->setFocus();
    return true;
}

void SchedulerForm::SB_sAddClick()
{
    const TaskEntry e = entry();
    if (refuse(e.check()))
        return;
    // The time texts are padded in the editor after the check, e.g. "7" becomes "07"; the task is
    // built from the entry read before that.
    for (const char *n : { "L_sHH", "L_sMM", "L_sSS" })
        if (auto *edit = control<QLineEdit>(n))
            edit->setText(TaskEntry::padded(edit->text()));
    const ScheduleTask task = e.task();
    QString error;
    if (!ScheduleBook::add(m_view, task, &error)) {
        m_host.showText(m_host.message(S("MSG0608")) + error, SchedulerHost::Kind::Error);
        return;
    }
    // The second cursor is refreshed so it sees the row just added.
    m_second.refresh();
    warnAbout(task);
}

void SchedulerForm::warnAbout(const ScheduleTask &task)
{
    QStringList warnings;
    // The warnings are built only after the task is stored, so neither one stops the add.
    if (ScheduleConflicts::isPast(task, now()))
        warnings << m_host.message(S("MSG0605"));
    QString error;
    const QList<ScheduleTask> clashes
        = ScheduleConflicts::overlaps(task, ScheduleBook::notDone(m_view.database(), &error));
    // The message is followed by one listing line for each clashing task.
    if (!clashes.isEmpty())
        warnings << m_host.message(S("MSG0604")) + QLatin1Char('\n')
                + ScheduleListing::lines(clashes).join(QLatin1Char('\n'));
    if (!warnings.isEmpty())
        m_host.showText(warnings.join(S("\n\n")), SchedulerHost::Kind::Warning);
}

void SchedulerForm::SB_sRemoveClick()
{
    // Remove acts on the cursor's current row; it does nothing when there is no row.
    if (!m_view.isOpen() || m_view.isEmpty())
        return;
    if (!m_view.remove()) {
        m_host.showText(
            m_host.message(S("MSG0608")) + m_view.errorText(), SchedulerHost::Kind::Error);
        return;
    }
    m_second.refresh();
}

void SchedulerForm::DBGrid_SchDelete()
{
    // Delete in the grid asks for confirmation first; Remove does not.
    if (!m_view.isOpen() || m_view.isEmpty() || !m_host.confirm(S("MSG0601")))
        return;
    SB_sRemoveClick();
}

void SchedulerForm::CB_EverydayClick()
{
    auto *daily = control<QAbstractButton>("CB_Everyday");
    const bool on = daily && daily->isChecked();
    // When Daily Event is checked, the date and its label are disabled, because task() ignores the
    // date then.
    for (const char *n : { "Label_sDate", "LCBox_sDate" })
        if (QWidget *w = control(n))
            w->setEnabled(!on);
}

void SchedulerForm::LCBox_sActionChange()
{
    auto *box = control<QComboBox>("LCBox_sAction");
    // An empty action list gives -1, which disables both groups and hides the interval.
    const int action = box ? box->currentIndex() : 0;
    for (const char *n :
        { "L1", "LMEdit_sVport", "LCBox_sVin", "L2", "LMEdit_sAport", "LCBox_sAin" })
        if (QWidget *w = control(n))
            w->setEnabled(ScheduleTask::usesInputs(action));
    for (const char *n : { "L3", "LMEdit_sTVch", "L4" })
        if (QWidget *w = control(n))
            w->setEnabled(ScheduleTask::usesTv(action));
    for (const char *n : { "L_every", "LMEdit_sSplit", "L_minutes" })
        if (QWidget *w = control(n))
            w->setVisible(ScheduleTask::usesSplit(action));
}

void SchedulerForm::LCBox_sVinChange()
{
    if (auto *port = control<QLineEdit>("LMEdit_sVport"))
        port->setText(QString::number(control<QComboBox>("LCBox_sVin")->currentIndex()));
}

void SchedulerForm::LCBox_sAinChange()
{
    if (auto *port = control<QLineEdit>("LMEdit_sAport"))
        port->setText(QString::number(control<QComboBox>("LCBox_sAin")->currentIndex()));
}

// ---- grid ---------------------------------------------------------------------------

void SchedulerForm::showCurrentRow()
{
    auto *grid = control<QTableView>("DBGrid_Sch");
    if (grid && m_view.recNo() >= 0)
        grid->selectRow(m_view.recNo());
}

bool SchedulerForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->objectName() == S("DBGrid_Sch")
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        DBGrid_SchDelete();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SchedulerForm::SB_sFilterClick()
{
    auto *button = control<QAbstractButton>("SB_sFilter");
    if (!button)
        return;
    // The tag holds the filter state: 0 shows every row, 1 hides rows whose status marks them
    // done.
    if (button->property("tag").toInt() == 0) {
        m_view.setFilter(Filter().andNotEqual(S("Status"), ScheduleBook::done()));
        button->setText(m_host.message(S("MSG0097")));
        button->setProperty("tag", 1);
    } else {
        m_view.setFilter({});
        button->setText(m_host.message(S("MSG0098")));
        button->setProperty("tag", 0);
    }
    // A closed cursor keeps the new filter and is not refreshed here.
    if (m_view.isOpen())
        m_view.refresh();
}

// ---- switch and runner --------------------------------------------------------------

void SchedulerForm::setSwitchColours(bool on)
{
    setTextColour(control("SB_EnableSch"), on ? kOnCaption : kOffCaption);
    setBackground(control("Label_RSchedule"), on ? kRecorderOn : kRecorderOff);
    setBackground(control("Label_PSchedule"), on ? kPlayerOn : kPlayerOff);
}

void SchedulerForm::SB_EnableSchClick()
{
    auto *button = control<QAbstractButton>("SB_EnableSch");
    if (!button)
        return;
    // Turning on ticks at once so the caption and the runner do not wait for the first 100 ms
    // timeout.
    if (button->isChecked()) {
        setSwitchColours(true);
        m_runner->switchOn();
        m_timer->start();
        Timer_SchTimer();
    } else {
        // The timer stops before the runner is switched off, so no tick reaches a runner that is
        // off.
        m_timer->stop();
        m_runner->switchOff();
        setSwitchColours(false);
        // Clearing the second makes the next switch-on write the clock caption straight away.
        m_captionSecond = -1;
        button->setText(m_host.message(S("MSG0104")));
    }
}

void SchedulerForm::Timer_SchTimer()
{
    // Ten ticks a second: the clock is read once each, and the caption is
    // worked out only when the second it shows has passed.
    const QDateTime t = now();
    // The caption is rebuilt only when this second differs from the last one written, so nine of
    // each ten ticks skip the formatting.
    const qint64 second = ScheduleRunner::wallSecond(t);
    if (second != m_captionSecond) {
        m_captionSecond = second;
        // A time in 2008 gets the two-digit year "08" after the month and day.
        const QString caption = m_host.message(S("MSG0105"))
            + TextForms::formatDateTime(t, S("MM/DD/"), TextForms::systemDateSeparator())
            + QString::number(t.date().year() % 100).rightJustified(2, QLatin1Char('0'))
            + TextForms::formatDateTime(t, S(" HH:MM:SS"));
        // The QPointer returns to null if the button is destroyed, and the button is then looked
        // up again.
        if (!m_enableButton)
            m_enableButton = control<QAbstractButton>("SB_EnableSch");
        if (m_enableButton)
            m_enableButton->setText(caption);
    }
    // Every tick reaches the runner, whether or not the caption changed.
    m_runner->tickAt(t);
}

void SchedulerForm::onReport(const QString &key, const QString &detail)
{
    // The report key is turned into its message text, followed by the runner's detail.
    m_host.showError(m_host.message(key) + detail);
}
