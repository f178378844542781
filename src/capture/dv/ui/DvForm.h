#pragma once

#include "capture/dv/TapeSearch.h"
#include "capture/dv/ui/DvHost.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <QWidget>

class CaptureEngine;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;

// The "DVC control" group of the recorder panel and the time code on the
// recorder display: transport of a connected DV camcorder's tape, the time
// code, search, marking a tape section, filing it in the video library,
// capturing it to a file, and a queue of sections captured one after another.
// The controls live in the main window and are found by name; the handlers
// keep the names of the controls and events.
class DvForm : public QObject {
    Q_OBJECT
public:
    DvForm(QWidget &window, CaptureEngine &engine, DvHost &host);
    ~DvForm() override;

    // Creates the controls the window lacks and connects the handlers.
    void install();

    TapeSearch &search() { return m_search; }
    QString tapeTitle() const { return m_tapeTitle; }
    // The batch queue: marked sections waiting, done or failed.
    int queuedSections() const { return static_cast<int>(m_queue.size()); }

    template<class T = QWidget> T *control(const char *name) const;

public slots:
    // Connect and disconnect of the recorder (the connect command's DV part).
    void recorderConnectionChanged(bool connected);

    // Transport command for all nine transport buttons.
    void SB_VCRplayClick();
    void Timer_TimeCodeTimer();
    void SB_VCRsearchClick();
    void SB_VCRminClick();
    void SB_VCRmoutClick();
    void SB_VCRaddClick();
    void SB_VCRcaptureClick();
    void Edit_MMExit();
    void Edit_SSExit();
    void Edit_FFExit();
    void Timer_VCRPlayTimer();

    // A tape item played from the library: the edits and marks are set; wind
    // to the mark in, then (after the webcast starts, or 2 s) play and stop
    // at the mark out.
    void playTapeSection(bool broadcasting);

    // Batch capture.
    void SB_VCRqueueClick();
    void SB_VCRbatchClick();

signals:
    // A marked-section capture or a tape-item play has ended (ok: it reached
    // its mark out).
    void sectionEnded(bool ok);

private:
    enum class Next { Nothing, Capture, TapePlay };

    void buildControls();
    void connectControls();
    void transport(QAbstractButton *pressed);
    void setLedColour(const QColor &colour);
    void setDvControlsEnabled(bool enabled);
    void showPlayGlyph(bool play);
    int currentNumber(); // after a fresh tick
    int markNumber(const char *button) const;
    QString markHint(const char *button) const;
    void setMark(const char *button, int number, const QString &hint);
    void finishMarkIn();
    void searchFinished(TapeSearch::Outcome outcome);
    void searchIdle();
    void startCapturePlay();
    void startTapePlay();
    void endSection(bool ok);
    void say(const QString &key, DvHost::Kind kind);
    void pressAndRun(const char *name, bool down);

    // Batch
    void runNextSection();
    void sectionDone(bool ok);
    void refreshQueue();

    QWidget &m_window;
    CaptureEngine &m_engine;
    DvHost &m_host;
    TapeSearch m_search;
    QTimer *m_timeCode = nullptr;
    QTimer *m_vcrPlay = nullptr;
    QTimer *m_markInWait = nullptr;
    QTimer *m_afterSearch = nullptr;
    Next m_next = Next::Nothing;
    bool m_broadcasting = false;
    bool m_sectionRunning = false;
    int m_currentNumber = 0;
    QString m_tapeTitle;
    QImage m_markInThumbnail;
    // Batch messages are kept for the summary instead of stopping the run.
    QStringList *m_quietMessages = nullptr;

    struct Section {
        int in = 0;
        int out = 0;
        QString inHint;
        QString outHint;
        QString inText; // "HH:MM:SS FF"
        enum class State { Waiting, Running, Done, Failed } state = State::Waiting;
        QString failure;
    };
    QVector<Section> m_queue;
    int m_batchIndex = -1;
    QStringList m_batchMessages;
};

template<class T> T *DvForm::control(const char *name) const
{
    return m_window.findChild<T *>(QLatin1String(name));
}
