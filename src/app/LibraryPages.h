#pragma once

#include "library/ui/LibraryHost.h"

#include <QObject>

#include <functional>

class Cursor;
class LibraryForm;
class TFormMain;

// The video and picture library pages of the main window, set into
// Tab_Video and Tab_Image, with the main window's messages, status line and
// folders behind them. Their page filters are kept in the main window's
// videoFilter / imageFilter for the window status.
class LibraryPages : public QObject, public LibraryHost {
    Q_OBJECT
public:
    explicit LibraryPages(TFormMain &main);
    ~LibraryPages() override;

    LibraryForm &video() const { return *m_video; }
    LibraryForm &image() const { return *m_image; }

    // Set by the player and the picture viewer once they are there.
    std::function<void(qint64)> playVideoItem;
    std::function<void(qint64)> showPictureItem;

    QString message(const QString &key) const override;
    void showError(QWidget *parent, const QString &key) override;
    Answer askYesNo(QWidget *parent, const QString &key, bool warning) override;
    void showStatus(const QString &text, StatusColour colour) override;
    QString databaseFolder() const override;
    QString programFolder() const override;
    void playVideo(qint64 key) override;
    void showPicture(qint64 key) override;

private:
    void reportUnreadable(Cursor &cursor, qint64 key, const QString &error);
    LibraryForm *install(LibraryForm *form, const QString &tab);

    TFormMain &m_main;
    LibraryForm *m_video;
    LibraryForm *m_image;
    bool m_naming = false;
};
