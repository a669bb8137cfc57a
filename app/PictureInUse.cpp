#include "app/PictureInUse.h"

#include <QTimer>

#include "app/GemView.h"

namespace gem {

bool PutOffWhilePictureInUse(QWidget* view, QObject* context, std::function<void()> again) {
  if (!CGemView::IsHdrFrameRunningIn(view)) return false;
  QTimer::singleShot(kPutOffMilliseconds, context, std::move(again));
  return true;
}

}  // namespace gem
