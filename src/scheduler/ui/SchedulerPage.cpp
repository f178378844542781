/*
 * Builds the scheduler tab: the switch, the pending filter, the editor panel and the task grid,
 * stacked in a vertical layout. Each control gets the object name that SchedulerForm looks for, so
 * the form can find and connect it. The action list is filled in the same order as the action
 * values, and the port fields are read-only because the form fills them.
 */
#include "scheduler/ui/SchedulerPage.h"

#include "scheduler/ScheduleTask.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

#define S QStringLiteral

// Naming every widget is what lets SchedulerForm::control find it.
template<class T> T *named(T *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QLabel *label(const QString &name, const QString &caption)
{
    return named(new QLabel(caption), name);
}

QLineEdit *numberEdit(const QString &name, const QString &text, int maxLength)
{
    auto *e = named(new QLineEdit(text), name);
    e->setMaxLength(maxLength);
    // The edit is sized for two more digits than it accepts, plus 8 pixels: a two-digit time field
    // fits the width of "0000".
    const int width = e->fontMetrics().horizontalAdvance(QString(maxLength + 2, QLatin1Char('0')));
    e->setFixedWidth(width + 8);
    return e;
}

QComboBox *list(const QString &name)
{
    auto *c = named(new QComboBox, name);
    // Long input names must not widen the page.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The box stays wide enough for eight characters, however long its items are.
    c->setMinimumContentsLength(8);
    return c;
}

QPushButton *button(const QString &name, const QString &caption, const QString &hint)
{
    auto *b = named(new QPushButton(caption), name);
    b->setToolTip(hint);
    return b;
}

QWidget *timeRow()
{
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    // These three edits start at "00" and accept at most two characters; TaskEntry::check limits
    // their values.
    const char *names[] = { "L_sHH", "L_sMM", "L_sSS" };
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            l->addWidget(new QLabel(S(":")));
        l->addWidget(numberEdit(QLatin1String(names[i]), S("00"), 2));
    }
    l->addStretch();
    return row;
}

QWidget *editorPanel()
{
    auto *panel = named(new QFrame, S("Panel22"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(panel);
    g->setContentsMargins(6, 6, 6, 6);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);

    g->addWidget(new QLabel(S("TIME:")), 0, 0);
    g->addWidget(timeRow(), 0, 1, 1, 3);

    g->addWidget(label(S("Label_sDate"), S("DATE:")), 1, 0);
    auto *date = named(new QDateEdit, S("LCBox_sDate"));
    date->setCalendarPopup(true);
    date->setDisplayFormat(S("MM/dd/yyyy"));
    g->addWidget(date, 1, 1);
    auto *daily = named(new QCheckBox(S("Daily Event")), S("CB_Everyday"));
    daily->setToolTip(S("The specified task will be executed every day at specified time. The "
                        "date field is ignored if this box is checked."));
    g->addWidget(daily, 1, 2, 1, 2);

    g->addWidget(new QLabel(S("TASK:")), 2, 0);
    auto *action = list(S("LCBox_sAction"));
    // The list index is the action value, since the captions come in list order.
    action->addItems(ScheduleTask::actionCaptions());
    g->addWidget(action, 2, 1, 1, 3);

    g->addWidget(label(S("L1"), S("Video Source")), 3, 0);
    g->addWidget(list(S("LCBox_sVin")), 3, 1, 1, 2);
    auto *vport = numberEdit(S("LMEdit_sVport"), S("0"), 3);
    // This field only displays the chosen index; LCBox_sVinChange writes it.
    vport->setReadOnly(true);
    g->addWidget(vport, 3, 3);

    g->addWidget(label(S("L2"), S("Audio Input")), 4, 0);
    g->addWidget(list(S("LCBox_sAin")), 4, 1, 1, 2);
    auto *aport = numberEdit(S("LMEdit_sAport"), S("0"), 3);
    aport->setReadOnly(true);
    g->addWidget(aport, 4, 3);

    g->addWidget(label(S("L3"), S("TV Channel")), 5, 0);
    // The channel starts empty, so a TV task fails check() until a number is typed.
    auto *channel = numberEdit(S("LMEdit_sTVch"), QString(), 5);
    g->addWidget(channel, 5, 1);
    auto *tvNote = label(S("L4"), S("* If recording a TV program"));
    tvNote->setWordWrap(true);
    g->addWidget(tvNote, 5, 2, 1, 2);

    auto *splitRow = new QWidget;
    auto *sl = new QHBoxLayout(splitRow);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(label(S("L_every"), S("every")));
    // The interval starts at "0", which check() refuses for split actions until it is changed.
    sl->addWidget(numberEdit(S("LMEdit_sSplit"), S("0"), 4));
    sl->addWidget(label(S("L_minutes"), S("minutes")));
    sl->addStretch();
    g->addWidget(splitRow, 6, 1, 1, 3);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button(S("SB_sAdd"), S("Add"), S("Add an item to schdule list")));
    buttons->addWidget(
        button(S("SB_sRemove"), S("Remove"), S("Remove an item from schedule list")));
    buttons->addStretch();
    g->addLayout(buttons, 7, 0, 1, 4);
    g->setColumnStretch(1, 1);
    return panel;
}

} // namespace

void SchedulerPage::build(QWidget *tab)
{
    auto *l = qobject_cast<QVBoxLayout *>(tab->layout());
    if (!l) {
        // Any layout other than a vertical box is deleted and replaced; the widgets it arranged
        // are not deleted with it.
        delete tab->layout();
        l = new QVBoxLayout(tab);
    }
    l->setContentsMargins(4, 4, 4, 4);
    // The switch shows the running clock; it has a row of its own.
    auto *sw = button(S("SB_EnableSch"), S("START"), S("Turn on schedule"));
    // It must be checkable, because SB_EnableSchClick turns the scheduler on or off by its checked
    // state.
    sw->setCheckable(true);
    l->addWidget(sw);
    auto *filter = button(S("SB_sFilter"), S("Show Pending Tasks"), S("Show/Hide finsihed items"));
    // Tag 0 matches the filter-off state that SB_sFilterClick expects on the first click.
    filter->setProperty("tag", 0);
    l->addWidget(filter);
    l->addWidget(editorPanel());

    auto *grid = named(new QTableView, S("DBGrid_Sch"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The columns share the grid's width, so none hides past its edge.
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Stretch splits the width among the seven columns, so none of them lies past the grid's edge.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->verticalHeader()->hide();
    l->addWidget(grid, 1);
}
