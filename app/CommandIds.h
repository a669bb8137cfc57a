#pragma once
// Every command of the program by its number. The numbers from 57600 up are
// those of the standard file, help and about commands; 32771 to 32832 are
// the program's own. Menu items, toolbar buttons and accelerators carry
// these numbers, and the prompt of a command is the string-table text of the
// same number. The commands the document takes have their numbers from the
// document.

#include "document/DocumentCommands.h"

namespace gem {

enum CommandId : int {
  kNoCommand = 0,

  // Standard commands.
  kCommandFileNew = 57600,
  kCommandFileOpen = 57601,
  kCommandFileSave = kCmdFileSave,      // never offered: gem files are only read
  kCommandFileSaveAs = kCmdFileSaveAs,  // never offered
  kCommandRecentFileFirst = 57616,
  kCommandRecentFileLast = 57624,  // nine recent files
  kCommandAppAbout = 57664,
  kCommandAppExit = 57665,
  kCommandHelpFinder = 57667,
  kCommandContextHelp = 57669,
  kCommandHelpTopics = kCmdHelpTopics,
  kCommandHelpFinderDefault = 57671,

  // Views (main toolbar and the View menu).
  kCommandViewPicture = 32771,
  kCommandViewReport = 32772,
  kCommandViewQuality = 32773,
  kCommandViewLast = 32775,  // the highest id the view switch accepts

  // Movie (picture toolbar).
  kCommandMoviePlay = kCmdMoviePlay,
  kCommandMovieStop = kCmdMovieStop,

  // Posted by the estimator's worker before each step and at the end.
  kCommandEstimateProgress = kCmdEstimateProgress,

  // Lighting presets (the lighting drop-down, menu 173).
  kCommandLightingFirst = kCmdLightingFirst,
  kCommandLightingOriginal = kCmdLightingOriginal,
  kCommandLightingOffice = kCmdLightingOffice,
  kCommandLightingDisco = kCmdLightingDisco,
  kCommandLightingLeakage = kCmdLightingLeakage,
  kCommandLightingLightReturn = kCmdLightingLightReturn,  // no menu item
  kCommandLightingIdealScope = kCmdLightingIdealScope,
  kCommandLightingHeartsAndArrows = kCmdLightingHeartsAndArrows,
  kCommandLightingWhiteOnCyan = kCmdLightingWhiteOnCyan,  // no menu item
  kCommandLightingTolvane = kCmdLightingTolvane,          // no menu item
  kCommandLightingTolvaneWhite = kCmdLightingTolvaneWhite,
  kCommandLightingPerspective = kCmdLightingPerspectiveLeakage,  // no menu item
  kCommandLightingFromGirdle = kCmdLightingFromGirdle,
  kCommandLightingAngularSpectrum = kCmdLightingAngularSpectrum,
  kCommandLightingHdrDefault = kCmdLightingHdrDefault,
  kCommandLightingHdrDisco = kCmdLightingHdrDisco,
  kCommandLightingLast = kCmdLightingLast,

  // Picture toolbar buttons that open drop-down menus.
  kCommandLightingMenu = 32801,
  kCommandNoEffect = kCmdNoEffect,  // handled by the document, does nothing
  kCommandRotationMenu = 32805,

  // Rotation presets (menu 201).
  kCommandSideViewTableUp = kCmdSideViewTableUp,
  kCommandSideViewTableDown = kCmdSideViewTableDown,
  kCommandBottomView = kCmdBottomView,
  kCommandTopView = kCmdTopView,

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

constexpr bool IsLightingCommand(int id) { return id >= kCommandLightingFirst && id <= kCommandLightingLast; }

}  // namespace gem
