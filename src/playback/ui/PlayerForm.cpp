/*
 * Drives the player engine from widgets of the main window that it looks up by object name after
 * PlayerControls::build has created them. Play chooses its source from the active library page: a
 * video row, a tape row passed to playTapeItem, or the current favourite; openAndStart then loads
 * the file, sizes the picture and enables the buttons. While playing, the 100 ms timer keeps the
 * seek slider and time read-out in step and asks m_state whether a favourite's segment has ended.
 * Marks, captured frames and thumbnail updates take the engine's current frame and write it to the
 * favourites book or the catalogue cursors.
 */
#include "PlayerForm.h"

#include "PlayerControls.h"
#include "capture/FrameCapture.h"
#include "capture/engine/CaptureEngine.h"
#include "database/Catalogue.h"
#include "database/TextForms.h"
#include "playback/FavoritesBook.h"
#include "playback/MissingFile.h"
#include "playback/PlayerGeometry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

namespace {

#define S QStringLiteral

// Buttons enabled by openAndStart once a file is open; Play is on from the start and Add only
// after a Mark In, so neither is listed.
const char *const kLoadedButtons[] = { "SB_vpMin", "SB_vpMout", "SB_vpZoomIn", "SB_vpZoomOut",
    "SB_vpFitWindow", "SB_vpReset", "SB_vpFullScreen", "SB_vpFPre", "SB_vpFNext", "SB_vpStop",
    "SB_vpPause", "SB_vpRepeat", "SB_vpCap2mem", "SB_vpCapFrame", "SB_vpMute", "SB_vpUpdateIcon" };

// Same size as the preview labels built by PlayerControls.
const QSize kPreviewSize(58, 44);

void raise(QWidget *w)
{
    if (!w)
        return;
    w->raise();
    if (w->isWindow())
        w->activateWindow();
}

} // namespace

template<class T> T *PlayerForm::find(const char *name) const
{
    // Searches every descendant of the main window and gives null when the name is absent; many
    // callers dereference the result directly, so those names must exist.
    return m_window.findChild<T *>(QLatin1String(name));
}

QAbstractButton *PlayerForm::button(const char *name) const
{
    return find<QAbstractButton>(name);
}

QLabel *PlayerForm::label(const char *name) const
{
    return find<QLabel>(name);
}

PlayerForm::PlayerForm(QWidget &window, PlaybackHost &host, Catalogue &catalogue,
    FavoritesBook &favorites, const PlaybackEngines &engines)
    : QObject(&window)
    , m_window(window)
    , m_host(host)
    , m_catalogue(catalogue)
    , m_favorites(favorites)
    , m_engines(engines)
    , m_player(*engines.player)
    , m_view(engines.playerView)
{
    setObjectName(S("PlayerForm"));
    // The controls must exist before the lookups and connections below can find them.
    PlayerControls::build(*find<QWidget>("Panel_vControl"), *find<QWidget>("Panel_PDisp"));
    m_panel = find<QWidget>("Panel_vPlay");
    m_track = find<QSlider>("TrackB_V");
    m_timerV = new QTimer(this);
    m_timerV->setObjectName(S("Timer_V"));
    // The timer is started only when the engine reports playing.
    m_timerV->setInterval(100);

    const struct {
        const char *name;
        void (PlayerForm::*slot)();
    } clicks[] = { { "SB_vpPlay", &PlayerForm::SB_vpPlayClick },
        { "SB_vpStop", &PlayerForm::SB_vpStopClick },
        { "SB_vpPause", &PlayerForm::SB_vpPauseClick },
        { "SB_vpRepeat", &PlayerForm::SB_vpRepeatClick },
        { "SB_vpFPre", &PlayerForm::SB_vpFPreClick },
        { "SB_vpFNext", &PlayerForm::SB_vpFNextClick },
        { "SB_vpMute", &PlayerForm::SB_vpMuteClick },
        { "SB_vpZoomIn", &PlayerForm::SB_vpZoomInClick },
        { "SB_vpZoomOut", &PlayerForm::SB_vpZoomOutClick },
        { "SB_vpFitWindow", &PlayerForm::SB_vpFitWindowClick },
        { "SB_vpReset", &PlayerForm::SB_vpResetClick },
        { "SB_vpFullScreen", &PlayerForm::SB_vpFullScreenClick },
        { "SB_vpUpdateIcon", &PlayerForm::SB_vpUpdateIconClick },
        { "SB_vpMin", &PlayerForm::SB_vpMinClick }, { "SB_vpMout", &PlayerForm::SB_vpMoutClick },
        { "SB_vpAddFav", &PlayerForm::SB_vpAddFavClick },
        { "SB_vpCap2mem", &PlayerForm::SB_vpCap2memClick },
        { "SB_vpCapFrame", &PlayerForm::SB_vpCapFrameClick } };
    for (const auto &c : clicks)
        connect(button(c.name), &QAbstractButton::clicked, this, c.slot);
    connect(m_timerV, &QTimer::timeout, this, &PlayerForm::Timer_VTimer);
    connect(
        &m_player, &CaptureEngine::OnPlayerChangeState, this, &PlayerForm::VCX1PlayerChangeState);
    connect(&m_player, &CaptureEngine::OnPlayerEnd, this, &PlayerForm::VCX1PlayerEnd);
    connect(&m_player, &CaptureEngine::OnClick, this, &PlayerForm::VCX1Click);

    auto *volume = find<QSlider>("TBar_Vol");
    if (m_engines.recorder)
        volume->setValue(m_engines.recorder->SetMasterAudioVolume(4, -1));
    connect(volume, &QSlider::valueChanged, this, &PlayerForm::TBar_VolChange);
}

