#pragma once

#include "database/Filter.h"
#include "pictures/SlideShowList.h"

#include <QObject>
#include <QRandomGenerator>

#include <functional>

class Cursor;
class IView;
class PictureHost;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TransitionPlayer;

// The slide show: SB_iSlide starts and stops it, Timer_Slide shows the
// next picture of the show list in the picture view with the transition
// chosen in LCBox_SlideEffect.
class SlideShowForm : public QObject {
    Q_OBJECT
public:
    struct LibraryViewState {
        Filter filter;
        bool partial = false;
    };

    // Builds the show's controls into controls; list is the scratch
    // cursor the show list runs on.
    SlideShowForm(PictureHost &host, Cursor &list, IView &view, QVBoxLayout &controls,
        std::function<LibraryViewState()> libraryView, QObject *parent = nullptr);

    // Called before the show puts a picture into the view.
    std::function<void()> viewTaken;

    // Puts another picture tool (scan, print) beside the show's button.
    void addTool(QWidget *button);

    bool isRunning() const;
    TransitionPlayer &transitions() const { return *m_player; }
    QString shownFile() const { return m_shownFile; }

    // Handlers.
    void SB_iSlideClick();
    void Timer_SlideTimer();
    // The transition for the next picture.
    int SlideTransition();

private:
    void buildControls(QVBoxLayout &controls);
    void start();
    void stop();
    void stopWithMessage(const QString &key);
    bool showNext();

    PictureHost &m_host;
    SlideShowList m_list;
    IView &m_view;
    std::function<LibraryViewState()> m_libraryView;
    QGridLayout *m_grid = nullptr;
    QToolButton *m_button = nullptr;
    QLineEdit *m_delay = nullptr;
    QComboBox *m_effect = nullptr;
    QTimer *m_timer;
    TransitionPlayer *m_player;
    QRandomGenerator m_random;
    QString m_shownFile;
};
