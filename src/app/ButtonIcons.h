#pragma once

class QWidget;

// Gives the player's transport buttons and the library pages' tool buttons
// the desktop's standard icons (freedesktop names, with icons of our own
// where the theme has none) and shows them as icons only. Caption, tooltip,
// name and state stay; the caption also becomes the accessible name.
namespace ButtonIcons {
void apply(QWidget &window);
}
