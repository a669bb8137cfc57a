#pragma once
// Keeps the picture view's HDR picture, its renderer and its refinement
// with it, while another view is shown: the picture view is made anew when
// the user comes back, and shows the kept picture at once when nothing
// changed meanwhile, going on with its refinement where it was held.

#include <memory>

#include "app/HdrPicture.h"

namespace gem {

class CGemDoc;

class HdrPictureKeeper {
public:
  virtual ~HdrPictureKeeper() = default;
  // The picture kept for this document, taken out of the keeper; null when
  // none is kept.
  virtual std::unique_ptr<HdrPicture> TakeKept(const CGemDoc& document) = 0;
  // The parked picture of a picture view that goes (HdrPicture::Park).
  virtual void Keep(std::unique_ptr<HdrPicture> picture) = 0;
};

// The picture a new picture view shows: the one the keeper kept for the
// document, attached to the view, or a new one.
std::unique_ptr<HdrPicture> KeptOrNewPicture(HdrPictureKeeper* keeper, CGemDoc& document,
                                             HdrPicture::Viewer viewer);

}  // namespace gem
