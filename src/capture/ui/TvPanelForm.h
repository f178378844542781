#pragma once

#include "capture/ChannelList.h"

#include <QObject>
#include <QPointer>

class CaptureEngine;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class TvPanelHost;

// The recorder's TV panel: the TV button, the channel field with Enter, the
// channel search, the automatic scan, the named channel list and the set-up
// of country, TV format and reception.
//
// Search and scan run step by step from the event loop: each step tunes one
// channel and looks for the signal once the tuner has had time to lock, so
// the window stays live and a close, a disconnect or the button released
// ends them between two steps.
class TvPanelForm : public QObject {
    Q_OBJECT

public:
    TvPanelForm(QWidget &window, CaptureEngine &engine, TvPanelHost &host);
    ~TvPanelForm() override;

    // Builds the controls onto the recorder panel and fills the set-up lists.
    void install();

    const ChannelList &channels() const { return m_channels; }
    bool isSearching() const { return m_flow != Flow::None; }

    // Handlers.
    void SB_TVPanelClick();
    void SB_vrTVsetClick();
    void SB_vrTVprevClick();
    void SB_vrTVnextClick();
    void SB_vrTVtuneClick();
    void SB_vrTVsaveClick();
    void SB_vrTVupdateClick();
    void SB_vrTVsetupClick();
    void ElTree_TVchMouseUp();
    void ElTree_TVchKeyUp(int key);
    void CB_TVcountryChange();
    void CB_TVformatChange();
    void RB_AntClick();
    void RB_CableClick();

signals:
    // A search or scan has ended (for tests and measurements).
    void flowFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Flow { None, Search, Scan };

    template<class T = QWidget> T *control(const char *name) const;
    void buildControls();
    QWidget *buildTvPanel(QWidget *parent, QWidget *setup);
    void connectControls();
    void setTvControlsEnabled(bool enabled);
    void showChannel(int channel);
    void markTuned();
    QString channelListPath() const;
    // "" or the status text that says the file was damaged.
    QString loadChannelList();
    void saveChannelList();
    void refreshListView();
    void chooseSelected();
    int selectedRow() const;

    void startSearch(int step);
    void searchStep();
    void afterSearchLock();
    void endSearch();
    void scanStep();
    void afterScanLock();
    void endScan(bool runEnter);
    void stopFlows();
    void later(int milliseconds, void (TvPanelForm::*step)());

    QWidget &m_window;
    CaptureEngine &m_engine;
    TvPanelHost &m_host;
    ChannelList m_channels;

    // Steps queued for an older flow see a newer number and do nothing.
    int m_generation = 0;
    Flow m_flow = Flow::None;
    int m_channel = 0;
    int m_direction = 0;
    int m_lastFound = 1;
    bool m_listDamaged = false;

    QPointer<QAbstractButton> m_tvButton;
    QPointer<QAbstractButton> m_tuneButton;
    QPointer<QLineEdit> m_preset;
    QPointer<QLineEdit> m_name;
    QPointer<QTreeWidget> m_list;
    QPointer<QLabel> m_channelLabel;
    QPointer<QComboBox> m_country;
    QPointer<QComboBox> m_format;
};
