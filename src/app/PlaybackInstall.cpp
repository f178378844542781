/*
 * Builds the player, the favourites page and sequential play into the main window, and gives them
 * the window's messages, picture folder and dialogs through Dialogs. install requires the engine
 * access to be a CaptureEngines and the Panel_vPlay and Tab_Fav controls to exist; the constructor
 * then uses all three unchecked. The constructor gathers the player, the two sequence engines and
 * the recorder, with their video widgets in Panel_vPlay, into one PlaybackEngines value. It then
 * builds the favourites page first, because the player needs its book, and forwards the page's
 * play requests to the player.
 */
#include "app/PlaybackInstall.h"

#include "app/CaptureEngines.h"
#include "app/TFormMain.h"
#include "capture/engine/ui/VideoWidget.h"
#include "database/Catalogue.h"
#include "playback/ui/FavoritesForm.h"
#include "playback/ui/PlaybackHost.h"
#include "playback/ui/PlayerForm.h"
#include "playback/ui/SequentialPlayForm.h"

#include <QLayout>

// The main window's message table and dialogs, as the playback forms ask.
class PlaybackInstall::Dialogs : public PlaybackHost {
public:
    explicit Dialogs(TFormMain &main)
        : m_main(main)
    {
    }
    QString message(const QString &key) const override { return m_main.messenger().text(key); }
    QString pictureFolder() const override { return m_main.imageFolder; }
    Answer show(QWidget *parent, Kind kind, const QString &text, bool yesNo) override
    {
        // The array is indexed by the integer value of kind, so its order has to follow the order
        // of PlaybackHost::Kind's values.
        static const DialogKind kinds[] = { DialogKind::Warning, DialogKind::Error,
            DialogKind::Information, DialogKind::Confirmation };
        const DialogAnswer a = m_main.messenger().showText(parent, text,
            kinds[static_cast<int>(kind)], yesNo ? DialogButtons::YesNo : DialogButtons::Ok);
        switch (a) {
        case DialogAnswer::Yes:
            return Answer::Yes;
        case DialogAnswer::No:
            return Answer::No;
        case DialogAnswer::Ok:
            return Answer::Ok;
        // Any answer other than Yes, No or Ok becomes Answer::Closed.
        default:
            return Answer::Closed;
        }
    }

private:
    TFormMain &m_main;
};

PlaybackInstall *PlaybackInstall::install(TFormMain &main)
{
    auto *engines = dynamic_cast<CaptureEngines *>(&main.engines());
    if (!engines || !main.control(QStringLiteral("Panel_vPlay"))
        || !main.control(QStringLiteral("Tab_Fav")))
        return nullptr;
    return new PlaybackInstall(main);
}

PlaybackInstall::PlaybackInstall(TFormMain &main)
    : QObject(&main)
{
    setObjectName(QStringLiteral("PlaybackInstall"));
    auto &engines = dynamic_cast<CaptureEngines &>(main.engines());
    QWidget *vPlay = main.control(QStringLiteral("Panel_vPlay"));
    // Creates a VideoWidget for an engine as a child of Panel_vPlay, named so it can be found by
    // name.
    auto view = [vPlay](CaptureEngine &engine, const QString &name) {
        auto *w = new VideoWidget(engine, vPlay);
        w->setObjectName(name);
        w->setGeometry(0, 0, 13, 13);
        return w;
    };
    PlaybackEngines e;
    e.player = &engines.VCX1();
    e.playerView = engines.playerWidget();
    // An existing player view is reused; otherwise a new one is made and handed back to the
    // engines, with the recorder's widget passed along as it was.
    if (!e.playerView) {
        e.playerView = view(engines.VCX1(), QStringLiteral("VideoWidget_VCX1"));
        engines.setWidgets(e.playerView, engines.recorderWidget());
    }
    e.sequence[0] = &engines.VCX_Seq1();
    e.sequence[1] = &engines.VCX_Seq2();
    e.sequenceView[0] = view(engines.VCX_Seq1(), QStringLiteral("VideoWidget_VCX_Seq1"));
    e.sequenceView[1] = view(engines.VCX_Seq2(), QStringLiteral("VideoWidget_VCX_Seq2"));
    e.recorder = &engines.VCX_Rec();

    m_dialogs = new Dialogs(main);
    // Dialogs is deleted when this object is destroyed.
    connect(this, &QObject::destroyed, [d = m_dialogs] { delete d; });
    QWidget *tab = main.control(QStringLiteral("Tab_Fav"));
    m_favorites = new FavoritesForm(*m_dialogs, main.catalogue().KT_FAV(), tab);
    // The page joins Tab_Fav's layout only if the tab has one; otherwise it stays an unmanaged
    // child of the tab.
    if (tab->layout())
        tab->layout()->addWidget(m_favorites);
    // The player is given the favourites page's book, so the favourites form has to be built
    // before it.
    m_player = new PlayerForm(main, *m_dialogs, main.catalogue(), m_favorites->book(), e);
    m_sequence = new SequentialPlayForm(
        main, *m_dialogs, main.catalogue().KTv(), main.catalogue().KT_FAV(), e);
    connect(m_favorites, &FavoritesForm::playRequested, m_player, &PlayerForm::SB_vpPlayClick);
}
