#pragma once
// The commands the document handles, and the state an update handler gives
// a menu item or toolbar button. The shell routes commands to the active
// view first, then to the document (CGemDoc::OnCommand), the frame and the
// application.

namespace gem {

enum DocumentCommand : int {
  kCmdMoviePlay = 32778,
  kCmdMovieStop = 32779,
  // Posted by the estimator's worker to the main window.
  kCmdEstimateProgress = 32780,
  kCmdLightingFirst = 32785,
  kCmdLightingOriginal = 32785,  // "Original (supplied with the file)"
  kCmdLightingOffice = 32786,
  kCmdLightingDisco = 32787,
  kCmdLightingLeakage = 32788,
  kCmdLightingLightReturn = 32789,
  kCmdLightingIdealScope = 32790,
  kCmdLightingHeartsAndArrows = 32791,
  kCmdLightingWhiteOnCyan = 32792,
  kCmdLightingTolvane = 32793,
  kCmdLightingTolvaneWhite = 32794,
  kCmdLightingPerspectiveLeakage = 32795,
  kCmdLightingFromGirdle = 32796,
  kCmdLightingAngularSpectrum = 32797,
  kCmdLightingHdrDefault = 32798,
  kCmdLightingHdrDisco = 32799,
  // 32800 is the one id left for a further preset before the lighting
  // drop-down's button, 32801.
  kCmdLightingLast = 32799,
  kCmdNoEffect = 32804,
  kCmdSideViewTableUp = 32807,
  kCmdSideViewTableDown = 32808,
  kCmdBottomView = 32809,
  kCmdTopView = 32810,
  // The framework's file and help commands.
  kCmdFileSave = 57603,
  kCmdFileSaveAs = 57604,
  kCmdHelpTopics = 57670,
};

struct CommandUi {
  bool enabled = true;
  bool checked = false;
};

}  // namespace gem
