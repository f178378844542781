/*
 * Declares the form that ties the SB_SeqPlay button and a 50 ms timer to a SequentialRun and acts
 * as that run's SequenceDisplay for the two sequence views.
 */
#pragma once

#include "PlaybackEngines.h"
#include "playback/SequenceDisplay.h"

#include <QObject>

class Cursor;
class PlaybackHost;
class QAbstractButton;
class QTimer;
class SequentialRun;

// "Play Selected" on the favourites page: the run of the selected
// favourites in VCX_Seq1 and VCX_Seq2, driven by Timer_sp.
class SequentialPlayForm : public QObject, public SequenceDisplay {
    Q_OBJECT
public:
    SequentialPlayForm(QWidget &window, PlaybackHost &host, Cursor &runList, Cursor &favorites,
        const PlaybackEngines &engines);
    ~SequentialPlayForm() override;

    // Both references stay valid for the form's life, since the run and the timer are its QObject
    // children.
    SequentialRun &run() const { return *m_run; }
    QTimer &timerSp() const { return *m_timer; }

    void SB_SeqPlayClick();
    void Timer_spTimer();

    void placePicture(int engine, const QRect &rect) override;
    void showInFront(int engine) override;
    void hidePicture(int engine) override;
    void showLength(int milliseconds) override;

private:
    void startRun();
    void endRun();
    void resetReadout();
    template<class T = QWidget> T *find(const char *name) const;

    QWidget &m_window;
    PlaybackHost &m_host;
    Cursor &m_favorites;
    // Held by value, so the engine and view pointers are read from this copy.
    PlaybackEngines m_engines;
    QAbstractButton *m_button;
    QTimer *m_timer;
    SequentialRun *m_run;
};
