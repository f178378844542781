/*
 * Maps Preferences and WindowStatus to and from config.ini through IniFile. Reader and Writer bind
 * one section, so each field is a single get or put call whose overload follows the field's type.
 * Preferences::read starts from defaults and lets each present, usable key overwrite its field;
 * write puts its keys in a fixed order and leaves out the SMTP password, the TV keys and Webcast
 * Enabled. WindowStatus::read bounds the rectangles and panel heights it reads.
 */
#include "core/Preferences.h"

#include "core/IniFile.h"

#include <algorithm>

namespace {

// Readers that keep the current value when the key is missing or unusable.
struct Reader {
    // The ini is held by reference, so a Reader must not outlive it.
    const IniFile &ini;
    QString section;

    // The field's current value is the default, so a missing or unreadable key leaves the field as
    // it was.
    void get(const QString &key, int &v) const { v = ini.readInteger(section, key, v); }
    void get(const QString &key, bool &v) const { v = ini.readBool(section, key, v); }
    void get(const QString &key, QString &v) const { v = ini.readString(section, key, v); }
};

struct Writer {
    IniFile &ini;
    QString section;

    // An int field is written as an integer and a bool field through writeBool, chosen by
    // overload.
    void put(const QString &key, int v) const { ini.writeInteger(section, key, v); }
    void put(const QString &key, bool v) const { ini.writeBool(section, key, v); }
    void put(const QString &key, const QString &v) const { ini.writeString(section, key, v); }
};

#define S QStringLiteral

} // namespace

// Folder defaults are appended to programFolder, which must end in '/': a folder ending "app/"
// gives "app/Data".
Preferences Preferences::defaults(const QString &programFolder, const MediaFolderDefaults &media)
{
    Preferences p;
    p.systemDatabase = programFolder + S("Data");
    // An empty media default falls back to a folder inside the program folder.
    p.videoFolder = media.video.isEmpty() ? programFolder + S("Video") : media.video;
    p.imageFolder = media.image.isEmpty() ? programFolder + S("Image") : media.image;
    return p;
}

Preferences Preferences::read(
    const IniFile &ini, const QString &programFolder, const MediaFolderDefaults &media)
{
    Preferences p = defaults(programFolder, media);
    // The four TV keys and Webcast Enabled are read here, but write never puts them, so the file
    // keeps its own values for them.
    const Reader d { ini, IniSection::Device };
    d.get(S("Video Device"), p.videoDevice);
    d.get(S("Video Input Index"), p.videoInputIndex);
    d.get(S("TV Input Index"), p.tvInputIndex);
    d.get(S("Audio Device"), p.audioDevice);
    d.get(S("Audio Input Index"), p.audioInputIndex);
    d.get(S("Twain Device"), p.twainDevice);
    d.get(S("Webcast Port"), p.webcastPort);
    d.get(S("Webcast Connections"), p.webcastConnections);
    d.get(S("Webcast Save To File"), p.webcastSaveToFile);
    d.get(S("Webcast File Name"), p.webcastFileName);
    d.get(IniKey::TvCountry, p.tvCountry);
    d.get(IniKey::TvFormat, p.tvFormat);
    d.get(IniKey::TvInput, p.tvInput);
    d.get(IniKey::TvLastChannel, p.tvLastChannel);
    d.get(S("Webcast Enabled"), p.webcastEnabled);

    const Reader c { ini, IniSection::Capture };
    c.get(S("Enable Time Limit"), p.enableTimeLimit);
    c.get(S("Capture Audio"), p.captureAudio);
    c.get(S("Time Stamp"), p.timeStamp);
    c.get(S("Text Overlay"), p.textOverlay);
    c.get(S("Motion Detect"), p.motionDetect);
    c.get(S("WM9"), p.wm9);
    c.get(S("WM9 Profile"), p.wm9Profile);
    c.get(S("Video Codec"), p.videoCodec);
    c.get(S("Audio Codec"), p.audioCodec);
    c.get(S("Screen X"), p.screenX);
    c.get(S("Screen Y"), p.screenY);
    c.get(S("Frame Rate"), p.frameRate);
    c.get(S("Preview Size"), p.previewSize);
    c.get(S("Scale Preview"), p.scalePreview);
    c.get(S("Color Format"), p.colorFormat);
    c.get(S("Capture Time Limit"), p.captureTimeLimit);
    c.get(S("Overlay Text"), p.overlayText);
    c.get(S("Audio Delay"), p.audioDelay);
    c.get(S("Overlay Text Position X"), p.overlayTextPositionX);
    c.get(S("Overlay Text Position Y"), p.overlayTextPositionY);
    c.get(S("Overlay Text Font"), p.overlayTextFont);
    // The key is parsed as an integer, so a value that is not a decimal int falls back to 18, and
    // the field always holds a number's text, which write needs.
    int size = 18;
    c.get(S("Overlay Text Size"), size);
    p.overlayTextSize = QString::number(size);
    c.get(S("Overlay Text Color"), p.overlayTextColor);
    c.get(S("Motion Detect Sensitivity"), p.motionDetectSensitivity);
    c.get(S("Capture Frame"), p.captureFrame);
    c.get(S("Record Video"), p.recordVideo);
    c.get(S("Do Nothing"), p.doNothing);

    const Reader g { ini, IniSection::General };
    g.get(S("SMTP IP"), p.smtpIp);
    g.get(S("SMTP User"), p.smtpUser);
    // A password still present in the file is read into smtpPass; write never puts it back.
    g.get(IniKey::SmtpPass, p.smtpPass);

    const Reader f { ini, IniSection::DataFolders };
    // Each folder key replaces the program-folder default only when present.
    f.get(S("System Database"), p.systemDatabase);
    f.get(S("Video Folder"), p.videoFolder);
    f.get(S("Image Folder"), p.imageFolder);

    const Reader w { ini, IniSection::WindowSetting };
    w.get(S("Default"), p.layoutDefault);
    w.get(S("Window"), p.layoutWindow);
    w.get(S("Dual"), p.layoutDual);
    return p;
}

