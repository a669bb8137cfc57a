#pragma once
// String ids of the lighting description texts in the string table: the
// built-in lighting presets and the lightings of the cut-quality estimate.

namespace gem {

inline constexpr int kOfficeLightingText = 62114;  // the default lighting
inline constexpr int kTolvaneWhiteLightingText = 62115;
inline constexpr int kHeartsAndArrowsLightingText = 62116;
inline constexpr int kDiscoLightingText = 62117;
inline constexpr int kTolvaneLightingText = 62106;
inline constexpr int kWhiteOnCyanLightingText = 62107;
inline constexpr int kPerspectiveLeakageLightingText = 62108;
inline constexpr int kLeakageLightingText = 62154;      // also light from the girdle; estimate step 7
inline constexpr int kLightReturnLightingText = 62155;  // estimate steps 0 and 1
inline constexpr int kIdealScopeLightingText = 62156;
inline constexpr int kDarkZoneLightingText = 62162;  // estimate step 2
inline constexpr int kAngularSpectrumLightingText = 62163;
inline constexpr int kHdrDefaultLightingText = 62525;  // the office text, chosen under HDR rendering
inline constexpr int kHdrDiscoLightingText = 62526;    // the office text, the mark of the built-in HDR lighting

}  // namespace gem
