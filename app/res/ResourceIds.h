#pragma once
// Numbers of the shell's resources: menus, toolbars and their image strips.
// The cursors are the desktop's own hands (open over the picture, closed
// while the stone is turned, pointing over a link).

namespace gem {

// Menus.
inline constexpr int kMainMenu = 128;
inline constexpr int kLightingMenu = 173;
inline constexpr int kRotationMenu = 201;
inline constexpr int kBackgroundMenu = 202;

// Toolbars and the image strips of the drop-down menus.
inline constexpr int kMainToolbar = 128;
inline constexpr int kPictureToolbar = 133;
inline constexpr int kBackgroundImages = 216;
inline constexpr int kLightingImages = 217;
inline constexpr int kRotationImages = 220;

}  // namespace gem
