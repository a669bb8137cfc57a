/*
 * Turns pass counts into status texts and puts them in one of two places. The refining and paused
 * texts share one builder, which falls back to the idle prompt, and go to the main frame's prompt
 * pane. The save's text has no idle form and goes to the long operation given, along with a
 * percentage. Nothing is kept between calls, so the caller passes the current counts each time.
 */
#include "app/RefiningStatus.h"

#include "app/HostServices.h"
#include "app/MainFrame.h"
#include "app/QtText.h"
#include "platform/strings/ShellStringIds.h"

namespace gem {
namespace {

constexpr char kRefiningText[] = "Refining: %1 of %2 passes";
constexpr char kPausedText[] = "Paused: %1 of %2 passes";
constexpr char kSaveWaitText[] = "Refining to save: %1 of %2";
// The progress bar's full range.
constexpr int kPercent = 100;

// The counts are ignored when refining is false.
QString PassesText(const char* text, bool refining, int passesMade, int passesToMake) {
  if (!refining) return ResourceText(kIdlePromptString);
  // Each arg fills the lowest-numbered marker left, so passesMade must come first.
  return QString::fromLatin1(text).arg(passesMade).arg(passesToMake);
}

}  // namespace

void ShowStatusPrompt(const QWidget& view, const QString& text) {
  // A view whose top-level window is not the main frame shows nothing.
  if (auto* frame = dynamic_cast<CMainFrame*>(view.window())) frame->PromptPane()->setText(text);
}

QString RefiningStatusText(bool refining, int passesMade, int passesToMake) {
  return PassesText(kRefiningText, refining, passesMade, passesToMake);
}

void ShowRefiningStatus(const QWidget& view, bool refining, int passesMade, int passesToMake) {
  ShowStatusPrompt(view, RefiningStatusText(refining, passesMade, passesToMake));
}

QString PausedRefiningStatusText(bool refining, int passesMade, int passesToMake) {
  return PassesText(kPausedText, refining, passesMade, passesToMake);
}

void ShowPausedRefiningStatus(const QWidget& view, bool refining, int passesMade, int passesToMake) {
  ShowStatusPrompt(view, PausedRefiningStatusText(refining, passesMade, passesToMake));
}

QString SaveWaitStatusText(int passesMade, int passesToMake) {
  return QString::fromLatin1(kSaveWaitText).arg(passesMade).arg(passesToMake);
}

void ShowSaveWaitStatus(CLongOperation& wait, int passesMade, int passesToMake) {
  // The bar is placed after the text at its longest, every pass made, so
  // that the text does not run under it as the passes grow.
  if (!wait.HasBar()) wait.SetText(SaveWaitStatusText(passesToMake, passesToMake));
  // Multiplying first keeps the share in whole numbers, rounded down: 3 of 16 gives 300 / 16 = 18.
  // With no passes to make the bar stays at 0 instead of dividing by zero.
  wait.SetPos(passesToMake > 0 ? kPercent * passesMade / passesToMake : 0);
  wait.SetText(SaveWaitStatusText(passesMade, passesToMake));
}

}  // namespace gem
