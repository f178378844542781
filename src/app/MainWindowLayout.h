#pragma once

class QWidget;

// Builds the widget tree of the main window on its central widget: the
// display area with its control panels, the left button column, the page
// area (libraries, preferences, scheduler) and the status line. Controls of
// the libraries, player, recorder and scheduler are added to these
// containers by their own forms.
namespace MainWindowLayout {
QWidget *build(QWidget *window);
}