bool Preferences::write(IniFile &ini) const
{
    const Writer d { ini, IniSection::Device };
    d.put(S("Video Device"), videoDevice);
    d.put(S("Video Input Index"), videoInputIndex);
    d.put(S("TV Input Index"), tvInputIndex);
    d.put(S("Audio Device"), audioDevice);
    d.put(S("Audio Input Index"), audioInputIndex);
    d.put(S("Twain Device"), twainDevice);
    d.put(S("Webcast Port"), webcastPort);
    d.put(S("Webcast Connections"), webcastConnections);
    d.put(S("Webcast Save To File"), webcastSaveToFile);
    d.put(S("Webcast File Name"), webcastFileName);

    const Writer c { ini, IniSection::Capture };
    c.put(S("Enable Time Limit"), enableTimeLimit);
    c.put(S("Capture Audio"), captureAudio);
    c.put(S("Time Stamp"), timeStamp);
    c.put(S("Text Overlay"), textOverlay);
    c.put(S("Motion Detect"), motionDetect);
    c.put(S("WM9"), wm9);
    c.put(S("WM9 Profile"), wm9Profile);
    c.put(S("Video Codec"), videoCodec);
    c.put(S("Audio Codec"), audioCodec);
    c.put(S("Screen X"), screenX);
    c.put(S("Screen Y"), screenY);
    c.put(S("Frame Rate"), frameRate);
    c.put(S("Preview Size"), previewSize);
    c.put(S("Scale Preview"), scalePreview);
    c.put(S("Color Format"), colorFormat);
    c.put(S("Capture Time Limit"), captureTimeLimit);
    c.put(S("Overlay Text"), overlayText);
    c.put(S("Overlay Text Position X"), overlayTextPositionX);
    c.put(S("Overlay Text Position Y"), overlayTextPositionY);
    c.put(S("Overlay Text Font"), overlayTextFont);
    int size = 0;
    // Text that is not a decimal int ends write here, returning false with the DEVICE keys and the
    // CAPTURE keys above already changed in ini.
    if (!IniFile::toInteger(overlayTextSize, &size))
        return false;
    c.put(S("Overlay Text Size"), size);
    c.put(S("Overlay Text Color"), overlayTextColor);
    c.put(S("Audio Delay"), audioDelay);
    c.put(S("Motion Detect Sensitivity"), motionDetectSensitivity);
    c.put(S("Capture Frame"), captureFrame);
    c.put(S("Record Video"), recordVideo);
    c.put(S("Do Nothing"), doNothing);

    // The mail password is a secret: it goes to the keyring, never here. A
    // password still in the file is removed only once the keyring holds it
    // (the preferences form does that).
    const Writer g { ini, IniSection::General };
    // Only the address and user are written; smtpPass is not.
    g.put(S("SMTP IP"), smtpIp);
    g.put(S("SMTP User"), smtpUser);

    const Writer f { ini, IniSection::DataFolders };
    f.put(S("Video Folder"), videoFolder);
    f.put(S("Image Folder"), imageFolder);
    f.put(S("System Database"), systemDatabase);

    const Writer w { ini, IniSection::WindowSetting };
    w.put(S("Default"), layoutDefault);
    w.put(S("Window"), layoutWindow);
    w.put(S("Dual"), layoutDual);
    // Only ini in memory has changed; saving it to disk is the caller's step.
    return true;
}

