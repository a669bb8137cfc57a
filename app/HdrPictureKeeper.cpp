/*
 * Gives a view its picture, resuming a parked one in preference to building another.
 */
#include "app/HdrPictureKeeper.h"

namespace gem {

std::unique_ptr<HdrPicture> KeptOrNewPicture(HdrPictureKeeper* keeper, CGemDoc& document,
                                             HdrPicture::Viewer viewer) {
  std::unique_ptr<HdrPicture> kept = keeper ? keeper->TakeKept(document) : nullptr;
  // A null keeper ends here too; returning at once keeps viewer from being moved twice.
  if (!kept) return std::make_unique<HdrPicture>(document, std::move(viewer));
  kept->Attach(std::move(viewer));
  return kept;
}

}  // namespace gem
