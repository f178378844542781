#pragma once

#include <QRect>
#include <QString>

class IniFile;

// Section names of config.ini.
namespace IniSection {
inline const QString Device = QStringLiteral("DEVICE SETTING");
inline const QString Capture = QStringLiteral("CAPTURE SETTING");
inline const QString General = QStringLiteral("GENERAL");
inline const QString DataFolders = QStringLiteral("DATA FOLDERS");
inline const QString WindowSetting = QStringLiteral("WINDOW SETTING");
inline const QString WindowStatus = QStringLiteral("WINDOW STATUS");
} // namespace IniSection

// Where the video and picture folders go while config.ini names none. Empty
// members mean inside the program folder ("Video", "Image").
struct MediaFolderDefaults {
    QString video;
    QString image;
};

// Every preference of config.ini, typed as the preferences page holds it.
// The defaults are the values a missing key takes.
struct Preferences {
    // DEVICE SETTING
    int videoDevice = 0;
    QString videoInputIndex = QStringLiteral("0");
    QString tvInputIndex = QStringLiteral("1");
    int audioDevice = 0;
    QString audioInputIndex = QStringLiteral("0");
    int twainDevice = 0;
    QString webcastPort = QStringLiteral("8080");
    QString webcastConnections = QStringLiteral("7");
    bool webcastSaveToFile = false;
    QString webcastFileName;
    int tvCountry = 0;
    int tvFormat = 0;
    int tvInput = 1; // 1 cable, anything else antenna
    int tvLastChannel = 1;
    int webcastEnabled = 1; // read only, never written

    // CAPTURE SETTING
    bool enableTimeLimit = false;
    bool captureAudio = true;
    bool timeStamp = false;
    bool textOverlay = false;
    bool motionDetect = false;
    bool wm9 = false;
    int wm9Profile = 0; // -1: the custom profile file
    int videoCodec = 0;
    int audioCodec = 0;
    QString screenX = QStringLiteral("320");
    QString screenY = QStringLiteral("240");
    QString frameRate = QStringLiteral("24");
    int previewSize = 320;
    bool scalePreview = false;
    int colorFormat = 0;
    QString captureTimeLimit = QStringLiteral("60");
    QString overlayText;
    QString audioDelay = QStringLiteral("0");
    QString overlayTextPositionX = QStringLiteral("3");
    QString overlayTextPositionY = QStringLiteral("3");
    int overlayTextFont = 0;
    QString overlayTextSize = QStringLiteral("18"); // an integer key shown as text
    int overlayTextColor = 0;
    int motionDetectSensitivity = 33;
    bool captureFrame = false;
    bool recordVideo = false;
    bool doNothing = true;

    // GENERAL (the password never goes to config.ini; see SecretStore)
    QString smtpIp = QStringLiteral("127.0.0.1");
    QString smtpUser;
    QString smtpPass;

    // DATA FOLDERS
    QString systemDatabase;
    QString videoFolder;
    QString imageFolder;

    // WINDOW SETTING
    bool layoutDefault = true;
    bool layoutWindow = false;
    bool layoutDual = false;

    // Defaults that depend on the program folder (ends in '/').
    static Preferences defaults(
        const QString &programFolder, const MediaFolderDefaults &media = {});
    // Reads every key (missing or unusable values keep their defaults).
    static Preferences read(
        const IniFile &ini, const QString &programFolder, const MediaFolderDefaults &media = {});

    // Writes the keys that Save writes, in their fixed order. Stops at a
    // non-numeric overlay text size (returns false; the keys before it are
    // written, the ones after it are not).
    bool write(IniFile &ini) const;
};

// The window status kept between runs.
struct WindowStatus {
    int mainTop = 0;
    int mainLeft = 0;
    int mainWidth = 1022;
    int mainHeight = 766;
    bool vCategory = true;
    bool iCategory = true;
    bool vSearch = false;
    bool iSearch = false;
    QString vLastFolder = QStringLiteral("Cat=' INBOX'");
    QString iLastFolder = QStringLiteral("Cat=' INBOX'");
    bool vItemListMode = false;
    bool iItemListMode = false;
    int currentTab1 = 1;
    int currentTab2 = 1;
    int pictureCPanelTab = 0;
    QRect windowP { 50, 50, 320, 240 };
    QRect windowR { 100, 100, 320, 240 };
    QRect windowI { 150, 150, 320, 240 };
    int panelVSearch = 262;
    int panelISearch = 262;
    int panelVCat = 262;
    int panelICat = 262;

    static constexpr int kDefaultPanelHeight = 262;
    static constexpr int kMaxCoordinate = 1 << 20;

    // Reads the section; a panel height of 0 or less becomes 262.
    static WindowStatus read(const IniFile &ini);
    void write(IniFile &ini) const;
};

// Keys that are kept outside the settings model.
namespace IniKey {
inline const QString SmtpPass = QStringLiteral("SMTP Pass");
inline const QString TvLastChannel = QStringLiteral("TV Last Channel");
inline const QString TvInput = QStringLiteral("TV Input");
inline const QString TvCountry = QStringLiteral("TV Country");
inline const QString TvFormat = QStringLiteral("TV Format");
inline const QString DatabasePassword = QStringLiteral("Database Password");
} // namespace IniKey
