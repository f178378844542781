/*
 * Builds one library page (video or picture) and connects its controls to a LibraryView. Tool bar
 * buttons, grid gestures and the category and search panels call LibraryView and LibraryTable
 * methods, then refresh the page. The item model's reset runs KT_VLIBAfterRefresh, which updates
 * button states and the current item. Control names are written in their video form and changed by
 * controlName for the picture page. The info panel exists only for videos. It is built without a
 * parent and shown once placeInfoPanel puts it into a container.
 */
#include "LibraryForm.h"

#include "CategoryTreeView.h"
#include "ElidingLabel.h"
#include "LibraryGridView.h"
#include "LibraryHost.h"
#include "LibraryIcons.h"
#include "database/Cursor.h"
#include "library/CategoryEditor.h"
#include "library/CategoryPaths.h"
#include "library/CategoryTreeModel.h"
#include "library/LibraryItemModel.h"
#include "library/LibrarySearch.h"
#include "library/LibraryView.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

LibraryForm::LibraryForm(LibraryKind kind, LibraryHost &host, Cursor &pageCursor, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_host(host)
    , m_view(std::make_unique<LibraryView>(kind, pageCursor))
    , m_items(new LibraryItemModel(*m_view, this))
    , m_catModel(new CategoryTreeModel(kind, this))
    , m_scopeModel(new CategoryTreeModel(kind, this))
    , m_search(std::make_unique<LibrarySearch>(kind))
{
    setObjectName(kind == LibraryKind::Video ? QStringLiteral("LibraryForm_Video")
                                             : QStringLiteral("LibraryForm_Image"));
    const QList<QIcon> icons = LibraryIcons::iconList();
    m_catModel->setIcons(icons);
    m_scopeModel->setIcons(icons);
    // The editor gets a callback rather than a value, so it asks the form for the working tree
    // file each time it needs one.
    m_editor = std::make_unique<CategoryEditor>(
        *m_catModel, m_view->table(), [this] { return workingTreeFile(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(buildCategoryPanel());
    layout->addWidget(buildSearchPanel());
    // The grid is created after both panels, so the panels appear above it in the layout.
    m_grid = new LibraryGridView(kind, this);
    m_grid->setObjectName(controlName(QStringLiteral("DBCtrlGrid_V")));
    m_grid->setItemModel(m_items);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildToolBar());
    if (kind == LibraryKind::Video)
        m_infoPanel = buildInfoPanel();
    // Both panels start hidden; their tool buttons show them.
    m_catPanel->hide();
    m_searchPanel->hide();
    connectControls();
    connectCategoryPanel();
    connectSearchPanel();
    // Runs once by hand so the buttons and the count start out matching an empty or unopened view.
    KT_VLIBAfterRefresh();
}

LibraryForm::~LibraryForm() = default;

// Turns a video control name into its picture form. A trailing "_V" becomes "_I" ("DBCtrlGrid_V"
// gives "DBCtrlGrid_I"). Otherwise a 'v' or 'V' right after the first underscore becomes 'i'
// ("SB_VSelectAll" gives "SB_iSelectAll"). Names with neither are returned unchanged.
QString LibraryForm::controlName(const QString &videoName) const
{
    if (m_kind == LibraryKind::Video)
        return videoName;
    QString name = videoName;
    if (name.endsWith(QLatin1String("_V"))) {
        name[name.size() - 1] = QLatin1Char('I');
        return name;
    }
    const int underscore = name.indexOf(QLatin1Char('_'));
    if (underscore >= 0 && underscore + 1 < name.size()
        && name[underscore + 1].toLower() == QLatin1Char('v'))
        name[underscore + 1] = QLatin1Char('i');
    return name;
}

QToolButton *LibraryForm::toolButton(const QString &videoName, const QString &hint, bool checkable)
{
    auto *b = new QToolButton(this);
    b->setObjectName(controlName(videoName));
    b->setToolTip(hint);
    // The hint doubles as the button's text and its tooltip.
    b->setText(hint);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    return b;
}

QWidget *LibraryForm::buildToolBar()
{
    auto *bar = new QWidget(this);
    m_toolBar = new QHBoxLayout(bar);
    m_toolBar->setContentsMargins(2, 2, 2, 2);
    const QList<std::tuple<QString, QString, bool>> buttons {
        { QStringLiteral("SB_VSelectAll"), QStringLiteral("Select all"), false },
        { QStringLiteral("SB_VUnselectAll"), QStringLiteral("Deselect all"), false },
        { QStringLiteral("SB_VDelete"), QStringLiteral("Delete item"), false },
        { QStringLiteral("SB_VEmpty"), QStringLiteral("Empty recycle bin"), false },
        { QStringLiteral("SB_VListView"), QStringLiteral("Thumbnail view"), true },
        { QStringLiteral("SB_VDetailView"), QStringLiteral("Detail view"), true },
        { QStringLiteral("SB_VShowSub"), QStringLiteral("Show contents of all sub-categories"),
            true },
        { QStringLiteral("SB_VCategory"), QStringLiteral("Show/hide category window"), true },
        { QStringLiteral("SB_VSearch"), QStringLiteral("Search"), true }
    };
    for (const auto &[name, hint, checkable] : buttons)
        m_toolBar->addWidget(toolButton(name, hint, checkable));
    m_toolBar->addStretch(1);
    // The page starts in detail view; this must agree with the one-column geometry the grid starts
    // with.
    control<QToolButton>(QStringLiteral("SB_VDetailView"))->setChecked(true);
    // The empty-recycle-bin button starts hidden; setRecycleBinButtons runs on each filter change.
    control(QStringLiteral("SB_VEmpty"))->hide();
    m_listViewButton = control(QStringLiteral("SB_VListView"));
    m_detailViewButton = control(QStringLiteral("SB_VDetailView"));
    return bar;
}

QWidget *LibraryForm::buildInfoPanel()
{
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("Panel_VinfoBody"));
    auto *grid = new QGridLayout(panel);
    m_memo = new QPlainTextEdit(panel);
    m_memo->setObjectName(QStringLiteral("Memo_Descp"));
    m_memo->setToolTip(QStringLiteral("Click here to edit description."));
    m_memo->setMaximumHeight(60);
    // Filters go on both the editor and its viewport, since mouse events of a plain text edit
    // reach the viewport rather than the widget.
    m_memo->installEventFilter(this);
    m_memo->viewport()->installEventFilter(this);
    grid->addWidget(m_memo, 0, 0, 1, 2);
    const QList<std::pair<QString, QString>> rows { { QStringLiteral("SOURCE FILE :"),
                                                        QStringLiteral("File") },
        { QStringLiteral("VIDEO LENGTH (HH:MM:SS) :"), QStringLiteral("Length") },
        { QStringLiteral("CATEGORY :"), QStringLiteral("Cat") },
        { QStringLiteral("VIDEO WIDTH  (PIXEL) :"), QStringLiteral("Vx") },
        { QStringLiteral("VIDEO HEIGHT (PIXEL) :"), QStringLiteral("Vy") },
        { QStringLiteral("FILE DATE :"), QStringLiteral("Date") },
        { QStringLiteral("FILE TIME :"), QStringLiteral("Time") },
        { QStringLiteral("FILE SIZE :"), QStringLiteral("Size") },
        { QStringLiteral("SOURCE DRIVE :"), QStringLiteral("DRIVE") },
        { QStringLiteral("SOURCE VOLUME LABEL :"), QStringLiteral("VOL") },
        { QStringLiteral("VOLUME SN :"), QStringLiteral("DISCSN") } };
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(new QLabel(rows[i].first, panel), i + 1, 0);
        auto *value = new ElidingLabel(panel);
        value->setObjectName(QStringLiteral("DBText_V") + rows[i].second);
        m_infoFields.insert(rows[i].second, value);
        grid->addWidget(value, i + 1, 1);
    }
    auto *update = new QPushButton(QStringLiteral("UPDATE ITEM DESCRIPTION"), panel);
    update->setObjectName(QStringLiteral("SB_VUpdate"));
    // The update button starts disabled.
    update->setEnabled(false);
    grid->addWidget(update, int(rows.size()) + 1, 0, 1, 2);
    Memo_DescpExit();
    return panel;
}

void LibraryForm::onClick(const QString &videoName, void (LibraryForm::*handler)())
{
    connect(control<QAbstractButton>(videoName), &QAbstractButton::clicked, this, handler);
}

void LibraryForm::placeInfoPanel(QWidget *container)
{
    if (!m_infoPanel || !container)
        return;
    m_infoHost = container;
    // Constructing a QVBoxLayout with the container as parent installs it as that container's
    // layout.
    if (!container->layout())
        new QVBoxLayout(container);
    container->layout()->addWidget(m_infoPanel);
    m_infoPanel->show();
}

void LibraryForm::connectControls()
{
    onClick(QStringLiteral("SB_VSelectAll"), &LibraryForm::SB_VSelectAllClick);
    onClick(QStringLiteral("SB_VUnselectAll"), &LibraryForm::SB_VUnselectAllClick);
    onClick(QStringLiteral("SB_VDelete"), &LibraryForm::SB_VDeleteClick);
    onClick(QStringLiteral("SB_VEmpty"), &LibraryForm::SB_VEmptyClick);
    onClick(QStringLiteral("SB_VListView"), &LibraryForm::SB_VListViewClick);
    onClick(QStringLiteral("SB_VDetailView"), &LibraryForm::SB_VDetailViewClick);
    onClick(QStringLiteral("SB_VShowSub"), &LibraryForm::SB_VShowSubClick);
    onClick(QStringLiteral("SB_VCategory"), &LibraryForm::SB_VCategoryClick);
    onClick(QStringLiteral("SB_VSearch"), &LibraryForm::SB_VSearchClick);
    if (m_infoPanel) {
        connect(m_infoPanel->findChild<QPushButton *>(QStringLiteral("SB_VUpdate")),
            &QPushButton::clicked, this, &LibraryForm::SB_VUpdateClick);
    }
    connect(m_items, &QAbstractItemModel::modelReset, this, &LibraryForm::KT_VLIBAfterRefresh);
    connect(m_view.get(), &LibraryView::filterChanged, this, &LibraryForm::setRecycleBinButtons);
    connect(m_grid, &LibraryGridView::checkBoxReleased, this, &LibraryForm::DBCheckBox_VMouseUp);
    connect(m_grid, &LibraryGridView::thumbnailClicked, this, &LibraryForm::DBImage_VClick);
    connect(
        m_grid, &LibraryGridView::thumbnailDoubleClicked, this, &LibraryForm::DBImage_VDblClick);
    connect(m_grid, &LibraryGridView::selectAllKey, this, &LibraryForm::SB_VSelectAllClick);
    connect(m_grid, &LibraryGridView::deselectAllKey, this, &LibraryForm::SB_VUnselectAllClick);
    connect(m_grid, &LibraryGridView::enterPressed, this, &LibraryForm::DBCtrlGrid_VEnter);
    // Moving the cursor first means the description shown is the one for the new current item.
    connect(m_grid, &LibraryGridView::currentItemChanged, this, [this](int item) {
        m_view->cursor().moveTo(item);
        showCurrentDescription();
    });
    connect(m_grid, &LibraryGridView::otherKeyReleased, this, [this] {
        // In the picture library any other key release opens the current picture, then gives focus
        // back to the grid.
        if (m_kind == LibraryKind::Picture && m_grid->currentItem() >= 0) {
            m_host.showPicture(m_view->keyAt(m_grid->currentItem()));
            m_grid->setFocus();
        }
    });
    connect(m_grid, &LibraryGridView::thumbnailHovered, this, [this] {
        if (m_infoPanel && shownInfoPanel()->isVisible())
            shownInfoPanel()->raise();
    });
}

void LibraryForm::status(const QString &key, bool hint)
{
    m_host.showStatus(m_host.message(key),
        hint ? LibraryHost::StatusColour::Hint : LibraryHost::StatusColour::Normal);
}

QString LibraryForm::filterText() const
{
    return m_view->filter().toText();
}

void LibraryForm::setFilterText(const QString &text)
{
    const std::optional<Filter> filter = Filter::parse(text);
    // Text that does not parse, or parses to an empty filter, falls back to the inbox category.
    m_view->setFilter(filter && !filter->isEmpty()
            ? *filter
            : LibraryView::categoryFilter(CategoryPaths::inbox()));
}

void LibraryForm::start()
{
    refreshPage();
}

void LibraryForm::refreshPage()
{
    if (!m_view->refresh())
        m_host.showStatus(m_view->errorText(), LibraryHost::StatusColour::Error);
}

// ---- tool bar and grid ------------------------------------------------------

void LibraryForm::SB_VSelectAllClick()
{
    // An empty view returns without writing or refreshing.
    if (m_view->itemCount() == 0)
        return;
    m_view->selectAll();
    refreshPage();
}

void LibraryForm::SB_VUnselectAllClick()
{
    if (m_view->itemCount() == 0)
        return;
    m_view->deselectAll();
    refreshPage();
}

void LibraryForm::SB_VDeleteClick()
{
    if (m_view->selectedCount() <= 0) {
        m_host.showError(this, LibraryTraits::of(m_kind).nothingToDeleteMessage);
        return;
    }
    // The confirmed delete moves the items to the recycle bin. Whatever the answer, deselectAll
    // then clears every checkbox in the view.
    if (m_host.askYesNo(this, QStringLiteral("MSG0017"), false) == LibraryHost::Answer::Yes)
        m_view->recycleSelected();
    m_view->deselectAll();
    refreshPage();
}

void LibraryForm::SB_VEmptyClick()
{
    if (m_view->itemCount() == 0)
        return;
    if (m_host.askYesNo(this, QStringLiteral("MSG0037"), true) != LibraryHost::Answer::Yes)
        return;
    // Only a failure is reported; the page is refreshed either way.
    if (!m_view->emptyView())
        m_host.showStatus(m_view->errorText(), LibraryHost::StatusColour::Error);
    refreshPage();
}

void LibraryForm::SB_VListViewClick()
{
    control<QToolButton>(QStringLiteral("SB_VListView"))->setChecked(true);
    control<QToolButton>(QStringLiteral("SB_VDetailView"))->setChecked(false);
    RecordPanelGeometry g = m_grid->panelGeometry();
    // More than one column means the thumbnail layout is already active; returning keeps the saved
    // detail geometry from being replaced by it.
    if (g.columns > 1)
        return;
    // Saved so that detail view can restore exactly this layout later.
    m_detailGeometry = g;
    g.panelWidth = RecordPanelGeometry::ThumbnailWidth;
    g.checkBoxLeft = 68;
    g.columns = 4;
    g.gridPanelWidth = 88;
    m_grid->setPanelGeometry(g);
}

void LibraryForm::SB_VDetailViewClick()
{
    control<QToolButton>(QStringLiteral("SB_VListView"))->setChecked(false);
    control<QToolButton>(QStringLiteral("SB_VDetailView"))->setChecked(true);
    RecordPanelGeometry g = m_grid->panelGeometry();
    if (g.columns == 1)
        return;
    const int current = m_grid->currentItem();
    // When no layout was ever saved, the default geometry is used.
    m_grid->setPanelGeometry(m_detailGeometry.value_or(RecordPanelGeometry()));
    // The current item is carried across the layout change.
    m_grid->setCurrentItem(current);
}

void LibraryForm::SB_VShowSubClick()
{
    // The button's checked state becomes the matching rule: checked means prefix matching over
    // sub-categories.
    m_view->setShowSubCategories(control<QToolButton>(QStringLiteral("SB_VShowSub"))->isChecked());
    refreshPage();
}

void LibraryForm::DBCheckBox_VMouseUp(int item, bool shift)
{
    const qint64 key = m_view->keyAt(item);
    if (key < 0)
        return;
    // The new state is the opposite of the stored one; with shift, earlier items are selected too.
    m_view->setSelected(item, !m_view->isSelected(key), shift);
    refreshPage();
}

void LibraryForm::DBImage_VClick(int item)
{
    m_grid->setCurrentItem(item);
    // In the picture library a single click opens the picture; the info panel is used only for
    // videos.
    if (m_kind == LibraryKind::Picture) {
        m_host.showPicture(m_view->keyAt(item));
        return;
    }
    if (m_infoPanel) {
        shownInfoPanel()->show();
        shownInfoPanel()->raise();
        // Showing the panel for an item leaves the update button disabled.
        m_infoPanel->findChild<QPushButton *>(QStringLiteral("SB_VUpdate"))->setEnabled(false);
    }
}

void LibraryForm::DBImage_VDblClick(int item)
{
    m_grid->setCurrentItem(item);
    if (m_kind == LibraryKind::Video)
        m_host.playVideo(m_view->keyAt(item));
    else
        m_host.showPicture(m_view->keyAt(item));
}

void LibraryForm::DBCtrlGrid_VEnter()
{
    // Enter plays only in the video library, and only when there is a current item.
    if (m_kind == LibraryKind::Video && m_grid->currentItem() >= 0)
        m_host.playVideo(m_view->keyAt(m_grid->currentItem()));
}

void LibraryForm::KT_VLIBAfterRefresh()
{
    const int count = m_view->itemCount();
    const bool empty = count == 0;
    m_grid->setEmptyLook(empty);
    // The grid's record panels are hidden through a property when the view is empty.
    m_grid->setProperty("recordPanelVisible", !empty);
    m_listViewButton->setEnabled(!empty);
    m_detailViewButton->setEnabled(!empty);
    if (m_itemCount)
        m_itemCount->setText(QString::number(count));
    // The current item is captured to see whether setting a new one changes it.
    const int current = m_grid->currentItem();
    if (!empty && current < 0)
        m_grid->setCurrentItem(qBound(0, m_view->cursor().recNo(), count - 1));
    // A new current item has shown its description already.
    if (m_grid->currentItem() == current)
        showCurrentDescription();
}
