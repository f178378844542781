#pragma once

#include <QObject>

class QWidget;
class TFormMain;

// Page commands of the left button column and the three display layouts:
// everything in the main window, separate windows, or a second monitor.
class LayoutForm : public QObject {
    Q_OBJECT
public:
    enum class Layout { Default, Windows, Dual };

    explicit LayoutForm(TFormMain &main);
    void connectControls();
    Layout layout() const { return m_layout; }

    // Shows the libraries page with a library tab (0 favourites, 1 video, 2 image).
    void showLibraryPage(int tab);
    // Watches mouse moves over the recorder and player buttons once they exist.
    void bindDisplayFocus();

public slots:
    void SB_VideoClick();
    void SB_ImageClick();
    void SB_ScheduleClick();
    void PageControl_LibTabActive();
    void RB_DispDefaultClick();
    void RB_DispWindowClick();
    void RB_DualDisplayClick();
    // The double-click on the player or capture video.
    void VCX1DblClick();
    void UpdateScreenDimension();
    void Panel_RDispMouseMove();
    void Panel_PDispMouseMove();
    void TForm_PResize();
    void TForm_IResize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setBevels(const QString &active);
    void centreRecorder();
    void moveInto(QWidget *child, QWidget *parent, bool fills);
    bool anyDetachedVisible() const;
    QWidget *w(const char *name) const;

    TFormMain &m_main;
    Layout m_layout = Layout::Default;
};
