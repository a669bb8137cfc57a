/*
 * Holds the layouts of three dialog windows as constant tables and builds a window from one of
 * them. Each table row gives a control its number, kind, text or picture number, rectangle and
 * styles; a last table pairs each row set with its number, font and size. BuildFromTemplate looks
 * a template up with FindDialogTemplate, sets the font on the window and then hands the rows to
 * BuildDialogControls. Control numbers are distinct within a template at most: 1035 is a branch
 * line in the form and a stone in the detail dialog, so a control must be sought inside its own
 * window.
 */
#include "app/res/DialogTemplates.h"

namespace gem {
namespace {

using K = ControlKind;
// A short name for the Close rows of both dialogs. The value has to stay kDialogOk, the number the
// header gives for the button that closes a dialog.
constexpr int kIdOk = kDialogOk;

// The cut-quality form. The blanks inside the texts are the template's.
constexpr DialogControl kCutQualityForm[] = {
    {kFormTitle, K::kStaticText, "Cut Quality", 0, {86, 5, 35, 8}, kStyleGroup},
    {1042, K::kPicture, nullptr, 184, {0, 0, 20, 20}, kStyleNone},
    {1028, K::kPicture, nullptr, 189, {145, 0, 73, 12}, kStyleNone},
    {kNoControlId, K::kPicture, nullptr, 149, {14, 19, 9, 7}, kStyleNone},
    {1040, K::kPicture, nullptr, 150, {18, 28, 7, 15}, kStyleNone},
    {1039, K::kPicture, nullptr, 150, {18, 42, 7, 15}, kStyleNone},
    {1038, K::kPicture, nullptr, 150, {18, 56, 7, 15}, kStyleNone},
    {1037, K::kPicture, nullptr, 150, {18, 70, 7, 15}, kStyleNone},
    {1036, K::kPicture, nullptr, 150, {18, 84, 7, 15}, kStyleNone},
    {1035, K::kPicture, nullptr, 150, {18, 98, 7, 15}, kStyleNone},
    {1044, K::kPicture, nullptr, 150, {18, 112, 7, 15}, kStyleNone},
    {1045, K::kPicture, nullptr, 150, {18, 126, 7, 15}, kStyleNone},
    {1034, K::kPicture, nullptr, 153, {18, 140, 7, 7}, kStyleNone},
    {1041, K::kPicture, nullptr, 157, {31, 113, 15, 12}, kStyleNone},
    {1030, K::kPicture, nullptr, 155, {31, 127, 15, 12}, kStyleNone},
    {1031, K::kPicture, nullptr, 156, {31, 141, 15, 12}, kStyleNone},
    {kBrillianceHelpPicture, K::kPicture, nullptr, 178, {192, 13, 16, 14}, kStyleNotify},
    {1032, K::kPicture, nullptr, 181, {189, 26, 23, 89}, kStyleNone},
    {kNoControlId,
     K::kStaticText,
     "Brilliance:          not complete            ",
     0,
     {27, 16, 95, 8},
     kStyleDisabled | kStyleGroup},
    {kExplainBrillianceLink, K::kStaticText, "explain brilliance", 0, {138, 16, 52, 8}, kStyleNotify},
    {kLightReturnMonoButton,
     K::kTrackButton,
     "Light return mono    not computed",
     0,
     {27, 28, 157, 15},
     kStyleNone},
    {kLightReturnStereoButton,
     K::kTrackButton,
     "Light return stereo   not computed",
     0,
     {27, 42, 157, 15},
     kStyleNone},
    {kDarkZoneButton, K::kTrackButton, "Dark zone mono        not computed", 0, {27, 56, 157, 15}, kStyleNone},
    {kContrastRawButton,
     K::kTrackButton,
     "Contrast raw:                      not computed",
     0,
     {27, 70, 157, 15},
     kStyleDisabled},
    {kContrastButton,
     K::kTrackButton,
     "Contrast:                             not computed",
     0,
     {27, 84, 157, 15},
     kStyleDisabled},
    {kFishEyeButton, K::kTrackButton, "Fish eye:                  not computed", 0, {27, 98, 157, 15}, kStyleNone},
    {kNoControlId, K::kStaticText, "Nail head:\t\tnot implemented", 0, {49, 115, 135, 8}, kStyleDisabled},
    {kNoControlId, K::kStaticText, "Fire:\t\t\tnot implemented", 0, {49, 129, 147, 8}, kStyleDisabled},
    {kNoControlId, K::kStaticText, "Scintillation:\t\tnot implemented", 0, {49, 143, 147, 8}, kStyleDisabled},
    {kEstimateStatusLine, K::kStaticText, "Estimation complete.", 0, {4, 160, 70, 8}, kStyleNone},
    {kProgressBar, K::kProgressBar, nullptr, 0, {40, 160, 173, 8}, kStyleNone},
    {kCannotEstimateNotice,
     K::kStaticText,
     kCannotEstimateShortText,
     0,
     {4, 155, 209, 32},
     kStyleCentred | kStyleHidden | kStyleSunken},
};

// "Fish eye": the two pictures of the effect, its explanation, Close.
constexpr DialogControl kFishEyeDialog[] = {
    {kFishEyeFirstPicture, K::kPicture, nullptr, 187, {8, 6, 60, 40}, kStyleGroup},
    {1045, K::kPicture, nullptr, 143, {100, 6, 40, 40}, kStyleNone},
    {kNoControlId,
     K::kStaticText,
     "The fisheye effect is\n a reflection of the girdle\n on the opposite side",
     0,
     {8, 44, 139, 24},
     kStyleCentred | kStyleGroup},
    {kIdOk, K::kPushButton, "Close", 0, {55, 70, 45, 13}, kStyleGroup},
};

// "Detailed data": the total at the top, the two zones in the static and
// the tilted view below it, the zonality, the pictures, the help link.
constexpr DialogControl kDetailDialog[] = {
    {1020, K::kGroupBox, "Detailed data:", 0, {4, 2, 164, 82}, kStyleGroup},
    {kNoControlId, K::kStaticText, "Total:", 0, {8, 14, 30, 8}, kStyleNone},
    {kResultCells[0], K::kStaticText, "?", 0, {48, 14, 116, 8}, kStyleNone},
    {kNoControlId, K::kStaticText, "Static view", 0, {48, 28, 58, 8}, kStyleNone},
    {kNoControlId, K::kStaticText, "Tilting to 30\u00b0", 0, {108, 28, 58, 8}, kStyleNone},
    // The zone names stand left of their rows' values, on two lines where
    // one is too short for them.
    {kFirstZoneLabel, K::kStaticText, "Whole crown", 0, {8, 42, 38, 17}, kStyleNone},
    {kResultCells[1], K::kStaticText, "?", 0, {48, 42, 58, 17}, kStyleNone},
    {kResultCells[3], K::kStaticText, "?", 0, {108, 42, 58, 17}, kStyleNone},
    {kSecondZoneLabel, K::kStaticText, "Table only", 0, {8, 62, 38, 17}, kStyleNone},
    {kResultCells[2], K::kStaticText, "?", 0, {48, 62, 58, 17}, kStyleNone},
    {kResultCells[4], K::kStaticText, "?", 0, {108, 62, 58, 17}, kStyleNone},
    {kZonalityControls[0], K::kGroupBox, "", 0, {4, 84, 164, 20}, kStyleGroup},
    {kZonalityControls[1], K::kStaticText, "Zonality:", 0, {8, 92, 40, 8}, kStyleNone},
    {kZonalityControls[2], K::kStaticText, "n / i", 0, {48, 92, 58, 8}, kStyleNone},
    {kZonalityControls[3], K::kStaticText, "n / i", 0, {108, 92, 58, 8}, kStyleNone},
    {kDetailFirstPicture, K::kPicture, nullptr, 181, {170, 6, 16, 89}, kStyleGroup},
    {1035, K::kPicture, nullptr, 176, {6, 108, 21, 20}, kStyleNone},
    {1034, K::kPicture, nullptr, 149, {30, 114, 9, 7}, kStyleNone},
    {kDetailHelpPicture, K::kPicture, nullptr, 178, {118, 110, 16, 14}, kStyleNotify},
    {kDetailLink,
     K::kStaticText,
     "Read info about\n",
     0,
     {40, 108, 76, 18},
     kStyleCentred | kStyleNotify | kStyleTransparent | kStyleGroup},
    {kIdOk, K::kPushButton, "Close", 0, {140, 112, 44, 14}, kStyleGroup},
};

// The values follow the field order of DialogTemplateResource: number, font family, point size,
// width, height, controls. Width comes before height, so the form is 220 wide and 192 high. The
// span takes its length from the array, so a control added to a table above needs no count changed
// here. The spans point into those arrays rather than copying them, which holds because they last
// as long as the program. A further template needs a row here with a number of its own, since the
// search stops at the first match.
constexpr DialogTemplateResource kTemplates[] = {
    {kCutQualityFormTemplate, "MS Sans Serif", 8, 220, 192, kCutQualityForm},
    {kFishEyeDialogTemplate, "Tahoma", 10, 155, 86, kFishEyeDialog},
    {kDetailDialogTemplate, "Tahoma", 8, 188, 134, kDetailDialog},
};

}  // namespace

// Searches the table from the top, which is enough for three rows. The result points into the
// constant table: the caller must not delete it, and it stays valid until the program ends.
const DialogTemplateResource* FindDialogTemplate(int id) {
  // The reference matters: with a copy as loop variable, the address returned below would be that
  // of a local object that is gone after the return.
  for (const DialogTemplateResource& t : kTemplates)
    if (t.id == id) return &t;
  return nullptr;
}

}  // namespace gem

namespace gem {

// The lookup comes before any change, so a number without a template leaves the window as it was
// and gives false. For 142 the window gets Tahoma at 10 points and the eight-figure rows of the
// fish eye table are laid out in an area of 155 by 86.
bool BuildFromTemplate(QWidget& window, int templateId) {
  const DialogTemplateResource* resource = FindDialogTemplate(templateId);
  if (!resource) return false;
  QFont font;
  // The system's sans-serif dialog faces have about Arial's proportions,
  // which Liberation Sans has too: where the face itself is missing, the
  // texts keep about the widths the template was laid out for.
  font.setFamilies({QString::fromLatin1(resource->fontFamily), QStringLiteral("Liberation Sans")});
  // Points, not pixels, so the text's size in pixels follows the screen's resolution.
  font.setPointSize(resource->fontPoints);
  // The font is set before the controls are built, so that BuildDialogControls already finds it on
  // the window. Windows dialog units are measured by the dialog's font, and Qt passes a window's
  // font on to its children.
  window.setFont(font);
  // The template's width and height go along with the rows, in the same units as the rows'
  // rectangles; nothing here converts them to pixels.
  BuildDialogControls(window, resource->controls, resource->widthDlu, resource->heightDlu);
  return true;
}

}  // namespace gem
