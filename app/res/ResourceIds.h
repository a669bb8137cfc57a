#pragma once
// Numbers of the shell's resources: menus, toolbars and their image strips,
// cursors and dialogs. A toolbar and the built-in lighting container share
// the number 220 in the original program; here they are different kinds of
// resource and never meet.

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

// Cursors.
inline constexpr int kTurnCursor = 131;         // over the picture
inline constexpr int kTurningCursor = 132;      // while the stone is turned
inline constexpr int kHandCursor = 179;         // over a link

// Dialogs.
inline constexpr int kAboutDialog = 100;

}  // namespace gem
