/*
 * Runs the favourites page's "Play Selected" sequence. The SB_SeqPlay button starts or ends a
 * SequentialRun over the run list, and a 50 ms timer advances it. The form also serves as the
 * run's SequenceDisplay, placing, raising and hiding the two sequence views and showing the total
 * length. The controls panel stays disabled from a successful startRun until endRun, which an
 * unclick or the end of the run calls.
 */
#include "SequentialPlayForm.h"

#include "PlaybackHost.h"
#include "capture/engine/CaptureEngine.h"
#include "database/Cursor.h"
#include "database/TextForms.h"
#include "playback/SequentialRun.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QTimer>

template<class T> T *SequentialPlayForm::find(const char *name) const
{
    return m_window.findChild<T *>(QLatin1String(name));
}

// The button is looked up once here, so it must already be a child of the window when the form is
// built.
SequentialPlayForm::SequentialPlayForm(QWidget &window, PlaybackHost &host, Cursor &runList,
    Cursor &favorites, const PlaybackEngines &engines)
    : QObject(&window)
    , m_window(window)
    , m_host(host)
    , m_favorites(favorites)
    , m_engines(engines)
    , m_button(find<QAbstractButton>("SB_SeqPlay"))
{
    setObjectName(QStringLiteral("SequentialPlayForm"));
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer_sp"));
    m_timer->setInterval(50);
    // Both sequence engines are dereferenced here, so each must be set before the form is built.
    m_run = new SequentialRun(runList, *engines.sequence[0], *engines.sequence[1], *this, this);
    // The page shows favourites leaving the run as they are unselected.
    connect(m_run, &SequentialRun::unselected, &m_favorites, [this] { m_favorites.refresh(); });
    connect(m_timer, &QTimer::timeout, this, &SequentialPlayForm::Timer_spTimer);
    connect(m_button, &QAbstractButton::clicked, this, &SequentialPlayForm::SB_SeqPlayClick);
    for (QWidget *view : m_engines.sequenceView)
        if (view)
            view->hide();
}

SequentialPlayForm::~SequentialPlayForm() = default;

void SequentialPlayForm::resetReadout()
{
    if (QWidget *info = find<QWidget>("Panel_Vinfo"))
        info->hide();
    // Lets pending events, such as the repaint for the hidden panel, run before the player view is
    // hidden.
    QCoreApplication::processEvents();
    if (m_engines.playerView)
        m_engines.playerView->hide();
    if (auto *current = find<QLabel>("LED_PCurrent"))
        current->setText(QStringLiteral("--:--:--"));
}

void SequentialPlayForm::SB_SeqPlayClick()
{
    // The button has already toggled when clicked arrives, so checked means a run was asked for.
    if (m_button->isChecked())
        startRun();
    else
        endRun();
}

void SequentialPlayForm::startRun()
{
    resetReadout();
    // An empty text means the run started; anything else is a key for the host's message table.
    const QString problem = m_run->start();
    if (!problem.isEmpty()) {
        m_button->setChecked(false);
        m_host.show(&m_window, PlaybackHost::Kind::Error, m_host.message(problem), false);
        m_favorites.refresh();
        return;
    }
    if (QWidget *controls = find<QWidget>("Panel_vControl"))
        controls->setEnabled(false);
    QWidget *formP = find<QWidget>("TForm_P");
    QWidget *panel = find<QWidget>("Panel_vPlay");
    const int primaryWidth = QGuiApplication::primaryScreen()
        ? QGuiApplication::primaryScreen()->geometry().width()
        : 0;
    // With a 1920-pixel primary screen, a play form at x 1921 keeps its size; any other position
    // takes the first sequence view's size.
    if (formP && panel && panel->window() == formP && formP->x() != primaryWidth + 1
        && m_engines.sequenceView[0])
        formP->resize(m_engines.sequenceView[0]->size());
    if (QWidget *display = find<QWidget>("Panel_PDisp"))
        display->setStyleSheet(QStringLiteral("QLabel { color: lime }"));
    m_timer->start();
    m_favorites.refresh();
}

void SequentialPlayForm::Timer_spTimer()
{
    // False means the run is over. The button is unchecked here because endRun leaves it alone.
    if (!m_run->tick()) {
        m_button->setChecked(false);
        endRun();
    }
}

void SequentialPlayForm::endRun()
{
    resetReadout();
    if (QWidget *controls = find<QWidget>("Panel_vControl"))
        controls->setEnabled(true);
    m_timer->stop();
    const int skipped = m_run->skippedCount();
    m_run->stop();
    m_favorites.refresh();
    if (skipped > 0)
        m_host.show(&m_window, PlaybackHost::Kind::Warning,
            m_host.message(QStringLiteral("MSG0203")), false);
}

void SequentialPlayForm::placePicture(int engine, const QRect &rect)
{
    if (QWidget *view = m_engines.sequenceView[engine]; view && rect.isValid())
        view->setGeometry(rect);
}

void SequentialPlayForm::showInFront(int engine)
{
    if (QWidget *view = m_engines.sequenceView[engine]) {
        view->show();
        view->raise();
    }
}

void SequentialPlayForm::hidePicture(int engine)
{
    if (QWidget *view = m_engines.sequenceView[engine])
        view->hide();
}

void SequentialPlayForm::showLength(int milliseconds)
{
    if (auto *total = find<QLabel>("LED_PTotal"))
        total->setText(TextForms::FormatTimeMS(milliseconds));
    if (auto *track = find<QSlider>("TrackB_V")) {
        // A negative length gives a range of zero. The tick interval is a two-hundredth of the
        // length, at least 1: 90000 ms gives 450, and 150 ms gives 1.
        track->setMaximum(std::max(milliseconds, 0));
        track->setTickInterval(std::max(milliseconds / 200, 1));
    }
}
