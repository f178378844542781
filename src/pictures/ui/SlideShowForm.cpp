/*
 * Builds and runs the slide show beside the picture controls. The checkable Slide Show button
 * starts or stops it, and a repeating timer steps through a SlideShowList built from the library
 * view's filter, which the libraryView callback supplies at start. Each picture enters the view
 * through a TransitionPlayer, using the effect chosen in the combo box. isRunning reads only the
 * button's checked state, so each path that ends the show unchecks the button.
 */
#include "pictures/ui/SlideShowForm.h"

#include "pictures/PictureLoader.h"
#include "pictures/SlideTransition.h"
#include "pictures/ui/IView.h"
#include "pictures/ui/PictureHost.h"
#include "pictures/ui/TransitionPlayer.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#define S QStringLiteral

namespace {
// Length of each picture's transition in milliseconds, passed to TransitionPlayer::run.
constexpr int kTransitionMs = 500;
}

SlideShowForm::SlideShowForm(PictureHost &host, Cursor &list, IView &view, QVBoxLayout &controls,
    std::function<LibraryViewState()> libraryView, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_list(list)
    , m_view(view)
    , m_libraryView(std::move(libraryView))
    , m_timer(new QTimer(this))
    , m_player(new TransitionPlayer(view, this))
{
    setObjectName(S("SlideShowForm"));
    m_timer->setObjectName(S("Timer_Slide"));
    connect(m_timer, &QTimer::timeout, this, &SlideShowForm::Timer_SlideTimer);
    buildControls(controls);
}

void SlideShowForm::buildControls(QVBoxLayout &controls)
{
    // Two short rows, so the picture controls stay narrow.
    auto *row = new QWidget(controls.parentWidget());
    row->setObjectName(S("Panel_iSlide"));
    m_grid = new QGridLayout(row);
    m_grid->setContentsMargins(2, 0, 2, 0);
    m_grid->setVerticalSpacing(2);
    m_button = new QToolButton(row);
    m_button->setObjectName(S("SB_iSlide"));
    m_button->setText(S("Slide Show"));
    m_button->setToolTip(S("Slide show selected pictures"));
    m_button->setCheckable(true);
    connect(m_button, &QToolButton::clicked, this, &SlideShowForm::SB_iSlideClick);
    m_grid->addWidget(m_button, 0, 0);
    m_grid->addWidget(new QLabel(S("Delay"), row), 0, 1);
    m_delay = new QLineEdit(S("5"), row);
    m_delay->setObjectName(S("LMEdit_Slide"));
    m_delay->setToolTip(S("Slide show interval (seconds)"));
    m_delay->setMaxLength(3);
    // The validator and the 3-character limit keep the delay to whole seconds from 0 to 999. An
    // empty field is still accepted while editing, so start checks the text again.
    m_delay->setValidator(new QIntValidator(0, 999, m_delay));
    m_delay->setMaximumWidth(40);
    m_grid->addWidget(m_delay, 0, 2);
    m_grid->addWidget(new QLabel(S("Transition Effects"), row), 1, 0, 1, 2);
    m_effect = new QComboBox(row);
    m_effect->setObjectName(S("LCBox_SlideEffect"));
    m_effect->addItems(::SlideTransition::names());
    m_effect->setCurrentIndex(0);
    m_effect->setMinimumContentsLength(8);
    m_effect->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A column span of -1 stretches the effect box to the grid's right edge, which moves outward
    // as addTool adds columns.
    m_grid->addWidget(m_effect, 1, 2, 1, -1);
    controls.addWidget(row);
}

void SlideShowForm::addTool(QWidget *button)
{
    button->setParent(m_grid->parentWidget());
    // columnCount is one past the last used column, so each added tool lands at the right end of
    // the first row.
    m_grid->addWidget(button, 0, m_grid->columnCount());
}

bool SlideShowForm::isRunning() const
{
    return m_button->isChecked();
}

void SlideShowForm::SB_iSlideClick()
{
    if (m_button->isChecked())
        start();
    else
        stop();
}

void SlideShowForm::start()
{
    bool ok = false;
    // toInt fails on empty or non-numeric text; ok then stays false and the show does not start.
    const int seconds = m_delay->text().trimmed().toInt(&ok);
    if (!ok || seconds < 0) {
        // The show does not start; the button comes back up.
        m_button->setChecked(false);
        m_host.show(m_button, PictureHost::Kind::Error, m_host.message(S("MSG0815")), false);
        return;
    }
    // Seeded from the clock so that each show draws a different sequence from the generator used
    // for random transitions.
    m_random.seed(quint32(QDateTime::currentMSecsSinceEpoch()));
    const LibraryViewState state = m_libraryView();
    // When the list cannot start, stop is still called on it and the button comes back up.
    if (!m_list.start(state.filter, state.partial)) {
        m_button->setChecked(false);
        m_list.stop();
        return;
    }
    // A delay of 0 leaves the timer off, so the show holds the first picture until the user stops
    // it. A delay of 5 becomes a repeating interval of 5000 ms.
    if (seconds > 0) {
        m_timer->setInterval(seconds * 1000);
        m_timer->start();
    }
    // The first picture is shown at once rather than after the first interval.
    Timer_SlideTimer();
    m_host.bringViewToFront();
}

void SlideShowForm::stop()
{
    m_timer->stop();
    // Ends any transition still playing so that its paint hook leaves the view.
    m_player->finish();
    m_list.stop();
    m_host.bringViewToFront();
}

void SlideShowForm::stopWithMessage(const QString &key)
{
    m_button->setChecked(false);
    stop();
    m_host.show(m_button, PictureHost::Kind::Information, m_host.message(key), false);
}

void SlideShowForm::Timer_SlideTimer()
{
    m_host.bringViewToFront();
    // A tick that arrives after the list has closed shows nothing.
    if (!m_list.isOpen())
        return;
    if (m_list.count() == 0) {
        stopWithMessage(S("MSG0970"));
        return;
    }
    // Every picture in the list was tried and none could be loaded.
    if (!showNext())
        stopWithMessage(S("MSG0970"));
}

// Shows the next loadable picture of the list; a missing or damaged file
// is passed over. False when no picture of the list can be shown.
bool SlideShowForm::showNext()
{
    // At most one lap of count pictures is tried, so a list of only unreadable files ends instead
    // of looping.
    const int count = m_list.count();
    for (int tried = 0; tried < count; ++tried) {
        const QString file = m_list.currentFile();
        // The list advances before the file is checked. A skipped file is therefore not retried,
        // and the next tick begins after the shown one.
        m_list.advance();
        const PictureLoader::Header header = PictureLoader::readHeader(file);
        if (!header.errorKey.isEmpty())
            continue;
        // Larger pictures are shown reduced to the view, so read them so.
        const QSize viewSize = m_view.size();
        const bool larger
            = header.size.width() > viewSize.width() || header.size.height() > viewSize.height();
        const PictureLoader::Result loaded
            = PictureLoader::load(file, larger && !viewSize.isEmpty() ? viewSize : QSize());
        if (!loaded.ok())
            continue;
        // prepare grabs the view before the new image is set and run grabs it after, so the
        // transition plays between the two.
        m_player->prepare();
        if (viewTaken)
            viewTaken();
        m_view.setImage(loaded.image, true, loaded.fullSize);
        m_shownFile = file;
        m_player->run(SlideTransition(), kTransitionMs);
        return true;
    }
    return false;
}

int SlideShowForm::SlideTransition()
{
    // The combo index is passed on together with the show's seeded generator;
    // SlideTransition::pick decides what each index plays.
    return ::SlideTransition::pick(m_effect->currentIndex(), m_random);
}
