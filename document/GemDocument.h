#pragma once
// CGemDoc: the program's one document. It owns everything that describes the
// stone on screen: the scene with its lighting, the stone placed in it with
// its cut model and optical material, the movie and its play state, the
// viewing options, the HDR bridge and the cut-quality estimator, and the
// snapshot of the last file's own lighting and options.
//
// A document is made once and reused for every file opened
// (LoadGemFile, GemContainerReader.h). Gem files are only read: the
// document offers no way to write one, and the save commands are disabled.
//
// All operations run on the user-interface thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cuts/Diamond.h"
#include "document/DocumentCommands.h"
#include "document/DocumentOptions.h"
#include "document/DocumentServices.h"
#include "document/DocumentView.h"
#include "document/Movie.h"
#include "document/MoviePath.h"
#include "document/SceneDocument.h"
#include "geometry/Quat.h"
#include "optics/IsotropicCrystal.h"
#include "optics/StoneBody.h"
#include "optics/TestLight.h"
#include "platform/Archive.h"
#include "quality/DocumentEstimator.h"

namespace gem {

class CutRegistry;
struct GemFileContents;
struct GemReadSources;

// The default cut of a new document: a brilliant with these parameters, set
// in this order.
inline constexpr double kDefaultCrownAngle = 0.6021385919380436;     // 34.5 degrees
inline constexpr double kDefaultPavilionAngle = 0.7112216701876893;  // 40.75 degrees
inline constexpr double kDefaultCrownHeight = 0.1615;
inline constexpr double kDefaultGirdleAtValleys = 0.01;
inline constexpr double kDefaultTable = 0.57;
inline constexpr double kDefaultDiameter = 6.0;
// The refractive index of the material every document and load starts from.
inline constexpr double kDefaultMaterialIndex = 2.42;
inline constexpr int kDefaultLightCount = 8;
// A material is a diamond when its index lies within this relative
// tolerance of diamond's.
inline constexpr double kDiamondIndexTolerance = 0.01;

inline constexpr const char* kReasonNotADiamond =
    "this gem seems not to be a diamond (refractive index of the gem material does not correspond to diamond)";
inline constexpr const char* kReasonNotColourless = "this diamond is not colorless";

// HDR availability as the document caches it.
enum HdrAvailability : std::int32_t { kHdrNotAsked = 0, kHdrUsable = 1, kHdrNotUsable = 2 };

class CGemDoc : public CSceneDoc {
public:
  // A new document holding the default brilliant under the default lighting.
  explicit CGemDoc(DocumentServices services = ProgramDocumentServices());
  ~CGemDoc() override;

  // --- reading a file ---
  // Reads a gem file (ReadGemFile with the program's record mask) and
  // takes it; true when it was read. A file that cannot be read leaves the
  // document as it was. What the reading has to say comes in one message
  // that names the file (OpeningMessage.h): why it cannot be opened, or
  // what its records said.
  bool LoadGemFile(const std::string& path);
  bool Serialize(ArchiveReader& archive);
  // What the reader needs of this document: its cut registry, the build
  // number and the maker of the HDR library's settings block.
  GemReadSources ReadSources();
  // A whole container read with that record mask and taken as the file
  // (the records counted; 0 when it was not read), and the settings records
  // of a container held in memory applied (the count; 0 when its header or
  // directory is bad).
  int ReadFileFrom(ArchiveReader& file, std::uint32_t mask);
  int ReadSettingsFrom(ArchiveReader& memory, std::uint32_t mask);

  // --- commands ---
  // Carries out a command the document handles; false for any other.
  bool OnCommand(int id);
  // The state of a command the document handles; false for any other.
  bool OnUpdateCommand(int id, CommandUi& ui);

  void OnMoviePlay();
  void OnUpdateMoviePlay(CommandUi& ui) const;
  void OnMovieStop();
  void OnUpdateMovieStop(CommandUi& ui) const;
  void OnSideViewTableUp();
  void OnSideViewTableDown();
  void OnBottomView();
  void OnTopView();
  void OnHelpTopics();

  // --- lighting presets and the settings snapshot ---
  // Commands 32785 to 32799.
  void OnLightingPreset(int command);
  void OnUpdateLightingPreset(int command, CommandUi& ui) const;
  // The preset text of a string id becomes the scene's lighting; on success
  // the id becomes the lighting preset, the viewing distance 10000 (eye
  // separation kept), the cut settings are applied and the stone's facet
  // records reset. On failure nothing changes but the preset, which is
  // forgotten. Returns whether the text was loaded.
  bool LoadLightingPreset(int stringId);
  // Reads a whole lighting text (its first line included) into the scene;
  // false (lighting unchanged) when it is not one.
  bool ReadLightingText(ArchiveReader& archive);
  // The default lighting and viewing settings; whether the default
  // lighting could be loaded.
  bool ResetSceneSettings();
  void StoreSettingsSnapshot();
  void RestoreSettingsSnapshot();
  // Reads the built-in container of the lighting "HDR Disco II" (32799
  // only); nothing for any other command or without the container.
  // Returns the records read.
  int LoadBuiltInLightingDocument(int command);

  // --- views ---
  // The view the frame shows (null: none); returns 1.
  int SetActiveView(DocumentView* view);
  DocumentView* GetActiveView() const { return activeView_; }
  // Picks the scene's facet-image depth and ray segments for a kind of
  // view: 0 (4, 30), 1 (0, 4), 2 (3, 30), any other (2, 12).
  void ApplyViewSceneSettings(int kind);
  std::pair<std::int32_t, std::int32_t> ViewSceneSettings() const { return viewSettings_; }
  void InvalidatePicture(std::uint32_t flags);
  void RefreshActiveView();
  // How often the picture was asked to be made anew or the views to show
  // the document anew, whichever view was shown: a picture kept while
  // another view was shown is out of date when this count moved meanwhile.
  std::uint64_t PictureChanges() const { return pictureChanges_; }
  int OnIdle(int idleCount);

