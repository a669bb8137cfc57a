#pragma once
// The status bar's prompt while the picture view shows an HDR picture: how
// far the picture is refined while the refinement goes on, and the status
// bar's own "Ready" once it is done (or when nothing is refined).

#include <QString>

class QWidget;

namespace gem {

// "Refining: 3 of 16 passes" while refining: short enough for the prompt
// pane of the program's default window.
QString RefiningStatusText(bool refining, int passesMade, int passesToMake);
// That text in the prompt pane of the main frame that holds the view.
void ShowRefiningStatus(const QWidget& view, bool refining, int passesMade, int passesToMake);

}  // namespace gem
