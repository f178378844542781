#pragma once

#include <QWidget>

#include <memory>

class Cursor;
class FavoritesBook;
class FavoritesModel;
class PlaybackHost;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;

// The "Favorites" page (Tab_Fav): search by description, Back, selection,
// deletion, two layouts, the grid of favourites and the record panel of the
// current one. Playing (double click on the in picture, Enter in the grid) is
// the player's; the page asks for it through playRequested().
class FavoritesForm : public QWidget {
    Q_OBJECT
public:
    FavoritesForm(PlaybackHost &host, Cursor &page, QWidget *parent = nullptr);
    ~FavoritesForm() override;

    FavoritesBook &book() const { return *m_book; }
    QListView &grid() const { return *m_grid; }
    // Makes a row the current favourite.
    void setCurrentRow(int row);

    void SB_FSearchClick();
    void SB_FBackClick();
    void SB_FSelectAllClick();
    void SB_FUnselectAllClick();
    void SB_FDeleteClick();
    void SB_FListViewClick();
    void SB_FDetailViewClick();
    void DBCheckBox_FavMouseUp(bool shift);
    void DBEdit_FAVdescpEnter();
    void DBEdit_FAVdescpExit();
    void DBCtrlGrid_FavEnter();
    void KT_FAVAfterRefresh();

signals:
    void playRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBar();
    QWidget *buildRecordPanel();
    void showCurrent();
    void setTabCaption();
    void reportFailure();

    PlaybackHost &m_host;
    Cursor &m_page;
    std::unique_ptr<FavoritesBook> m_book;
    FavoritesModel *m_model = nullptr;
    QListView *m_grid = nullptr;
    QWidget *m_record = nullptr;
    QLabel *m_in = nullptr;
    QLabel *m_out = nullptr;
    QLabel *m_length = nullptr;
    QLineEdit *m_description = nullptr;
    QCheckBox *m_selected = nullptr;
    QLineEdit *m_search = nullptr;
    bool m_refreshing = false;
};
