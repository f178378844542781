// The search panel of a library page.

#include "CategoryTreeView.h"
#include "LibraryForm.h"
#include "LibraryHost.h"
#include "library/CategoryPaths.h"
#include "library/CategoryTreeModel.h"
#include "library/LibrarySearch.h"
#include "library/LibraryView.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace {

// Twelve-hour display with seconds, used by both time edits.
QString timeFormat()
{
    return QStringLiteral("h:mm:ss AP");
}

// Creates a child with the given object name, so later findChild lookups by that name reach it.
template<typename T> T *named(QWidget *parent, const QString &name)
{
    auto *w = new T(parent);
    w->setObjectName(name);
    return w;
}

// A date edit with a popup calendar, starting at today's date.
QDateEdit *calendar(QWidget *parent, const QString &name)
{
    auto *edit = named<QDateEdit>(parent, name);
    edit->setCalendarPopup(true);
    edit->setDate(QDate::currentDate());
    return edit;
}

QTimeEdit *timeEdit(QWidget *parent, const QString &name, const QTime &time)
{
    auto *edit = named<QTimeEdit>(parent, name);
    edit->setDisplayFormat(timeFormat());
    edit->setTime(time);
    return edit;
}

} // namespace

// Builds the search panel. The name and description edits fill rows 0–3 on the left, and the scope
// tree sits in column 4, rows 1–6. The video page adds an Advanced check box with a from/to range;
// the picture page adds a By Date check box with one date. Start and Reset share row 7. The
// kind-specific controls use fixed names without controlName, since each exists on one page only.
QWidget *LibraryForm::buildSearchPanel()
{
    const bool video = m_kind == LibraryKind::Video;
    m_searchPanel = new QFrame(this);
    m_searchPanel->setObjectName(controlName(QStringLiteral("Panel_vSearch")));
    m_searchPanel->setFixedHeight(262);
    m_searchPanel->setMouseTracking(true);
    m_searchPanel->installEventFilter(this);
    auto *grid = new QGridLayout(m_searchPanel);
    auto label = [this](const QString &text) { return new QLabel(text, m_searchPanel); };
    grid->addWidget(label(QStringLiteral("All or part of the source file name:")), 0, 0, 1, 4);
    grid->addWidget(
        named<QLineEdit>(m_searchPanel, controlName(QStringLiteral("LMEdit_vName"))), 1, 0, 1, 4);
    grid->addWidget(label(QStringLiteral("A word or phrase in the item description:")), 2, 0, 1, 4);
    grid->addWidget(
        named<QLineEdit>(m_searchPanel, controlName(QStringLiteral("LMEdit_vDescp"))), 3, 0, 1, 4);
    grid->addWidget(label(QStringLiteral("Look in Category:")), 0, 4);
    m_scopeTree
        = named<CategoryTreeView>(m_searchPanel, controlName(QStringLiteral("ElTree_vCatSearch")));
    m_scopeTree->setModel(m_scopeModel);
    m_scopeTree->setToolTip(CategoryPaths::allCategories());
    grid->addWidget(m_scopeTree, 1, 4, 6, 1);
    if (video) {
        grid->addWidget(named<QCheckBox>(m_searchPanel, QStringLiteral("CB_vAdvanced")), 4, 0);
        findChild<QCheckBox *>(QStringLiteral("CB_vAdvanced"))->setText(QStringLiteral("Advanced"));
        const QList<QWidget *> range { named<QLabel>(
                                           m_searchPanel, QStringLiteral("Label_vBetween")),
            named<QLabel>(m_searchPanel, QStringLiteral("Label_vFrom")),
            calendar(m_searchPanel, QStringLiteral("LCBox_Calendar1")),
            timeEdit(m_searchPanel, QStringLiteral("LMEdit_Time1"), QTime(0, 0)),
            named<QLabel>(m_searchPanel, QStringLiteral("Label_vTo")),
            calendar(m_searchPanel, QStringLiteral("LCBox_Calendar2")),
            timeEdit(m_searchPanel, QStringLiteral("LMEdit_Time2"), QTime(23, 59, 59)) };
        static_cast<QLabel *>(range[0])->setText(
            QStringLiteral("Whole or part of video is between:"));
        static_cast<QLabel *>(range[1])->setText(QStringLiteral("From:"));
        static_cast<QLabel *>(range[4])->setText(QStringLiteral("To:"));
        grid->addWidget(range[0], 4, 1, 1, 3);
        // "From:" and "To:" under the check box, each with its date and time.
        for (int i = 1; i < range.size(); ++i) {
            // Items 1–3 (From:, date, time) go in row 5 and items 4–6 in row 6, in columns 0, 1
            // and 2; the time edit in column 2 spans two columns. For i = 5 (the second calendar):
            // column (5-1)%3 = 1, row 6.
            const int column = (i - 1) % 3;
            grid->addWidget(range[i], i < 4 ? 5 : 6, column, 1, column == 2 ? 2 : 1);
        }
        // The whole range starts disabled until CB_vAdvancedClick enables it.
        for (QWidget *w : range)
            w->setEnabled(false);
    } else {
        auto *byDate = named<QCheckBox>(m_searchPanel, QStringLiteral("CB_iSearchDate"));
        byDate->setText(QStringLiteral("By Date"));
        grid->addWidget(byDate, 4, 0);
        auto *day = calendar(m_searchPanel, QStringLiteral("LCBox_iSearchCalendar"));
        // The date stays disabled until By Date is checked.
        day->setEnabled(false);
        grid->addWidget(day, 4, 1);
    }
    auto *start = named<QPushButton>(m_searchPanel, controlName(QStringLiteral("SB_vStartSearch")));
    start->setText(QStringLiteral("Start Search"));
    auto *reset
        = named<QPushButton>(m_searchPanel, controlName(QStringLiteral("SB_vResetCriteria")));
    reset->setText(QStringLiteral("Reset Criteria"));
    grid->addWidget(start, 7, 0, 1, 2);
    grid->addWidget(reset, 7, 2, 1, 2);
    return m_searchPanel;
}

