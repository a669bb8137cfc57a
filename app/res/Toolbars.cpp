/*
 * Holds the button order and image sizes of the toolbars and menu image strips in static tables,
 * found by number through a linear search. The returned pointer and its command span stay valid
 * for the whole run.
 */
#include "app/res/Toolbars.h"

#include "app/CommandIds.h"
#include "app/res/ResourceIds.h"

namespace gem {
namespace {

constexpr int kMainButtons[] = {
    kCommandFileOpen, 0, kCommandViewPicture, kCommandViewQuality, kCommandViewReport,
};
constexpr int kPictureButtons[] = {
    kCommandLightingMenu, kCommandRotationMenu, kCommandBackgroundMenu, 0,
    kCommandSaveImage,    kCommandMoviePlay,    kCommandMovieStop,
};
// The order differs from the lighting menu's, and light return has no item there, so images must
// be matched by command and not by menu position.
constexpr int kLightingStrip[] = {
    kCommandLightingOffice,
    kCommandLightingDisco,
    0,
    kCommandLightingOriginal,
    0,
    kCommandLightingIdealScope,
    kCommandLightingLeakage,
    kCommandLightingLightReturn,
    kCommandLightingHeartsAndArrows,
    kCommandLightingAngularSpectrum,
    kCommandLightingFromGirdle,
    kCommandLightingTolvaneWhite,
    kCommandLightingHdrDefault,
    kCommandLightingHdrDisco,
};
constexpr int kRotationStrip[] = {
    kCommandSideViewTableUp,
    kCommandSideViewTableDown,
    kCommandTopView,
    kCommandBottomView,
};
constexpr int kBackgroundStrip[] = {
    kCommandBackgroundWhite,    kCommandBackgroundLightGrey, kCommandBackgroundGrey,
    kCommandBackgroundDarkGrey, kCommandBackgroundBlack,
};

// Width comes before height. These numbers are separate from the menus': 128 is the main toolbar
// here and the menu bar in FindMenuResource.
constexpr ToolbarResource kToolbars[] = {
    {kMainToolbar, 24, 24, kMainButtons},          {kPictureToolbar, 24, 24, kPictureButtons},
    {kLightingImages, 18, 22, kLightingStrip},     {kRotationImages, 23, 22, kRotationStrip},
    {kBackgroundImages, 23, 22, kBackgroundStrip},
};

}  // namespace

const ToolbarResource* FindToolbarResource(int id) {
  for (const ToolbarResource& toolbar : kToolbars) {
    if (toolbar.id == id) return &toolbar;
  }
  return nullptr;
}

}  // namespace gem