void PlayerForm::error(const QString &key)
{
    m_host.show(&m_window, PlaybackHost::Kind::Error, m_host.message(key), false);
}

int PlayerForm::activeLibraryPage() const
{
    auto *right = find<QTabWidget>("PageControl_Right");
    auto *lib = find<QTabWidget>("PageControl_Lib");
    // A missing right page control counts as the libraries being shown; a missing library control
    // gives -1.
    if (!lib || (right && right->currentWidget() != find<QWidget>("Tab_Libraries")))
        return -1;
    return lib->currentIndex();
}

void PlayerForm::showLibraryPage(int page)
{
    if (auto *right = find<QTabWidget>("PageControl_Right"))
        right->setCurrentWidget(find<QWidget>("Tab_Libraries"));
    if (auto *lib = find<QTabWidget>("PageControl_Lib"))
        lib->setCurrentIndex(page);
}

bool PlayerForm::playerPanelDetached() const
{
    QWidget *p = find<QWidget>("TForm_P");
    // Detached means the player panel's top-level window is TForm_P.
    return p && m_panel && m_panel->window() == p;
}

void PlayerForm::bringPlayerToFront()
{
    QWidget *p = find<QWidget>("TForm_P");
    if (p && p->isVisible()) {
        raise(p);
    } else {
        raise(m_panel);
        raise(m_view);
    }
}

void PlayerForm::playLibraryItem(qint64 key)
{
    Cursor &vlib = m_catalogue.KT_VLIB();
    const int index = vlib.indexOfKey(key);
    // An unknown key leaves the cursor where it is, and Play still runs on that row.
    if (index >= 0)
        vlib.moveTo(index);
    SB_vpPlayClick();
}

void PlayerForm::SB_vpPlayClick()
{
    if (QWidget *info = find<QWidget>("Panel_Vinfo"))
        info->hide();
    // Pending events are processed so the hidden info panel is gone before the file is opened.
    QCoreApplication::processEvents();
    if (QAbstractButton *pause = button("SB_vpPause"))
        pause->setChecked(false);
    const int page = activeLibraryPage();
    Cursor &vlib = m_catalogue.KT_VLIB();
    // Page 1 is the video page; a closed or empty cursor means nothing to play there.
    const bool videos = page == 1 && vlib.isOpen() && !vlib.isEmpty();
    // Rows with ID "VCR" go to the tape path, which skips showing the picture view.
    if (videos && vlib.value(S("ID")).toString() == S("VCR")) {
        playTapeItem();
        return;
    }
    if (m_view)
        m_view->show();
    Cursor &fav = m_catalogue.KT_FAV();
    // Pages other than videos and favourites only hide the info panel and show the view.
    if (videos)
        playVideoPageItem();
    else if (page == 0 && fav.isOpen() && !fav.isEmpty())
        playFavorite();
}

