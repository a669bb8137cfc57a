// The lighting presets of the document: the commands 32785 to 32799, their
// check marks, and the default lighting and viewing settings.

#include "document/GemContainerReader.h"
#include "document/GemDocument.h"
#include "document/LightingPresetTable.h"
#include "optics/LightingPresets.h"
#include "optics/LightingText.h"
#include "platform/strings/LightingPresetIds.h"

#include <cmath>
#include <optional>

namespace gem {
namespace {

// Used twice: ApplyPresetRow writes it to the stone, and the leakage check mark compares against
// it.
constexpr double kPresetFacetValue = 1.0;
constexpr double kPresetFacetValueTolerance = 1e-10;
// The view distance of the default settings: observer disc diameter,
// observer distance, viewing distance.
constexpr double kDefaultObserverDiameter = 150.0;
constexpr double kDefaultObserverDistance = 605.0;
constexpr double kDefaultViewingDistance = 600.0;
constexpr int kDefaultSpectralMode = 2;
// LoadLightingPreset sets this distance for the text it loads. ResetSceneSettings and
// ApplyPresetRow then put their own over it, so the office lighting ends at 600, not 10000.
constexpr double kPresetViewingDistance = 10000.0;

}  // namespace

// A failed read leaves the present lighting in place, whereas LoadLightingPreset clears the
// preset. lightingPreset_ is not touched, so the check marks still go by its former value.
bool CGemDoc::ReadLightingText(ArchiveReader& archive) {
  std::unique_ptr<TestLight> lighting = gem::ReadLightingText(archive);
  if (!lighting) return false;
  // The scene is given the new object first, because the move below destroys the former lighting.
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

// The view, auxiliary light and spectral settings are applied even when the lighting fails to
// load; the result reports the lighting alone. ApplyPresetRow stops in that case.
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

// Takes one of three ways: the original command restores the snapshot, a kBuiltInDocument row
// reads a whole container, and the rest go to ApplyPresetRow, which ignores a command without a
// row.
void CGemDoc::OnLightingPreset(int command) {
  if (command == kCmdLightingOriginal) {
    RestoreSettingsSnapshot();
    ChooseRenderModeAfterLighting();
    Hdr().UpdateRenderer();
    InvalidatePicture(kRedrawPicture);
  } else if (const LightingPresetRow* row = FindLightingPresetRow(command);
             row && row->extra == PresetExtra::kBuiltInDocument) {
    // The mark shows only a lighting that was loaded.
    if (LoadBuiltInLightingDocument(command) > 0) lightingPreset_ = row->stringId;
    ChooseRenderModeAfterLighting();
    InvalidatePicture(kRedrawPicture);
  } else {
    ApplyPresetRow(command);
  }
}

void CGemDoc::ApplyPresetRow(int command) {
  const LightingPresetRow* row = FindLightingPresetRow(command);
  if (!row) return;
  // Resets the options' own perspective, whose address goes to the scene below, so this has to
  // come before SetPerspective. It stays reset even if the load then fails.
  if (row->extra == PresetExtra::kPerspective) *options_->GetPerspective() = kDefaultPerspective;
  if (!LoadLightingPreset(row->stringId)) return;
  options_->SetViewDistance(row->observerDiameter, row->observerDistance, row->viewingDistance);
  if (scene_) {
    scene_->SetPerspective(row->extra == PresetExtra::kPerspective ? options_->GetPerspective() : nullptr);
    scene_->SetAdaptationKind(0);
  }
  SetAuxLight(true, row->auxColour, 0);
  SetAuxLight(false, 0, 0);
  if (scene_) scene_->SetSpectralSampling(row->spectralMode);
  switch (row->extra) {
    case PresetExtra::kSideMaskOffSideValue:
      stone_->SetSideMask(true);
      stone_->SetOffSideValue(kPresetFacetValue);
      break;
    case PresetExtra::kSideMask: stone_->SetSideMask(true); break;
    case PresetExtra::kEdgeOnValue: stone_->SetEdgeOnValue(kPresetFacetValue); break;
    default: break;
  }
  ChooseRenderModeAfterLighting();
  if (row->extra == PresetExtra::kObserverImage) Hdr().ReloadObserverImage();
  else Hdr().SetLightingHdrValue(command);
  Hdr().UpdateRenderer();
  InvalidatePicture(kRedrawPicture);
}

void CGemDoc::OnUpdateLightingPreset(int command, CommandUi& ui) const {
  ui.enabled = true;
  ui.checked = false;
  if (command == kCmdLightingOriginal) {
    // The original item can be chosen only while there is a snapshot to restore, and carries the
    // mark while lightingPreset_ is 0.
    ui.enabled = HasSettingsSnapshot();
    ui.checked = lightingPreset_ == 0;
    return;
  }
  if (command == kCmdLightingHdrDefault || command == kCmdLightingHdrDisco)
    ui.enabled = ActiveViewIs(DocumentViewKind::kPicture) && activeView_->IsHdrRenderingOn();
  const LightingPresetRow* row = FindLightingPresetRow(command);
  ui.checked = row && row->checked && lightingPreset_ == row->stringId;
  // The string id alone does not settle this mark: the kCmdLightingFromGirdle row loads the same
  // text but sets the edge-on value. The leakage item therefore also needs an off-side value
  // within 1e-10 of 1.0.
  if (command == kCmdLightingLeakage)
    ui.checked =
        ui.checked && std::fabs(stone_->GetOffSideValue() - kPresetFacetValue) <= kPresetFacetValueTolerance;
}

// Gives 0 for another command or an empty container. OnLightingPreset moves the mark only for a
// result above 0.
int CGemDoc::LoadBuiltInLightingDocument(int command) {
  if (command != kCmdLightingHdrDisco || services_.builtInLightingContainer.empty()) return 0;
  ArchiveReader archive = ArchiveReader::OverMemory(services_.builtInLightingContainer.data(),
                                                    services_.builtInLightingContainer.size());
  return ReadSettingsFrom(archive, kGemReadMask);
}

}  // namespace gem
