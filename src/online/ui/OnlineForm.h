#pragma once

#include <QObject>

class Catalogue;
class LibraryForm;
class OnlineHost;

// Hands the ticked items of a library page to the mail companion through the
// send list, and starts the updater.
class OnlineForm : public QObject {
    Q_OBJECT
public:
    OnlineForm(OnlineHost &host, Catalogue &catalogue, LibraryForm &video, LibraryForm &image,
        QObject *parent = nullptr);

    void SB_vSendClick();
    void SB_iSendClick();
    void Sendvideo1Click();
    void SendPicture1Click();
    void OnlineProductUpdate1Click();

    // The companion program name in the program folder, else beside this
    // executable (an installed program); empty when there is none.
    static QString companionPath(const QString &programFolder, const QString &name);

private:
    enum class Outcome { Sent, NothingTicked, Busy, FileMissing, Failed };
    void send(LibraryForm &page);
    Outcome writeSendList(LibraryForm &page);

    OnlineHost &m_host;
    Catalogue &m_catalogue;
    LibraryForm &m_video;
    LibraryForm &m_image;
};
