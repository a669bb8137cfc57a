/*
 * Asks the view whether an HDR frame is running and, if so, leaves the caller's action to a
 * single-shot timer.
 */
#include "app/PictureInUse.h"

#include <QTimer>

#include "app/GemView.h"

namespace gem {

bool PutOffWhilePictureInUse(QWidget* view, QObject* context, std::function<void()> again, SavesWait wait) {
  auto* picture = dynamic_cast<CGemView*>(view);
  // A null view or one of another class counts as free, so the caller goes on.
  if (!picture || !picture->IsHdrFrameRunning()) return false;
  if (wait == SavesWait::kCancelled) picture->CancelSaveWait();
  QTimer::singleShot(kPutOffMilliseconds, context, std::move(again));
  return true;
}

}  // namespace gem
