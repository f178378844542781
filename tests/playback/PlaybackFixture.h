#pragma once

#include "TestProgramFolder.h"
#include "capture/engine/CaptureEngine.h"
#include "database/Catalogue.h"
#include "playback/ui/PlaybackEngines.h"
#include "playback/ui/PlaybackHost.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class FavoritesForm;
class PlayerForm;
class SequentialPlayForm;

// Records every dialog and answers questions from a queue (No when empty);
// captured frames go to the fixture's program folder.
class RecordingHost : public PlaybackHost {
public:
    struct Shown {
        Kind kind;
        QString text;
    };
    QString message(const QString &key) const override;
    Answer show(QWidget *parent, Kind kind, const QString &text, bool yesNo) override;
    QString pictureFolder() const override { return pictures; }

    QString pictures; // ends in a path separator
    QList<Shown> shown;
    QList<Answer> answers;
};

// A private program folder with the catalogue open, a main window with the
// containers the shell provides (player panel 642 × 482), four real engines
// and the playback forms installed in it.
class PlaybackFixture {
public:
    PlaybackFixture();
    ~PlaybackFixture();

    bool isOpen() const { return m_catalogue.isOpen(); }
    Catalogue &catalogue() { return m_catalogue; }
    QWidget &window() { return *m_window; }
    RecordingHost &host() { return m_host; }
    PlayerForm &player() { return *m_player; }
    FavoritesForm &favorites() { return *m_favorites; }
    SequentialPlayForm &sequence() { return *m_sequence; }
    CaptureEngine &vcx1() { return m_vcx1; }
    const PlaybackEngines &engines() const { return m_engines; }
    QString folder() const { return m_program.path(); }

    template<class T = QWidget> T *control(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }

    // Writes a Motion-JPEG AVI of the given length with gst-launch-1.0.
    static bool makeClip(
        const QString &path, int seconds, int width = 320, int height = 240, int fps = 10);

    // Adds a video library item; returns its row key.
    qint64 addVideo(const QVariantMap &fields);
    qint64 addFavorite(const QVariantMap &fields);
    QVariantMap favorite(qint64 key, const QStringList &fields);
    QVariantMap video(qint64 key, const QStringList &fields);
    // Shows a library page: 0 favourites, 1 videos.
    void showPage(int page);

private:
    TestProgramFolder m_program;
    Catalogue m_catalogue;
    RecordingHost m_host;
    CaptureEngine m_vcx1;
    CaptureEngine m_seq1;
    CaptureEngine m_seq2;
    CaptureEngine m_rec;
    PlaybackEngines m_engines;
    std::unique_ptr<QWidget> m_window;
    FavoritesForm *m_favorites = nullptr;
    PlayerForm *m_player = nullptr;
    SequentialPlayForm *m_sequence = nullptr;
};
