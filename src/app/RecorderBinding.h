#pragma once

#include "capture/ui/RecorderHost.h"

class RecorderForm;
class TFormMain;

// Gives the recorder what it needs from the main window, and installs it.
class RecorderBinding : public RecorderHost {
public:
    explicit RecorderBinding(TFormMain &main);

    // Creates and installs the recorder form on the main window's recorder
    // engine; null when there is no real engine.
    static RecorderForm *install(TFormMain &main, RecorderBinding &binding);

    QString message(const QString &key) const override;
    void showMessage(const QString &key, Kind kind) override;
    void showText(const QString &text, Kind kind) override;
    void showStatus(const QString &key) override;
    void beep() override;
    QString videoFolder() const override;
    QString pictureFolder() const override;
    Cursor *videoLibrary() override;
    Cursor *pictureLibrary() override;
    Cursor *scratch() override;
    bool applyCaptureSettings() override;
    void updateScreenDimension() override;
    void showVideoLibrary() override;
    void showImageLibrary() override;
    void showAvSettings() override;
    void bringRecorderToFront() override;
    void saveScreenSize(const QString &width, const QString &height) override;
    void quit() override;
    QString lastPlayerFile() const override;

private:
    TFormMain &m_main;
};