WindowStatus WindowStatus::read(const IniFile &ini)
{
    // The member defaults stand for every missing key.
    WindowStatus s;
    const Reader r { ini, IniSection::WindowStatus };
    r.get(S("Main_T"), s.mainTop);
    r.get(S("Main_L"), s.mainLeft);
    r.get(S("Main_W"), s.mainWidth);
    r.get(S("Main_H"), s.mainHeight);
    r.get(S("vCategory"), s.vCategory);
    r.get(S("iCategory"), s.iCategory);
    r.get(S("vSearch"), s.vSearch);
    r.get(S("iSearch"), s.iSearch);
    r.get(S("V Last Folder"), s.vLastFolder);
    r.get(S("I Last Folder"), s.iLastFolder);
    r.get(S("V Item List Mode"), s.vItemListMode);
    r.get(S("I Item List Mode"), s.iItemListMode);
    r.get(S("Current Tab1"), s.currentTab1);
    r.get(S("Current Tab2"), s.currentTab2);
    r.get(S("Picture CPanel Tab"), s.pictureCPanelTab);
    for (auto [name, rect] : { std::pair { S("P"), &s.windowP }, std::pair { S("R"), &s.windowR },
             std::pair { S("I"), &s.windowI } }) {
        // The current parts serve as defaults, so a missing key keeps e.g. windowP's left of 50;
        // after the clamp a width of 5000000 becomes 1048576 and a negative width becomes 0.
        int l = rect->left(), t = rect->top(), w = rect->width(), h = rect->height();
        r.get(S("Window_") + name + S(" Left"), l);
        r.get(S("Window_") + name + S(" Top"), t);
        r.get(S("Window_") + name + S(" Width"), w);
        r.get(S("Window_") + name + S(" Height"), h);
        // Wild values must not overflow the rectangle; the screen bounds them later.
        *rect = QRect(std::clamp(l, -kMaxCoordinate, kMaxCoordinate),
            std::clamp(t, -kMaxCoordinate, kMaxCoordinate), std::clamp(w, 0, kMaxCoordinate),
            std::clamp(h, 0, kMaxCoordinate));
    }
    for (auto [name, height] : { std::pair { S("Panel_vSearch"), &s.panelVSearch },
             std::pair { S("Panel_iSearch"), &s.panelISearch },
             std::pair { S("Panel_vCat"), &s.panelVCat },
             std::pair { S("Panel_iCat"), &s.panelICat } }) {
        // A stored height of 0 or less, e.g. -5, becomes 262; larger values are not bounded here.
        r.get(name, *height);
        if (*height <= 0)
            *height = kDefaultPanelHeight;
    }
    return s;
}

void WindowStatus::write(IniFile &ini) const
{
    // Every field that read reads is written back, each rectangle split into its four parts.
    const Writer w { ini, IniSection::WindowStatus };
    w.put(S("Main_T"), mainTop);
    w.put(S("Main_L"), mainLeft);
    w.put(S("Main_W"), mainWidth);
    w.put(S("Main_H"), mainHeight);
    w.put(S("vCategory"), vCategory);
    w.put(S("iCategory"), iCategory);
    w.put(S("vSearch"), vSearch);
    w.put(S("iSearch"), iSearch);
    w.put(S("V Last Folder"), vLastFolder);
    w.put(S("I Last Folder"), iLastFolder);
    w.put(S("V Item List Mode"), vItemListMode);
    w.put(S("I Item List Mode"), iItemListMode);
    w.put(S("Current Tab1"), currentTab1);
    w.put(S("Current Tab2"), currentTab2);
    w.put(S("Picture CPanel Tab"), pictureCPanelTab);
    for (auto [name, rect] : { std::pair { S("P"), &windowP }, std::pair { S("R"), &windowR },
             std::pair { S("I"), &windowI } }) {
        // A rectangle set beyond kMaxCoordinate is written as it stands and clamped only on the
        // next read.
        w.put(S("Window_") + name + S(" Left"), rect->left());
        w.put(S("Window_") + name + S(" Top"), rect->top());
        w.put(S("Window_") + name + S(" Width"), rect->width());
        w.put(S("Window_") + name + S(" Height"), rect->height());
    }
    w.put(S("Panel_vSearch"), panelVSearch);
    w.put(S("Panel_iSearch"), panelISearch);
    w.put(S("Panel_vCat"), panelVCat);
    w.put(S("Panel_iCat"), panelICat);
}