void PlayerForm::playVideoPageItem()
{
    Cursor &vlib = m_catalogue.KT_VLIB();
    // Clearing the segment bounds left by a favourite lets a library video play to its end.
    m_state.segmentStart = 0;
    m_state.segmentEnd = 0;
    m_state.playedFile = vlib.value(S("File")).toString();
    if (!QFileInfo(m_state.playedFile).isFile()) {
        reportMissingLibraryFile();
        return;
    }
    m_state.playedId = vlib.value(S("ID")).toString();
    m_state.playedDescription = vlib.value(S("Descp")).toString();
    m_state.playedLibraryKey = vlib.currentKey();
    if (!playerPanelDetached()) {
        if (QWidget *info = find<QWidget>("Panel_Vinfo"))
            info->hide();
    } else {
        raise(find<QWidget>("TForm_P"));
    }
    raise(m_view);
    const qint64 key = vlib.currentKey();
    if (!openAndStart(m_state.playedFile))
        return;
    int w = 0, h = 0;
    m_player.PlayerGetVideoSize(w, h);
    // The size is written back only while the cursor is still on the row that was opened, so it
    // cannot land on another record.
    if (vlib.currentKey() == key)
        fillInVideoSize(w, h, m_state.playedFile);
}

void PlayerForm::fillInVideoSize(int width, int height, const QString &file)
{
    Cursor &vlib = m_catalogue.KT_VLIB();
    // An unchanged size skips the edit; a failed post is cancelled so the row is left unedited.
    if (vlib.value(S("Vx")).toInt() == width && vlib.value(S("Vy")).toInt() == height)
        return;
    vlib.edit();
    vlib.setValue(S("Vx"), width);
    vlib.setValue(S("Vy"), height);
    vlib.setValue(S("Size"), TextForms::sizeText(QFileInfo(file).size()));
    if (!vlib.post())
        vlib.cancel();
}

void PlayerForm::reportMissingLibraryFile()
{
    Cursor &vlib = m_catalogue.KT_VLIB();
    showLibraryPage(1);
    if (QWidget *grid = find<QWidget>("DBCtrlGrid_V"))
        grid->setFocus();
    const int driveType = vlib.value(S("DRIVETYPE")).toInt();
    // Volumes that can be inserted get a message only; otherwise the user may delete the row.
    if (MissingFile::adviceFor(driveType) == MissingFile::Advice::InsertVolume) {
        const QString text = MissingFile::insertVolumeText(
            [this](const QString &key) { return m_host.message(key); },
            vlib.value(S("DRIVE")).toString(), vlib.value(S("VOL")).toString());
        m_host.show(&m_window, PlaybackHost::Kind::Information, text, false);
        return;
    }
    // Anything but Yes, including closing the dialog, keeps the row.
    if (m_host.show(&m_window, PlaybackHost::Kind::Confirmation, m_host.message(S("MSG0023")), true)
        != PlaybackHost::Answer::Yes)
        return;
    vlib.remove();
    vlib.refresh();
}

void PlayerForm::playFavorite()
{
    Cursor &fav = m_catalogue.KT_FAV();
    const QString file = fav.value(S("File")).toString();
    if (!QFileInfo(file).isFile()) {
        reportMissingFavorite(file);
        return;
    }
    m_state.playedFile = file;
    m_state.playedId = fav.value(S("ID")).toString();
    m_state.playedDescription = fav.value(S("Descp")).toString();
    // -1 marks a favourite as having no library row.
    m_state.playedLibraryKey = -1;
    const int markIn = fav.value(S("Min")).toInt();
    const int markOut = fav.value(S("Mout")).toInt();
    const QRect view(fav.value(S("Left")).toInt(), fav.value(S("Top")).toInt(),
        fav.value(S("Width")).toInt(), fav.value(S("Height")).toInt());
    if (playerPanelDetached())
        raise(find<QWidget>("TForm_P"));
    raise(m_view);
    if (!openAndStart(file))
        return;
    m_state.segmentStart = markIn;
    m_player.PlayerSetPos(markIn);
    // A favourite reaching past the end of a shortened file stops at the end.
    m_state.segmentEnd = m_state.videoLength > 0 ? std::min(markOut, m_state.videoLength) : markOut;
    // A stored view without size keeps the centred placement openAndStart made.
    if (view.width() > 0 && view.height() > 0)
        placePicture(view);
}