void LibraryForm::connectSearchPanel()
{
    connect(control<QPushButton>(QStringLiteral("SB_vStartSearch")), &QPushButton::clicked, this,
        &LibraryForm::SB_vStartSearchClick);
    connect(control<QPushButton>(QStringLiteral("SB_vResetCriteria")), &QPushButton::clicked, this,
        &LibraryForm::SB_vResetCriteriaClick);
    // Each check box exists on only one page, so each connection is made only when findChild finds
    // it.
    if (auto *advanced = findChild<QCheckBox *>(QStringLiteral("CB_vAdvanced")))
        connect(advanced, &QCheckBox::clicked, this, &LibraryForm::CB_vAdvancedClick);
    if (auto *byDate = findChild<QCheckBox *>(QStringLiteral("CB_iSearchDate")))
        connect(byDate, &QCheckBox::clicked, this, &LibraryForm::CB_iSearchDateClick);
    connect(
        m_scopeTree, &CategoryTreeView::nodeReleased, this, &LibraryForm::ElTree_vCatSearchClick);
}

// The scope is stored as the scope tree's tooltip. It holds all categories at start and each time
// search opens; otherwise it holds the path of the last node clicked.
QString LibraryForm::searchScope() const
{
    return m_scopeTree->toolTip();
}

void LibraryForm::ElTree_vCatSearchClick()
{
    // Only releases while the tree has focus change the scope, and a release off any node keeps
    // the previous one.
    if (!m_scopeTree->hasFocus())
        return;
    const QModelIndex index = m_scopeTree->currentIndex();
    if (index.isValid())
        m_scopeTree->setToolTip(m_scopeModel->pathOf(index));
}

void LibraryForm::CB_vAdvancedClick()
{
    // Enables or disables all seven range controls together with the check box.
    const bool on = findChild<QCheckBox *>(QStringLiteral("CB_vAdvanced"))->isChecked();
    for (const char *name : { "Label_vBetween", "Label_vFrom", "Label_vTo", "LCBox_Calendar1",
             "LMEdit_Time1", "LCBox_Calendar2", "LMEdit_Time2" })
        findChild<QWidget *>(QLatin1String(name))->setEnabled(on);
}

