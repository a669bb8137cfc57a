#pragma once
// Every command of the program by its number. The numbers from 57600 up are
// those of the standard file, help and about commands; 32771 to 32832 are
// the program's own. Menu items,
// toolbar buttons and accelerators carry these numbers, and the prompt of a
// command is the string-table text of the same number.

namespace gem {

enum CommandId : int {
  kNoCommand = 0,

  // Standard commands.
  kCommandFileNew = 57600,
  kCommandFileOpen = 57601,
  kCommandFileSave = 57603,    // never offered: gem files are only read
  kCommandFileSaveAs = 57604,  // never offered
  kCommandRecentFileFirst = 57616,
  kCommandRecentFileLast = 57624,  // nine recent files
  kCommandAppAbout = 57664,
  kCommandAppExit = 57665,
  kCommandHelpFinder = 57667,
  kCommandContextHelp = 57669,
  kCommandHelpTopics = 57670,
  kCommandHelpFinderDefault = 57671,

  // Views (main toolbar and the View menu).
  kCommandViewPicture = 32771,
  kCommandViewReport = 32772,
  kCommandViewQuality = 32773,
  kCommandViewLast = 32775,  // the highest id the view switch accepts

  // Movie (picture toolbar).
  kCommandMoviePlay = 32778,
  kCommandMovieStop = 32779,

  // Posted by the estimator's worker before each step and at the end.
  kCommandEstimateProgress = 32780,

  // Lighting presets (the lighting drop-down, menu 173).
  kCommandLightingFirst = 32785,
  kCommandLightingOriginal = 32785,
  kCommandLightingOffice = 32786,
  kCommandLightingDisco = 32787,
  kCommandLightingLeakage = 32788,
  kCommandLightingLightReturn = 32789,  // no menu item
  kCommandLightingIdealScope = 32790,
  kCommandLightingHeartsAndArrows = 32791,
  kCommandLightingWhiteOnCyan = 32792,  // no menu item
  kCommandLightingTolvane = 32793,      // no menu item
  kCommandLightingTolvaneWhite = 32794,
  kCommandLightingPerspective = 32795,  // no menu item
  kCommandLightingFromGirdle = 32796,
  kCommandLightingAngularSpectrum = 32797,
  kCommandLightingHdrDefault = 32798,
  kCommandLightingHdrDisco = 32799,
  kCommandLightingLast = 32799,

  // Picture toolbar buttons that open drop-down menus.
  kCommandLightingMenu = 32801,
  kCommandNoEffect = 32804,  // handled by the document, does nothing
  kCommandRotationMenu = 32805,

  // Rotation presets (menu 201).
  kCommandSideViewTableUp = 32807,
  kCommandSideViewTableDown = 32808,
  kCommandBottomView = 32809,
  kCommandTopView = 32810,

  // Backgrounds (menu 202).
  kCommandBackgroundWhite = 32811,
  kCommandBackgroundLightGrey = 32812,
  kCommandBackgroundGrey = 32813,
  kCommandBackgroundDarkGrey = 32814,
  kCommandBackgroundBlack = 32815,

  kCommandBackgroundMenu = 32817,
  kCommandSaveImage = 32828,
  kCommandDisableHdr = 32832,
};

constexpr bool IsRecentFileCommand(int id) {
  return id >= kCommandRecentFileFirst && id <= kCommandRecentFileLast;
}

constexpr bool IsLightingCommand(int id) {
  return id >= kCommandLightingFirst && id <= kCommandLightingLast;
}

}  // namespace gem