void PlayerForm::reportMissingFavorite(const QString &file)
{
    const QString text = m_host.message(S("MSG0201")) + file + m_host.message(S("MSG0202"));
    if (m_host.show(&m_window, PlaybackHost::Kind::Confirmation, text, true)
        != PlaybackHost::Answer::Yes)
        return;
    Cursor &fav = m_catalogue.KT_FAV();
    // The row is removed only while the cursor still holds that file; the refresh runs either way.
    if (fav.value(S("File")).toString() == file)
        fav.remove();
    fav.refresh();
}

bool PlayerForm::openAndStart(const QString &file)
{
    QAbstractButton *broadcast = button("SB_vpBroadcast");
    const bool broadcasting = broadcast && broadcast->isChecked();
    if (broadcasting ? openForBroadcast(file) != 0 : m_player.PlayerOpen(file) != 0) {
        error(broadcasting ? S("MSG0116") : S("MSG0064"));
        if (broadcasting) {
            // The webcast ends with the failed item.
            broadcast->setChecked(false);
            // The unchecked state is also emitted as a click so whatever listens to the webcast
            // button sees it turned off.
            emit broadcast->clicked(false);
        }
        return false;
    }
    m_state.videoLength = m_player.PlayerGetLenMS();
    // A negative length leaves the slider with a maximum of 0.
    m_track->setMaximum(std::max(m_state.videoLength, 0));
    m_track->setTickInterval(1000);
    label("LED_PTotal")->setText(TextForms::FormatTimeMS(m_state.videoLength));
    int w = 0, h = 0;
    m_player.PlayerGetVideoSize(w, h);
    QWidget *formP = find<QWidget>("TForm_P");
    const int primaryWidth = QGuiApplication::primaryScreen()
        ? QGuiApplication::primaryScreen()->geometry().width()
        : 0;
    // A detached form is resized to the video plus a 2-pixel border, except while its x equals the
    // primary screen's width plus one.
    if (playerPanelDetached() && formP->x() != primaryWidth + 1)
        formP->resize(w + 2, h + 2);
    placePicture(PlayerGeometry::centred(m_panel->size(), QSize(w, h)));
    // Stop is enabled only after an earlier open, so this must be read before enablePlayerButtons;
    // only then is the player raised.
    const bool playedBefore = button("SB_vpStop")->isEnabled();
    m_player.PlayerStart();
    if (playedBefore)
        bringPlayerToFront();
    m_track->setEnabled(true);
    m_track->setValue(0);
    enablePlayerButtons();
    const QString lime = S("color: lime");
    find<QWidget>("Panel_PDisp")->setStyleSheet(S("QLabel { color: lime }"));
    label("LED_PTotal")->setStyleSheet(lime);
    for (const char *n : { "LED_PCurrent", "L_vpCurrent" })
        label(n)->setStyleSheet(broadcasting ? S("color: red") : lime);
    return true;
}

int PlayerForm::openForBroadcast(const QString &file)
{
    // The port and the viewer limit of the "WEBCAST" settings.
    auto number = [this](const char *name) {
        auto *edit = find<QLineEdit>(name);
        // A missing field or text that is not a number gives 0.
        return edit ? edit->text().trimmed().toInt() : 0;
    };
    return m_player.PlayerOpenBroadcast(file, number("E_WBport"), number("E_WBconnections"));
}

void PlayerForm::enablePlayerButtons()
{
    for (const char *name : kLoadedButtons)
        button(name)->setEnabled(true);
}

void PlayerForm::placePicture(const QRect &rect)
{
    if (m_view)
        m_view->setGeometry(rect);
    // The engine gets the same size so its picture matches the widget.
    m_player.PlayerSetSize(rect.width(), rect.height());
}

void PlayerForm::VCX1PlayerChangeState(int state)
{
    m_state.playerState = state;
    // Other states leave the timer as it is; it is stopped only at the end without Repeat.
    if (state == CaptureEngine::PlayerPlaying)
        m_timerV->start();
}

