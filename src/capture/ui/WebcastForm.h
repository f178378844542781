#pragma once

#include "capture/ui/WebcastHost.h"

#include <QObject>
#include <QString>

class CaptureEngine;
class QAbstractButton;
class QComboBox;
class QWidget;

// Webcast and Windows Media profiles: the profile lists and their import,
// the "WEBCAST" settings group, the recorder's and the player's broadcast
// buttons (one group: at most one is down), the WEBCAST and STREAMING
// indicators and the local copy of a live webcast. The controls live in the
// main window (found and, where missing, added by name).
class WebcastForm : public QObject {
    Q_OBJECT
public:
    // The keyring entry of the viewers' password.
    static const QString kPasswordSecret;
    // The settings key of "Viewers from other computers" ("DEVICE SETTING").
    static const QString kRemoteKey;

    WebcastForm(QWidget &window, CaptureEngine &recorder, CaptureEngine &player, WebcastHost &host);

    // Adds the controls the window lacks and connects every handler. Run
    // after the recorder and player controls exist, before the settings load.
    void install();
    // After the settings load: the values that live outside config.ini.
    void loadAccess();

    // The local copy used when "Save to File" has no name.
    QString defaultCopyFile() const;

public slots:
    void LCBox_wmProfileChange();
    void LCBox_wcProfileChange();
    void SB_wmProfileLoadClick();
    void SB_vrBroadcastClick();
    void SB_vpBroadcastClick();
    void CB_wcFileClick();
    void SB_wcFileClick();
    void CB_wcRemoteClick();
    void E_wcPasswordExit();
    void E_WBportChange();

private:
    void addControls();
    void connectControls();
    void profileChosen(QComboBox *chosen, QComboBox *other);
    bool readLimits(int *port, int *viewers);
    void applyAccess();
    void setWebcastIndicator(bool live);
    void endLiveWebcast();
    void releaseOther(const char *name);
    void say(const QString &key, WebcastHost::Kind kind, const QString &detail = {});

    template<class T = QWidget> T *control(const char *name) const;

    QWidget &m_window;
    CaptureEngine &m_recorder;
    CaptureEngine &m_player;
    WebcastHost &m_host;
    // The local copy of the live webcast now running ("" none).
    QString m_copyFile;
};
