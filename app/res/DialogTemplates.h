#pragma once
// The templates of the cut-quality form (137), the "Fish eye" dialog (142)
// and the "Detailed data" dialog (171): their fonts, sizes and controls, and
// the numbers of the controls their code reaches.

#include <span>

#include "app/DialogTemplate.h"

namespace gem {

struct DialogTemplateResource {
  int id;
  const char* fontFamily;
  int fontPoints;
  int widthDlu;
  int heightDlu;
  std::span<const DialogControl> controls;
};

inline constexpr int kCutQualityFormTemplate = 137;
inline constexpr int kFishEyeDialogTemplate = 142;
inline constexpr int kDetailDialogTemplate = 171;

// Null for a number that has no template.
const DialogTemplateResource* FindDialogTemplate(int id);
// Gives window the template's font and size and builds its controls; false
// for a number that has no template.
bool BuildFromTemplate(QWidget& window, int templateId);

// The push button that closes a dialog.
inline constexpr int kDialogOk = 1;

// --- the cut-quality form ---
inline constexpr int kFormTitle = 1043;  // starts the group of pictures
inline constexpr int kFishEyeButton = 1007;
inline constexpr int kDarkZoneButton = 1008;
inline constexpr int kContrastRawButton = 1009;
inline constexpr int kLightReturnMonoButton = 1010;
inline constexpr int kLightReturnStereoButton = 1011;
inline constexpr int kContrastButton = 1012;
inline constexpr int kProgressBar = 1022;
inline constexpr int kExplainBrillianceLink = 1023;
inline constexpr int kBrillianceHelpPicture = 1024;
inline constexpr int kEstimateStatusLine = 1051;
inline constexpr int kCannotEstimateNotice = 1027;
// The notice's own text, until the form fills in the reason; the status bar
// says it too.
inline constexpr char kCannotEstimateShortText[] = "Cannot estimate cut quality.";
// The status line's text for an estimate that ended because a part of it
// failed (out of memory): its values are what it had made, not the whole
// estimate's. The status bar says it too.
inline constexpr char kEstimationFailedText[] = "Estimation failed";

// --- the "Fish eye" dialog ---
inline constexpr int kFishEyeFirstPicture = 1044;  // starts the group of pictures

// --- the "Detailed data" dialog ---
// The cells of results 0 to 4.
inline constexpr int kResultCells[] = {1015, 1013, 1014, 1011, 1012};
inline constexpr int kDetailLink = 1010;
inline constexpr int kDetailHelpPicture = 1019;
inline constexpr int kDetailFirstPicture = 1032;  // starts the group of pictures
inline constexpr int kFirstZoneLabel = 1054;
inline constexpr int kSecondZoneLabel = 1055;
// The zonality group: its box, its label and its two values.
inline constexpr int kZonalityControls[] = {1021, 1016, 1017, 1018};

}  // namespace gem
