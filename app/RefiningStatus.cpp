#include "app/RefiningStatus.h"

#include "app/MainFrame.h"
#include "app/QtText.h"
#include "platform/strings/ShellStringIds.h"

namespace gem {
namespace {

constexpr char kRefiningText[] = "Refining: %1 of %2 passes";

}  // namespace

QString RefiningStatusText(bool refining, int passesMade, int passesToMake) {
  if (!refining) return ResourceText(kIdlePromptString);
  return QString::fromLatin1(kRefiningText).arg(passesMade).arg(passesToMake);
}

void ShowRefiningStatus(const QWidget& view, bool refining, int passesMade, int passesToMake) {
  if (auto* frame = dynamic_cast<CMainFrame*>(view.window()))
    frame->PromptPane()->setText(RefiningStatusText(refining, passesMade, passesToMake));
}

}  // namespace gem