void PlayerForm::Timer_VTimer()
{
    const int pos = m_player.PlayerGetPos();
    // While the user drags the slider the engine follows it; otherwise the slider follows the
    // engine.
    if (m_track->isSliderDown())
        m_player.PlayerSetPos(m_track->value());
    else
        m_track->setValue(pos);
    label("LED_PCurrent")->setText(TextForms::FormatTimeMS(pos));
    switch (m_state.segmentAction(pos, button("SB_vpRepeat")->isChecked())) {
    case PlaybackState::SegmentAction::SeekToStart:
        m_player.PlayerSetPos(m_state.segmentStart);
        break;
    case PlaybackState::SegmentAction::Stop:
        m_player.PlayerStop();
        break;
    case PlaybackState::SegmentAction::None:
        break;
    }
}

void PlayerForm::VCX1PlayerEnd()
{
    label("LED_PCurrent")->setText(label("LED_PTotal")->text());
    m_track->setValue(m_track->maximum());
    if (button("SB_vpRepeat")->isChecked()) {
        // A favourite loops from its own in point.
        m_player.PlayerSetPos(std::max(m_state.segmentStart, 1));
        m_player.PlayerStart();
    } else {
        m_timerV->stop();
    }
}

void PlayerForm::SB_vpStopClick()
{
    m_player.PlayerStop();
    // Stop also rewinds, unlike Pause which stops where it is.
    m_player.PlayerSetPos(0);
}

void PlayerForm::SB_vpPauseClick()
{
    if (button("SB_vpPause")->isChecked())
        m_player.PlayerStop();
    else
        m_player.PlayerStart();
}

void PlayerForm::SB_vpRepeatClick()
{
    label("Label_PRepeat")
        ->setStyleSheet(
            button("SB_vpRepeat")->isChecked() ? S("color: lime") : S("color: #005B00"));
}

void PlayerForm::SB_vpFPreClick()
{
    m_player.PlayerSetFrame(m_player.PlayerGetFrame() - 1);
}

void PlayerForm::SB_vpFNextClick()
{
    m_player.PlayerSetFrame(m_player.PlayerGetFrame() + 1);
}

void PlayerForm::SB_vpMuteClick()
{
    m_player.PlayerSetMute(button("SB_vpMute")->isChecked());
}

void PlayerForm::TBar_VolChange()
{
    // The same first argument as in the constructor, with the slider's new value.
    if (m_engines.recorder)
        m_engines.recorder->SetMasterAudioVolume(4, find<QSlider>("TBar_Vol")->value());
}

void PlayerForm::zoom(bool in)
{
    if (!m_view)
        return;
    // The pointer is passed in panel coordinates, the space of the view's geometry.
    const QPoint pointer = m_panel->mapFromGlobal(QCursor::pos());
    placePicture(PlayerGeometry::zoom(m_view->geometry(), m_panel->size(), pointer, in));
}

void PlayerForm::SB_vpZoomInClick()
{
    zoom(true);
}

void PlayerForm::SB_vpZoomOutClick()
{
    zoom(false);
}

void PlayerForm::VCX1Click()
{
    // A click on the video zooms in like the Zoom In button.
    zoom(true);
}

void PlayerForm::SB_vpFitWindowClick()
{
    if (m_view)
        placePicture(PlayerGeometry::fitToWidth(m_view->geometry(), m_panel->width()));
}

void PlayerForm::SB_vpResetClick()
{
    int w = 0, h = 0;
    m_player.PlayerGetVideoSize(w, h);
    placePicture(PlayerGeometry::centred(m_panel->size(), QSize(w, h)));
}

void PlayerForm::SB_vpFullScreenClick()
{
    m_player.PlayerSetFullScreen(true);
}

void PlayerForm::SB_vpCap2memClick()
{
    m_player.CopyFrame();
}

void PlayerForm::SB_vpCapFrameClick()
{
    if (!m_player.CopyFrame()) {
        m_host.show(&m_window, PlaybackHost::Kind::Error, m_player.LastError(), false);
        return;
    }
    StoreCapturedFrame(label("ImageEnView_Cap"));
}

