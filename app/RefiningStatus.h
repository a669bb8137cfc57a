#pragma once
// The status bar's prompt while the picture view shows an HDR picture: how
// far the picture is refined while the refinement goes on, and the status
// bar's own "Ready" once it is done (or when nothing is refined). While
// another view is shown, the picture view's picture is kept with its
// refinement paused: the prompt says how far it got, not "Ready". A save
// that waits for the refinement to end says so in the status bar's message
// meanwhile, with the passes made.

#include <QString>

class QWidget;

namespace gem {

class CLongOperation;

// Any text in the prompt pane of the main frame that holds the view.
void ShowStatusPrompt(const QWidget& view, const QString& text);

// "Refining: 3 of 16 passes" while refining: short enough for the prompt
// pane of the program's default window.
QString RefiningStatusText(bool refining, int passesMade, int passesToMake);
// That text in the prompt pane of the main frame that holds the view.
void ShowRefiningStatus(const QWidget& view, bool refining, int passesMade, int passesToMake);
// "Paused: 3 of 16 passes" for a kept picture whose refinement is paused
// (as short as the refining text); "Ready" when it is not refining.
QString PausedRefiningStatusText(bool refining, int passesMade, int passesToMake);
void ShowPausedRefiningStatus(const QWidget& view, bool refining, int passesMade, int passesToMake);
// "Refining to save: 3 of 16" while a save waits for the refinement: what
// the wait is for and how far it is, as short as the refining text.
QString SaveWaitStatusText(int passesMade, int passesToMake);
// That text as the message of the save's wait, and the passes' share in
// its progress bar.
void ShowSaveWaitStatus(CLongOperation& wait, int passesMade, int passesToMake);

}  // namespace gem
