#pragma once

class QWidget;

// Builds the scheduler page into Tab_Schedule: the switch and filter
// buttons, the editor panel Panel22 and the grid DBGrid_Sch, all in
// layouts that fit the page area of a 1024x742 window.
namespace SchedulerPage {

void build(QWidget *tab);

} // namespace SchedulerPage
