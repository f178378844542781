#pragma once

#include <QObject>

class FavoritesForm;
class PlayerForm;
class SequentialPlayForm;
class TFormMain;

// Puts the player, the favourites page and sequential play into the main
// window: the engine views in Panel_vPlay, the player controls, the page in
// Tab_Fav. Found later with main.findChild<PlaybackInstall *>().
class PlaybackInstall : public QObject {
    Q_OBJECT
public:
    // Null when the main window runs without capture engines.
    static PlaybackInstall *install(TFormMain &main);

    PlayerForm &player() const { return *m_player; }
    FavoritesForm &favorites() const { return *m_favorites; }
    SequentialPlayForm &sequence() const { return *m_sequence; }

private:
    explicit PlaybackInstall(TFormMain &main);

    class Dialogs;
    Dialogs *m_dialogs = nullptr;
    PlayerForm *m_player = nullptr;
    FavoritesForm *m_favorites = nullptr;
    SequentialPlayForm *m_sequence = nullptr;
};
