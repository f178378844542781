#pragma once

#include "RecordPanelDelegate.h"
#include "library/LibraryKind.h"

#include <QHash>
#include <QWidget>

#include <memory>
#include <optional>

class CategoryEditor;
class CategoryTreeModel;
class CategoryTreeView;
class Cursor;
class LibraryGridView;
class LibraryHost;
class LibraryItemModel;
class LibrarySearch;
class LibraryView;
class QAbstractButton;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;
class QHBoxLayout;
class QToolButton;

// A library page (videos or pictures): the category panel, the search
// panel, the tool bar and the grid of record panels over the page cursor.
// Controls carry the names the rest of the program and the window status
// look for (video names such as SB_VSelectAll, picture names SB_iSelectAll);
// handlers carry the video names.
class LibraryForm : public QWidget {
    Q_OBJECT
public:
    LibraryForm(LibraryKind kind, LibraryHost &host, Cursor &pageCursor, QWidget *parent = nullptr);
    ~LibraryForm() override;

    LibraryKind kind() const { return m_kind; }
    // The control name of this page's twin of a video-page control.
    QString controlName(const QString &videoName) const;
    template<typename T = QWidget> T *control(const QString &videoName) const
    {
        return findChild<T *>(controlName(videoName));
    }

    LibraryView &view() const { return *m_view; }
    LibraryItemModel &itemModel() const { return *m_items; }
    LibraryGridView &grid() const { return *m_grid; }
    CategoryTreeModel &categoryModel() const { return *m_catModel; }
    CategoryTreeModel &searchScopeModel() const { return *m_scopeModel; }
    // The video info panel's contents (video page only). The main window
    // puts them into its info panel in the left display area; until then
    // they form a panel of their own.
    QWidget *infoPanel() const { return m_infoPanel; }
    void placeInfoPanel(QWidget *container);
    // Room for the buttons other parts add (import, export, send, ...).
    QHBoxLayout *toolBarLayout() const { return m_toolBar; }

    // The page filter as stored in the window status ("V Last Folder").
    QString filterText() const;
    void setFilterText(const QString &text);
    // Sets filter and layout after the databases opened; refreshes.
    void start();
    void refreshPage();
    QString searchScope() const;

    // Handlers (video names; the picture page runs the same ones).
    void ElTree_vCatMouseUp();
    void SB_vCatNewClick();
    void SB_vCatRenameClick();
    void SB_vCatDeleteClick();
    void SB_vCatExpandClick();
    void SB_vCatCollapseClick();
    void ElTree_vCatDragDrop(const QModelIndex &target, qint64 draggedKey);
    void ElTree_vCatSearchClick();
    void SB_VSelectAllClick();
    void SB_VUnselectAllClick();
    void SB_VDeleteClick();
    void SB_VEmptyClick();
    void SB_VListViewClick();
    void SB_VDetailViewClick();
    void SB_VShowSubClick();
    void SB_VCategoryClick();
    void SB_VSearchClick();
    void DBCheckBox_VMouseUp(int item, bool shift);
    void DBImage_VClick(int item);
    void DBImage_VDblClick(int item);
    void DBCtrlGrid_VEnter();
    void SB_vStartSearchClick();
    void SB_vResetCriteriaClick();
    void CB_vAdvancedClick();
    void CB_iSearchDateClick();
    void Memo_DescpClick();
    void Memo_DescpKeyUp(int key);
    void Memo_DescpExit();
    void SB_VUpdateClick();
    void KT_VLIBAfterRefresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildCategoryPanel();
    QWidget *buildSearchPanel();
    QWidget *buildToolBar();
    QWidget *buildInfoPanel();
    void onClick(const QString &videoName, void (LibraryForm::*handler)());
    void connectControls();
    void connectCategoryPanel();
    void connectSearchPanel();
    QToolButton *toolButton(const QString &videoName, const QString &hint, bool checkable);
    void status(const QString &key, bool hint);
    QString workingTreeFile() const;
    QString defaultTreeFile() const;
    void loadTree(CategoryTreeModel &model);
    void saveTree();
    void reportSave(const QString &error, const QString &keptAs);
    void setRecycleBinButtons();
    void showCurrentDescription();
    QWidget *shownInfoPanel() const { return m_infoHost ? m_infoHost : m_infoPanel; }
    void resetTimeRange();
    bool dragPanelHeight(QWidget *panel, QEvent *event);

    LibraryKind m_kind;
    LibraryHost &m_host;
    std::unique_ptr<LibraryView> m_view;
    LibraryItemModel *m_items;
    CategoryTreeModel *m_catModel;
    CategoryTreeModel *m_scopeModel;
    std::unique_ptr<CategoryEditor> m_editor;
    std::unique_ptr<LibrarySearch> m_search;
    LibraryGridView *m_grid = nullptr;
    CategoryTreeView *m_catTree = nullptr;
    CategoryTreeView *m_scopeTree = nullptr;
    QFrame *m_catPanel = nullptr;
    QFrame *m_searchPanel = nullptr;
    QWidget *m_infoPanel = nullptr;
    QWidget *m_infoHost = nullptr;
    QHBoxLayout *m_toolBar = nullptr;
    QLineEdit *m_categoryEdit = nullptr;
    QLabel *m_itemCount = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QHash<QString, QLabel *> m_infoFields; // field -> its label in the info panel
    QWidget *m_listViewButton = nullptr;
    QWidget *m_detailViewButton = nullptr;
    std::optional<RecordPanelGeometry> m_detailGeometry;
    bool m_draggingHeight = false;
};
