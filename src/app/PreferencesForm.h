#pragma once

#include "core/Preferences.h"

#include <QObject>

class QComboBox;
class TFormMain;

// The preferences page: loads config.ini into its controls, saves them back,
// applies the capture settings to the recorder, and keeps the window status.
class PreferencesForm : public QObject {
    Q_OBJECT
public:
    explicit PreferencesForm(TFormMain &main);
    void connectControls();

    // The preferences as loaded (controls are the working copy).
    const Preferences &loaded() const { return m_prefs; }
    const WindowStatus &windowStatus() const { return m_status; }
    // Shows the preferences page with its "System Settings" tab.
    void showSystemSettings();
    // Writes "TV Last Channel" from the channel edit.
    void saveLastChannel();

    // Item index helpers that keep a stored index while a list is still empty.
    static void setItemIndex(QComboBox *box, int index);
    static int itemIndex(const QComboBox *box);

public slots:
    void LoadSettings();
    bool SaveSettings();
    bool ApplyCaptureSettings();
    void SaveWindowStatus();
    void RestoreWindowStatus();
    void SB_PrefClick();
    void SB_SavePrefClick();
    void SB_ApplyPrefClick();
    void SB_CancelPrefClick();

private:
    void moveSecretOutOfFile();
    // Hands the mail password to the secret store; true when it is kept
    // beyond this run. Without a keyring the user is told once.
    bool keepSecret(const QString &pass);
    void loadDevices();
    void loadCapture();
    void loadCustomProfile();
    void loadFolders();
    void loadLayout();
    void runDependentHandlers();
    void showSecretNote();
    Preferences fromControls() const;
    bool intFrom(const QString &control, int *value) const;
    void reportConversion(const QString &text);

    TFormMain &m_main;
    Preferences m_prefs;
    WindowStatus m_status;
    bool m_warnedNoKeyring = false;
    bool m_warnedTooLarge = false;
};