void LibraryForm::CB_iSearchDateClick()
{
    findChild<QWidget *>(QStringLiteral("LCBox_iSearchCalendar"))
        ->setEnabled(findChild<QCheckBox *>(QStringLiteral("CB_iSearchDate"))->isChecked());
}

// Name, description and scope are always taken. The from/to range is taken only when Advanced
// exists and is checked, and the day only when By Date exists and is checked. EmptyScope and
// Failed return without refreshing. After a search the page refreshes and the hit count is shown
// between the STA007 and STA008 messages.
void LibraryForm::SB_vStartSearchClick()
{
    status(QStringLiteral("STA005"), false);
    SearchCriteria c;
    c.name = control<QLineEdit>(QStringLiteral("LMEdit_vName"))->text();
    c.description = control<QLineEdit>(QStringLiteral("LMEdit_vDescp"))->text();
    c.scope = searchScope();
    if (auto *advanced = findChild<QCheckBox *>(QStringLiteral("CB_vAdvanced"));
        advanced && advanced->isChecked()) {
        auto point = [this](const char *date, const char *time) {
            return QDateTime(findChild<QDateEdit *>(QLatin1String(date))->date(),
                findChild<QTimeEdit *>(QLatin1String(time))->time());
        };
        c.from = point("LCBox_Calendar1", "LMEdit_Time1");
        c.to = point("LCBox_Calendar2", "LMEdit_Time2");
    }
    if (auto *byDate = findChild<QCheckBox *>(QStringLiteral("CB_iSearchDate"));
        byDate && byDate->isChecked())
        c.day = findChild<QDateEdit *>(QStringLiteral("LCBox_iSearchCalendar"))->date();

    switch (m_search->run(m_view->table(), c)) {
    case LibrarySearch::Outcome::EmptyScope:
        status(QStringLiteral("STA006"), false);
        return;
    case LibrarySearch::Outcome::Failed:
        m_host.showStatus(m_view->errorText(), LibraryHost::StatusColour::Error);
        return;
    case LibrarySearch::Outcome::Searched:
        break;
    }
    refreshPage();
    m_host.showStatus(m_host.message(QStringLiteral("STA007"))
            + QString::number(m_view->itemCount()) + m_host.message(QStringLiteral("STA008")),
        LibraryHost::StatusColour::Normal);
}

// Restores the times to 0:00:00 and 23:59:59 and unchecks Advanced. CB_vAdvancedClick must be
// called because setChecked does not emit clicked, and otherwise the range would stay enabled.
void LibraryForm::resetTimeRange()
{
    if (auto *from = findChild<QTimeEdit *>(QStringLiteral("LMEdit_Time1")))
        from->setTime(QTime(0, 0));
    if (auto *to = findChild<QTimeEdit *>(QStringLiteral("LMEdit_Time2")))
        to->setTime(QTime(23, 59, 59));
    if (auto *advanced = findChild<QCheckBox *>(QStringLiteral("CB_vAdvanced"))) {
        advanced->setChecked(false);
        CB_vAdvancedClick();
    }
}

// Resets the search table and refreshes even after a failure, then clears both text criteria. Only
// the video page has a time range to reset.
void LibraryForm::SB_vResetCriteriaClick()
{
    if (!LibrarySearch::reset(m_view->table()))
        m_host.showStatus(m_view->errorText(), LibraryHost::StatusColour::Error);
    refreshPage();
    control<QLineEdit>(QStringLiteral("LMEdit_vName"))->clear();
    control<QLineEdit>(QStringLiteral("LMEdit_vDescp"))->clear();
    // Shows the scope node as selected; the scope itself stays.
    const QModelIndex scope = m_scopeModel->indexOfPath(searchScope());
    if (scope.isValid())
        m_scopeTree->setCurrentIndex(scope);
    if (m_kind == LibraryKind::Video)
        resetTimeRange();
}