  // --- HDR ---
  bool IsHdrAvailable();
  bool IsHdrRenderingOn();

  // --- the stone ---
  // The cut's default placement; with turnUpright, then a quarter turn
  // about the x axis. Nothing without a cut model.
  void ResetStonePlacement(bool turnUpright);
  // The placement's rotation becomes q x rotation.
  void RotateStone(const Quat& q);
  void RotateStoneAndRedraw(const Quat& q);
  // The second-to-last light (or the last) as an auxiliary light of the
  // colour's red byte / 255 and the spectral kind; nothing without a
  // lighting.
  void SetAuxLight(bool secondToLast, std::uint32_t colour, int spectralKind);

  // --- the movie ---
  // Index -1 advances to the next frame (0 after the last); then turns the
  // stone along the tilt curve. Returns 1.
  int ShowMovieFrame(std::int32_t index);
  CMovie* GetMovie() const { return movie_.get(); }
  CPath& GetMoviePath() { return moviePath_; }
  const CPath& GetMoviePath() const { return moviePath_; }

  // --- accessors ---
  CDocOpt* GetOptionsOfDocument() override { return options_.get(); }
  CDocOpt* GetOptions() { return options_.get(); }
  const CDocOpt* GetOptions() const { return options_.get(); }
  StoneBody* GetStoneBody() const { return stone_.get(); }
  // None when the document has no cut model.
  DIAMOND* GetCutModel() const { return cut_.get(); }
  CIsotropicCrystal* GetMaterial() const { return material_.get(); }
  // The scene's lighting, owned by the document.
  TestLight* GetTestLight() const { return lighting_.get(); }
  Eyes* GetEyes() { return options_->GetEyes(); }
  int GetLightingPreset() const { return lightingPreset_; }
  void ClearLightingPreset() { lightingPreset_ = 0; }
  // None while the program has no estimator.
  DocumentEstimator* GetEstimator() const { return estimator_.get(); }
  CutRegistry* GetCutRegistry() const { return services_.cutRegistry; }
  const DocumentServices& Services() const { return services_; }
  bool IsEstimatePossible() const { return estimatePossible_ != 0; }
  // Why the cut quality cannot be estimated; empty when it can.
  const std::string& ReasonNoEstimate() const { return reasonNoEstimate_; }
  bool HasSettingsSnapshot() const { return snapshot_.has_value(); }

  // --- what a file read gives (ReadGemFile, GemContainerReader.h) ---
  // Takes a file read whole, with its cut model: the file replaces the last
  // one (the state every file starts from, then its records in their
  // order, its cut placed), and the after-load steps run (the snapshot of
  // its settings, the stone in its default placement, the view fitted, a
  // new estimator started when the stone is a colourless diamond). Returns
  // the records counted.
  int TakeFile(GemFileContents&& contents);
  // Takes the lighting, options and HDR records of a container (the
  // built-in lighting's), applied as they are; nothing is reset and no cut
  // placed. Returns the records counted.
  int TakeSettings(GemFileContents&& contents);
  // A movie of the view's own (one it records) in place of the last.
  void ReplaceMovie(std::unique_ptr<CMovie> movie);

private:
  // The state every file starts from: no movie, the default scene
  // settings, no preset, the default material.
  void ResetForFile();
  // Each takes the new object and deletes the one it replaces.
  void ReplaceLighting(std::unique_ptr<TestLight> lighting);
  void ReplaceMaterial(std::unique_ptr<CIsotropicCrystal> material);
  // The stone takes the cut's facet model (the cut is recalculated by the
  // reader).
  void ReplaceCutModel(std::unique_ptr<DIAMOND> cut);
  void ApplyFileChanges(GemFileContents& contents);
  // What every reading ends with: the HDR renderer learns what was read,
  // and the data block goes.
  void FinishFileHdr(GemFileContents& contents);
  void FinishFileLoad();

  void BuildDefaultCut();
  void StartDefaultEstimator();
  void AttachNewEstimator();
  EstimatorSubject SubjectForEstimator() const;
  void DecideEstimate();
  bool ActiveViewIs(DocumentViewKind kind) const;
  void ApplyPresetRow(int command);
  void ChooseRenderModeAfterLighting();
  bool RestoreSnapshotItems(ArchiveReader& archive);
  std::unique_ptr<CIsotropicCrystal> DefaultMaterial() const;

  DocumentServices services_;
  std::unique_ptr<CMovie> movie_;
  std::unique_ptr<CDocOpt> options_;
  std::pair<std::int32_t, std::int32_t> viewSettings_{0, 0};
  std::unique_ptr<DIAMOND> cut_;
  std::unique_ptr<CIsotropicCrystal> material_;
  std::unique_ptr<StoneBody> stone_;
  std::unique_ptr<TestLight> lighting_;
  std::shared_ptr<DocumentEstimator> estimator_;
  std::int32_t lightingPreset_ = 0;
  std::int32_t hdrAvailability_ = kHdrNotAsked;
  DocumentView* activeView_ = nullptr;
  std::uint64_t pictureChanges_ = 0;
  CPath moviePath_;
  std::string reasonNoEstimate_;
  std::uint8_t estimatePossible_ = 1;
  std::optional<std::vector<std::uint8_t>> snapshot_;
};

}  // namespace gem
