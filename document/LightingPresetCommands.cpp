// The lighting presets of the document: the commands 32785 to 32799, their
// check marks, and the default lighting and viewing settings.

#include "document/GemContainerReader.h"
#include "document/GemDocument.h"
#include "optics/LightingPresets.h"
#include "optics/LightingText.h"
#include "platform/strings/LightingPresetIds.h"

#include <cmath>
#include <optional>

namespace gem {
namespace {

constexpr std::uint32_t kGreyAuxLight = 0x808080;
constexpr std::uint32_t kWhiteAuxLight = 0xFFFFFF;
constexpr double kPresetFacetValue = 1.0;
constexpr double kPresetFacetValueTolerance = 1e-10;
// The view distance of the default settings: observer disc diameter,
// observer distance, viewing distance.
constexpr double kDefaultObserverDiameter = 150.0;
constexpr double kDefaultObserverDistance = 605.0;
constexpr double kDefaultViewingDistance = 600.0;
constexpr int kDefaultSpectralMode = 2;
constexpr double kPresetViewingDistance = 10000.0;

enum PresetExtra { kNoExtra, kSideMaskOffSideValue, kSideMask, kPerspective, kEdgeOnValue, kObserverImage };

struct PresetRow {
  int command;
  int stringId;
  double observerDiameter, observerDistance, viewingDistance;
  std::uint32_t auxColour;
  int spectralMode;
  PresetExtra extra;
};

constexpr PresetRow kPresetRows[] = {
    {kCmdLightingOffice, kOfficeLightingText, 150, 605, 600, kGreyAuxLight, 2, kNoExtra},
    {kCmdLightingDisco, kDiscoLightingText, 150, 605, 600, 0, 2, kNoExtra},
    {kCmdLightingLeakage, kLeakageLightingText, 8, 15, 10000, 0, 2, kSideMaskOffSideValue},
    {kCmdLightingLightReturn, kLightReturnLightingText, 150, 600, 10000, 0, 2, kSideMask},
    {kCmdLightingIdealScope, kIdealScopeLightingText, 11.5, 23, 10000, 0, 1, kNoExtra},
    {kCmdLightingHeartsAndArrows, kHeartsAndArrowsLightingText, 14, 85, 453, 0, 1, kNoExtra},
    {kCmdLightingWhiteOnCyan, kWhiteOnCyanLightingText, 25, 200, 230, 0, 1, kNoExtra},
    {kCmdLightingTolvane, kTolvaneLightingText, 150, 290, 600, 0, 1, kNoExtra},
    {kCmdLightingTolvaneWhite, kTolvaneWhiteLightingText, 22, 90, 600, 0, 1, kNoExtra},
    {kCmdLightingPerspectiveLeakage, kPerspectiveLeakageLightingText, 8, 15, 900, kWhiteAuxLight, 1, kPerspective},
    {kCmdLightingFromGirdle, kLeakageLightingText, 8, 15, 10000, 0, 2, kEdgeOnValue},
    {kCmdLightingAngularSpectrum, kAngularSpectrumLightingText, 0, 250, 10000, 0, 1, kNoExtra},
    {kCmdLightingHdrDefault, kHdrDefaultLightingText, 150, 605, 600, kGreyAuxLight, 2, kObserverImage},
};

const PresetRow* FindPresetRow(int command) {
  for (const PresetRow& row : kPresetRows)
    if (row.command == command) return &row;
  return nullptr;
}

// The preset string whose check mark a command shows; 0 for none.
int CheckedPresetOf(int command) {
  switch (command) {
    case kCmdLightingOffice: return kOfficeLightingText;
    case kCmdLightingDisco: return kDiscoLightingText;
    case kCmdLightingLeakage: return kLeakageLightingText;
    case kCmdLightingLightReturn: return kLightReturnLightingText;
    case kCmdLightingIdealScope: return kIdealScopeLightingText;
    case kCmdLightingHeartsAndArrows: return kHeartsAndArrowsLightingText;
    case kCmdLightingHdrDefault: return kHdrDefaultLightingText;
    case kCmdLightingHdrDisco: return kHdrDiscoLightingText;
    default: return 0;
  }
}

}  // namespace

bool CGemDoc::ReadLightingText(ArchiveReader& archive) {
  std::unique_ptr<TestLight> lighting = gem::ReadLightingText(archive);
  if (!lighting) return false;
  if (scene_) scene_->SetLighting(lighting.get());
  lighting_ = std::move(lighting);
  return true;
}

bool CGemDoc::LoadLightingPreset(int stringId) {
  std::unique_ptr<TestLight> lighting = LoadLightingPresetObject(stringId);
  if (!lighting) {
    ClearLightingPreset();
    return false;
  }
  if (scene_) scene_->SetLighting(lighting.get());
  lighting_ = std::move(lighting);
  lightingPreset_ = stringId;
  options_->SetViewingDistanceKeepingSeparation(kPresetViewingDistance);
  options_->ApplyCutSettings();
  stone_->ResetFacetRecords();
  return true;
}

bool CGemDoc::ResetSceneSettings() {
  const bool loaded = LoadLightingPreset(IsHdrRenderingOn() ? kHdrDefaultLightingText : kOfficeLightingText);
  options_->SetViewDistance(kDefaultObserverDiameter, kDefaultObserverDistance, kDefaultViewingDistance);
  if (scene_) {
    scene_->SetPerspective(nullptr);
    scene_->SetAdaptationKind(0);
  }
  SetAuxLight(true, kGreyAuxLight, 0);
  SetAuxLight(false, 0, 0);
  if (scene_) scene_->SetSpectralSampling(kDefaultSpectralMode);
  return loaded;
}

void CGemDoc::ChooseRenderModeAfterLighting() {
  if (ActiveViewIs(DocumentViewKind::kPicture)) activeView_->SelectRenderMode(true);
}

void CGemDoc::OnLightingPreset(int command) {
  if (command == kCmdLightingOriginal) {
    RestoreSettingsSnapshot();
    ChooseRenderModeAfterLighting();
    Hdr().UpdateRenderer();
    InvalidatePicture(kRedrawPicture);
  } else if (command == kCmdLightingHdrDisco) {
    // The mark shows only a lighting that was loaded.
    if (LoadBuiltInLightingDocument(command) > 0) lightingPreset_ = kHdrDiscoLightingText;
    ChooseRenderModeAfterLighting();
    InvalidatePicture(kRedrawPicture);
  } else {
    ApplyPresetRow(command);
  }
}

void CGemDoc::ApplyPresetRow(int command) {
  const PresetRow* row = FindPresetRow(command);
  if (!row) return;
  if (row->extra == kPerspective) *options_->GetPerspective() = kDefaultPerspective;
  if (!LoadLightingPreset(row->stringId)) return;
  options_->SetViewDistance(row->observerDiameter, row->observerDistance, row->viewingDistance);
  if (scene_) {
    scene_->SetPerspective(row->extra == kPerspective ? options_->GetPerspective() : nullptr);
    scene_->SetAdaptationKind(0);
  }
  SetAuxLight(true, row->auxColour, 0);
  SetAuxLight(false, 0, 0);
  if (scene_) scene_->SetSpectralSampling(row->spectralMode);
  switch (row->extra) {
    case kSideMaskOffSideValue:
      stone_->SetSideMask(true);
      stone_->SetOffSideValue(kPresetFacetValue);
      break;
    case kSideMask: stone_->SetSideMask(true); break;
    case kEdgeOnValue: stone_->SetEdgeOnValue(kPresetFacetValue); break;
    default: break;
  }
  ChooseRenderModeAfterLighting();
  if (row->extra == kObserverImage) Hdr().ReloadObserverImage();
  else Hdr().SetLightingHdrValue(command);
  Hdr().UpdateRenderer();
  InvalidatePicture(kRedrawPicture);
}

void CGemDoc::OnUpdateLightingPreset(int command, CommandUi& ui) const {
  ui.enabled = true;
  ui.checked = false;
  if (command == kCmdLightingOriginal) {
    ui.enabled = HasSettingsSnapshot();
    ui.checked = lightingPreset_ == 0;
    return;
  }
  if (command == kCmdLightingHdrDefault || command == kCmdLightingHdrDisco)
    ui.enabled = ActiveViewIs(DocumentViewKind::kPicture) && activeView_->IsHdrRenderingOn();
  const int preset = CheckedPresetOf(command);
  ui.checked = preset != 0 && lightingPreset_ == preset;
  if (command == kCmdLightingLeakage)
    ui.checked =
        ui.checked && std::fabs(stone_->GetOffSideValue() - kPresetFacetValue) <= kPresetFacetValueTolerance;
}

int CGemDoc::LoadBuiltInLightingDocument(int command) {
  if (command != kCmdLightingHdrDisco || services_.builtInLightingContainer.empty()) return 0;
  ArchiveReader archive = ArchiveReader::OverMemory(services_.builtInLightingContainer.data(),
                                                    services_.builtInLightingContainer.size());
  return ReadGemContainerFromMemory(*this, archive, kGemReadMask);
}

}  // namespace gem
