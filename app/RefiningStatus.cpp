#include "app/RefiningStatus.h"

#include "app/MainFrame.h"
#include "app/QtText.h"
#include "platform/strings/ShellStringIds.h"

namespace gem {
namespace {

constexpr char kRefiningText[] = "Refining: %1 of %2 passes";
constexpr char kPausedText[] = "Paused: %1 of %2 passes";

QString PassesText(const char* text, bool refining, int passesMade, int passesToMake) {
  if (!refining) return ResourceText(kIdlePromptString);
  return QString::fromLatin1(text).arg(passesMade).arg(passesToMake);
}

}  // namespace

void ShowStatusPrompt(const QWidget& view, const QString& text) {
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

}  // namespace gem