// Files the clipboard frame as an " INBOX" picture described by the played
// video's name; the view shows its thumbnail.
bool PlayerForm::StoreCapturedFrame(QLabel *view)
{
    Cursor &library = m_catalogue.KT_ILIB();
    FrameCapture capture(library);
    if (QWidget *grid = find<QWidget>("DBImage_I"))
        capture.setThumbnailSize(grid->size());
    const QString played = QFileInfo(m_state.playedFile).fileName();
    // The description is the MSG0103 text, the played file's name and a closing quote.
    const QString description = m_host.message(S("MSG0103")) + played + S("'");
    // The picture page is shown before the frame is stored.
    showLibraryPage(2);
    const FrameCapture::Result r
        = capture.store(QGuiApplication::clipboard()->image(), description, m_host.pictureFolder());
    // A key is looked up as a message; a plain error text is shown as it is.
    if (!r.errorKey.isEmpty()) {
        error(r.errorKey);
        return false;
    }
    if (!r.errorText.isEmpty()) {
        m_host.show(&m_window, PlaybackHost::Kind::Error, r.errorText, false);
        return false;
    }
    if (view)
        view->setPixmap(QPixmap::fromImage(r.thumbnail));
    return true;
}

void PlayerForm::SB_vpUpdateIconClick()
{
    m_player.CopyFrame();
    const QImage frame = m_player.CurrentFrame();
    if (frame.isNull())
        return;
    Cursor &vlib = m_catalogue.KT_VLIB();
    if (!vlib.isOpen() || vlib.isEmpty())
        return;
    const qint64 current = vlib.currentKey();
    int index = vlib.recNo();
    // When the current row is not the played file, rows are scanned for the first whose File
    // matches, reading only that field.
    if (vlib.value(S("File")).toString() != m_state.playedFile) {
        index = -1;
        for (int i = 0; i < vlib.recordCount() && index < 0; ++i)
            if (vlib.record(vlib.keyAt(i), { S("File") }).value(S("File")).toString()
                == m_state.playedFile)
                index = i;
    }
    if (index < 0)
        return;
    vlib.moveTo(index);
    vlib.edit();
    vlib.setValue(S("MinFrame"), FavoritesBook::encodePicture(frame));
    if (!vlib.post())
        vlib.cancel();
    // After refresh the cursor goes back to the row it was on by key; if that row is gone it stays
    // on the edited one.
    vlib.refresh();
    const int back = vlib.indexOfKey(current);
    if (back >= 0)
        vlib.moveTo(back);
}

void PlayerForm::setPreview(const char *name, const QImage &frame)
{
    QLabel *view = label(name);
    // A null frame clears the preview.
    if (frame.isNull()) {
        view->clear();
        return;
    }
    view->setPixmap(QPixmap::fromImage(frame));
}

void PlayerForm::SB_vpMinClick()
{
    // Mark In also saves the view placement and resets the mark out to the whole length, so a
    // favourite without Mark Out runs to the end.
    m_state.markedView = m_view ? m_view->geometry() : QRect();
    m_state.markIn = m_player.PlayerGetPos();
    m_player.CopyFrame();
    // The frame is squeezed to the preview size, ignoring its aspect ratio.
    m_inPicture = m_player.CurrentFrame().scaled(
        kPreviewSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    setPreview("ImageEnView_Min", m_inPicture);
    m_state.markOut = m_state.videoLength;
    button("SB_vpAddFav")->setEnabled(true);
}

void PlayerForm::SB_vpMoutClick()
{
    m_state.markOut = m_player.PlayerGetPos();
    m_player.CopyFrame();
    m_outPicture = m_player.CurrentFrame().scaled(
        kPreviewSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    setPreview("ImageEnView_Mout", m_outPicture);
}

void PlayerForm::SB_vpAddFavClick()
{
    // checkMarks gives a message key, or an empty string when the marks can be used.
    const QString problem = FavoritesBook::checkMarks(m_state.markIn, m_state.markOut);
    if (!problem.isEmpty()) {
        error(problem);
        return;
    }
    FavoriteRecord f;
    f.id = m_state.playedId;
    f.file = m_state.playedFile;
    f.description = m_state.playedDescription;
    f.markIn = m_state.markIn;
    f.markOut = m_state.markOut;
    f.view = m_state.markedView;
    f.inPicture = m_inPicture;
    f.outPicture = m_outPicture;
    if (!m_favorites.add(f)) {
        m_host.show(&m_window, PlaybackHost::Kind::Error, m_favorites.errorText(), false);
        return;
    }
    // After a successful add, the button stays off and the pictures are cleared until the next
    // Mark In.
    button("SB_vpAddFav")->setEnabled(false);
    m_inPicture = QImage();
    m_outPicture = QImage();
    setPreview("ImageEnView_Min", {});
    setPreview("ImageEnView_Mout", {});
}
