#pragma once

class QWidget;

// Builds the preferences page Tab_Pref: the "System Settings" and
// "AV Settings" tabs with every settings control, and Save/Apply/Close.
namespace PreferencesPage {
QWidget *build(QWidget *parent);
}
