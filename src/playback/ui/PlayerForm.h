#pragma once

#include "PlaybackEngines.h"
#include "PlaybackHost.h"
#include "playback/PlaybackState.h"

#include <QImage>
#include <QObject>
#include <QPointer>

class Catalogue;
class FavoritesBook;
class QAbstractButton;
class QLabel;
class QSlider;
class QTimer;

// The video player: plays the current item of the video page or the current
// favourite in VCX1, keeps the position read-out and the seek slider, and
// carries the player buttons, marks and "Add To Favorites".
//
// window is the main window; the form builds its controls into the
// containers found there by name (Panel_vControl, Panel_PDisp, Panel_vPlay).
class PlayerForm : public QObject {
    Q_OBJECT
public:
    PlayerForm(QWidget &window, PlaybackHost &host, Catalogue &catalogue, FavoritesBook &favorites,
        const PlaybackEngines &engines);

    const PlaybackState &state() const { return m_state; }
    QTimer &timerV() const { return *m_timerV; }
    // Plays a library item by its row (double click or Enter on the video page).
    void playLibraryItem(qint64 key);

public slots:
    void SB_vpPlayClick();
    void SB_vpStopClick();
    void SB_vpPauseClick();
    void SB_vpRepeatClick();
    void SB_vpFPreClick();
    void SB_vpFNextClick();
    void SB_vpMuteClick();
    void SB_vpZoomInClick();
    void SB_vpZoomOutClick();
    void SB_vpFitWindowClick();
    void SB_vpResetClick();
    void SB_vpFullScreenClick();
    void SB_vpUpdateIconClick();
    void SB_vpMinClick();
    void SB_vpMoutClick();
    void SB_vpAddFavClick();
    void SB_vpCap2memClick();
    void SB_vpCapFrameClick();
    void TBar_VolChange();
    void Timer_VTimer();
    void VCX1PlayerChangeState(int state);
    void VCX1PlayerEnd();
    void VCX1Click();

private:
    // 0 favourites, 1 videos, 2 pictures; -1 when the libraries are not shown.
    int activeLibraryPage() const;
    void showLibraryPage(int page);
    void playVideoPageItem();
    void playFavorite();
    void playTapeItem();
    void reportMissingLibraryFile();
    void reportMissingFavorite(const QString &file);
    bool openAndStart(const QString &file);
    // Opens the file for playing while it is webcast (0, or -1).
    int openForBroadcast(const QString &file);
    void fillInVideoSize(int width, int height, const QString &file);
    void placePicture(const QRect &rect);
    void zoom(bool in);
    void enablePlayerButtons();
    void setPreview(const char *name, const QImage &frame);
    bool playerPanelDetached() const;
    void bringPlayerToFront();
    void error(const QString &key);
    bool StoreCapturedFrame(QLabel *view);

    QAbstractButton *button(const char *name) const;
    QLabel *label(const char *name) const;
    template<class T = QWidget> T *find(const char *name) const;

    QWidget &m_window;
    PlaybackHost &m_host;
    Catalogue &m_catalogue;
    FavoritesBook &m_favorites;
    PlaybackEngines m_engines;
    CaptureEngine &m_player;
    QPointer<QWidget> m_view;
    QWidget *m_panel;
    QSlider *m_track;
    QTimer *m_timerV;
    PlaybackState m_state;
    QImage m_inPicture;
    QImage m_outPicture;
};
