/*
 * Builds a document around a default brilliant, keeps its parts joined while they are replaced,
 * and turns commands into changes of the stone, the movie and the view. The document owns the cut,
 * material, lighting and options, while the stone and the scene refer to them by plain pointers,
 * so a new part is handed over before the old one is deleted. View commands and movie frames alike
 * start from the cut's default placement, turn it and end in InvalidatePicture. Scene, cut,
 * estimator and view may each be absent; stone, material and options must exist once construction
 * ends.
 */
#include "document/GemDocument.h"

#include "colour/ColourConstants.h"
#include "cuts/CutRegistry.h"
#include "cuts/ParameterVocabulary.h"
#include "geometry/SceneConverters.h"
#include "platform/StringTable.h"
#include "platform/strings/DocumentMessageIds.h"
#include "quality/EstimatorRelease.h"

#include <array>
#include <numbers>

namespace gem {
namespace {

constexpr int kDefaultCutTypeId = 268;  // BRILLIANT
constexpr int kDisplayPrimarySet = 1;
constexpr int kDefaultDisplayTransformKind = kGamutEdgeTransform;

// What the estimate of a new document shows for its default brilliant.
constexpr std::array<std::array<double, kQualityResultCount>, kQualityMeasureCount> kDefaultStoneResults = {{
    {1.0, 1.02, 0.99, 0.99, 0.98, 0, 0},
    {0.99, 1.01, 1.01, 0.99, 0.99, 0, 0},
    {0.97, 0.97, 0.99, 0.97, 0.95, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 1, 1, 0, 0},
}};
constexpr WindowsColour kNotConsideredColour = 0x404040;
constexpr const char* kNotConsideredText = "not considered";

Frame HalfTurnAboutX() { return Frame(Quat::FromAxisAngle({1.0, 0.0, 0.0}, std::numbers::pi)); }

Quat TurnAboutX(double angle) { return Quat::FromAxisAngle({1.0, 0.0, 0.0}, angle); }
Quat TurnAboutY(double angle) { return Quat::FromAxisAngle({0.0, 1.0, 0.0}, angle); }

}  // namespace

// The base class is initialized first, so it reads makeHdr before the services are moved into the
// member.
CGemDoc::CGemDoc(DocumentServices services) : CSceneDoc(services.makeHdr), services_(std::move(services)) {
  if (scene_) scene_->SetDisplayMode(kColourDisplayMode);
  BuildDefaultCut();
  material_ = DefaultMaterial();
  // Cut and material must be made before the stone that refers to them; the cut may be null.
  // Members are destroyed in reverse order of declaration, so the stone also goes before either.
  stone_ = std::make_unique<StoneBody>(cut_.get(), material_.get(), HalfTurnAboutX(), StoneBody::kDocumentCutKind);
  lighting_ = std::make_unique<TestLight>(kDefaultLightCount);
  if (scene_) {
    scene_->SetStoneBody(stone_.get());
    scene_->SetLighting(lighting_.get());
    scene_->SetDisplayMatrix(Colours().PrimarySetXyzToRgb[kDisplayPrimarySet]);
    scene_->SetDisplayTransformKind(kDefaultDisplayTransformKind);
  }
  moviePath_.Reset();
  options_ = std::make_unique<CDocOpt>(this);
  if (scene_) scene_->SetEyes(options_->GetEyes());
  ResetSceneSettings();
  ApplyViewSceneSettings(0);
  // Comes last because SubjectForEstimator reads the stone and the options without testing them.
  StartDefaultEstimator();
}

CGemDoc::~CGemDoc() {
  // Asked to stop and wait while the members still exist; they are destroyed only after this body.
  if (estimator_) estimator_->StopEstimation(true);
  estimator_.reset();
  // The scene outlives what it refers to: it is given none of it any more.
  if (scene_) {
    scene_->SetStoneBody(nullptr);
    scene_->SetLighting(nullptr);
    scene_->SetEyes(nullptr);
    scene_->SetPerspective(nullptr);
  }
}

// Leaves cut_ null when there is no registry or it makes no cut. The model is calculated once,
// after the last parameter is set.
void CGemDoc::BuildDefaultCut() {
  if (!services_.cutRegistry) return;
  cut_ = services_.cutRegistry->MakeCutByTypeId(kDefaultCutTypeId);
  if (!cut_) return;
  const std::pair<int, double> parameters[] = {
      {kParamCrownAngle, kDefaultCrownAngle},
      {kParamPavilionAngle, kDefaultPavilionAngle},
      {kParamCrownHeight, kDefaultCrownHeight},
      {kParamGirdleAtValleys, kDefaultGirdleAtValleys},
      {kParamTable, kDefaultTable},
      {kParamDiameter, kDefaultDiameter},
  };
  for (auto [id, value] : parameters) cut_->SetParameter(id, &value);
  cut_->Recalculate();
}

std::unique_ptr<CIsotropicCrystal> CGemDoc::DefaultMaterial() const {
  auto material = std::make_unique<CIsotropicCrystal>();
  material->SetRefraction(kMeanWavelength, kDefaultMaterialIndex);
  return material;
}

void CGemDoc::StartDefaultEstimator() {
  if (!services_.makeEstimator) return;
  estimator_ = services_.makeEstimator();
  if (!estimator_) return;
  estimator_->SetDocument(SubjectForEstimator());
  // No estimate is started for a new document: the table's values are written in as results, and
  // the progress is then set to 100.
  for (int m = 0; m < kQualityMeasureCount; ++m) {
    for (int r = 0; r < kQualityResultCount; ++r) {
      QualityResult result;
      result.SetValue(kDefaultStoneResults[m][r]);
      estimator_->SetResult(m, r, result);
    }
  }
  // Writes over two entries the loop above has just filled, so it must come after it.
  for (int r : {kFirstPassTableOnly, kSecondPassTableOnly}) {
    QualityResult result;
    result.state = kNotComputed;
    result.colour = kNotConsideredColour;
    result.text = kNotConsideredText;
    estimator_->SetResult(kContrastNorm, r, result);
  }
  estimator_->SetProgress(100);
}

EstimatorSubject CGemDoc::SubjectForEstimator() const {
  EstimatorSubject subject;
  subject.stone = stone_.get();
  subject.eyes = options_->GetEyes();
  // The cut's default placement, not the stone's present one, so turning the stone on screen does
  // not change what is estimated.
  if (cut_) subject.stoneFrame = ToFrame(cut_->GetPlacement());
  // Null during construction, so the first estimator is made without notification of the main
  // window.
  subject.notifyMainWindow = activeView_ != nullptr;
  return subject;
}

void CGemDoc::AttachNewEstimator() {
  ReleaseEstimatorShare(estimator_);
  if (!services_.makeEstimator) return;
  estimator_ = services_.makeEstimator();
  // The new estimator only receives its subject here; starting it is left to the caller.
  if (estimator_) estimator_->SetDocument(SubjectForEstimator());
}

void CGemDoc::DecideEstimate() {
  reasonNoEstimate_.clear();
  // Absorption is looked at only when the index passes, so a coloured stone of another material
  // gets the first reason alone.
  if (!IsDiamondRefraction(material_.get(), kDiamondIndexTolerance)) reasonNoEstimate_ = kReasonNotADiamond;
  else if (!material_->IsAbsorptionEmpty()) reasonNoEstimate_ = kReasonNotColourless;
  estimatePossible_ = reasonNoEstimate_.empty() ? 1 : 0;
}

// --- what the document holds ---

void CGemDoc::ReplaceLighting(std::unique_ptr<TestLight> lighting) {
  if (!lighting) return;
  ClearLightingPreset();
  // The scene must get the new lighting first: the assignment below deletes the old one, which the
  // scene would still point to.
  if (scene_) scene_->SetLighting(lighting.get());
  lighting_ = std::move(lighting);
}

void CGemDoc::ReplaceMaterial(std::unique_ptr<CIsotropicCrystal> material) {
  if (!material) return;
  // Same order as for the lighting: the stone lets go of the old material before it is deleted.
  stone_->SetMaterial(material.get());
  material_ = std::move(material);
}

// The play state stays as it is; OnMoviePlay takes the last frame from the movie held at that
// moment.
void CGemDoc::ReplaceMovie(std::unique_ptr<CMovie> movie) { movie_ = std::move(movie); }

// --- commands ---

bool CGemDoc::OnCommand(int id) {
  if (id >= kCmdLightingFirst && id <= kCmdLightingLast) {
    OnLightingPreset(id);
    return true;
  }
  switch (id) {
    case kCmdMoviePlay: OnMoviePlay(); return true;
    case kCmdMovieStop: OnMovieStop(); return true;
    case kCmdSideViewTableUp: OnSideViewTableUp(); return true;
    case kCmdSideViewTableDown: OnSideViewTableDown(); return true;
    case kCmdBottomView: OnBottomView(); return true;
    case kCmdTopView: OnTopView(); return true;
    case kCmdHelpTopics: OnHelpTopics(); return true;
    // Gem files are only read: the save commands do nothing.
    case kCmdNoEffect:
    case kCmdFileSave:
    case kCmdFileSaveAs: return true;
    default: return false;
  }
}

// Covers fewer commands than OnCommand: the four stone views and the help page have no state here
// and answer false.
bool CGemDoc::OnUpdateCommand(int id, CommandUi& ui) {
  if (id >= kCmdLightingFirst && id <= kCmdLightingLast) {
    OnUpdateLightingPreset(id, ui);
    return true;
  }
  switch (id) {
    case kCmdMoviePlay: OnUpdateMoviePlay(ui); return true;
    case kCmdMovieStop: OnUpdateMovieStop(ui); return true;
    case kCmdFileSave:
    case kCmdFileSaveAs: ui.enabled = false; return true;
    default: return false;
  }
}

void CGemDoc::OnMoviePlay() {
  moviePath_.playing = 1;
  if (movie_) moviePath_.lastFrame = static_cast<std::int32_t>(movie_->GetFrameCount()) - 1;
  // One before the first frame, so that the next ShowMovieFrame(-1) arrives at frame 0.
  moviePath_.currentFrame = -1;
  moviePath_.running = 1;
  if (ActiveViewIs(DocumentViewKind::kPicture)) activeView_->SetMovieTimer(true);
}

void CGemDoc::OnUpdateMoviePlay(CommandUi& ui) const {
  ui.enabled = moviePath_.running == 0;
  // Playing needs no movie, since ShowMovieFrame turns the stone by moviePath_ alone; only the
  // check mark depends on one.
  ui.checked = movie_ && moviePath_.running != 0;
}

void CGemDoc::OnMovieStop() {
  moviePath_.playing = 0;
  moviePath_.running = 0;
  if (ActiveViewIs(DocumentViewKind::kPicture)) {
    activeView_->SetMovieTimer(false);
    InvalidatePicture(kRedrawPicture);
  }
}

void CGemDoc::OnUpdateMovieStop(CommandUi& ui) const { ui.enabled = moviePath_.running != 0; }

// The reset leaves the stone a quarter turn from the cut's placement, and each view adds its own
// turn about the same axis: table up 90 + 180 = 270 degrees, table down 90, bottom 90 + 90 = 180,
// top 90 - 90 = 0.
void CGemDoc::OnSideViewTableUp() {
  ResetStonePlacement(true);
  RotateStoneAndRedraw(TurnAboutX(std::numbers::pi));
}

void CGemDoc::OnSideViewTableDown() { ResetStonePlacement(true); }

void CGemDoc::OnBottomView() {
  ResetStonePlacement(true);
  RotateStoneAndRedraw(TurnAboutX(std::numbers::pi / 2.0));
}

void CGemDoc::OnTopView() {
  ResetStonePlacement(true);
  RotateStoneAndRedraw(TurnAboutX(-std::numbers::pi / 2.0));
}

void CGemDoc::OnHelpTopics() {
  if (services_.openHelpPage) services_.openHelpPage(ResourceString(kHelpIndexPageText));
}

// --- views ---

bool CGemDoc::ActiveViewIs(DocumentViewKind kind) const { return activeView_ && activeView_->Kind() == kind; }

int CGemDoc::SetActiveView(DocumentView* view) {
  // Only a plain pointer is kept, so it must be cleared before the view is destroyed. The report
  // view and null leave the scene settings of the view before.
  activeView_ = view;
  if (ActiveViewIs(DocumentViewKind::kCutQuality)) ApplyViewSceneSettings(2);
  else if (ActiveViewIs(DocumentViewKind::kPicture)) ApplyViewSceneSettings(0);
  return 1;
}

void CGemDoc::ApplyViewSceneSettings(int kind) {
  switch (kind) {
    case 0: viewSettings_ = {4, 30}; break;
    case 1: viewSettings_ = {0, 4}; break;
    case 2: viewSettings_ = {3, 30}; break;
    default: viewSettings_ = {2, 12}; break;
  }
  // The pair is stored even without a scene, so ViewSceneSettings still reports the choice.
  if (!scene_) return;
  scene_->SetFacetImageDepth(viewSettings_.first);
  scene_->SetMaxRaySegments(viewSettings_.second);
}

void CGemDoc::InvalidatePicture(std::uint32_t flags) {
  ++pictureChanges_;
  if (ActiveViewIs(DocumentViewKind::kPicture)) activeView_->InvalidatePicture(flags);
}

void CGemDoc::RefreshActiveView() {
  // Counts here and calls the view directly; going through InvalidatePicture would count one
  // refresh twice.
  ++pictureChanges_;
  if (!activeView_) return;
  if (activeView_->Kind() == DocumentViewKind::kPicture) activeView_->InvalidatePicture(kRedrawPicture);
  else activeView_->Refresh();
}

int CGemDoc::OnIdle(int idleCount) {
  if (moviePath_.running && ActiveViewIs(DocumentViewKind::kPicture))
    return activeView_->AdvanceMovieOnIdle(idleCount);
  return 0;
}

// --- HDR ---

bool CGemDoc::IsHdrAvailable() {
  // While the picture is shown its own answer counts and is not cached. Otherwise the library is
  // asked only if the cache is still kHdrNotAsked, and a negative answer is kept as well.
  if (ActiveViewIs(DocumentViewKind::kPicture)) return activeView_->IsHdrAvailable();
  if (hdrAvailability_ == kHdrNotAsked) hdrAvailability_ = Hdr().IsLibraryUsable() ? kHdrUsable : kHdrNotUsable;
  return hdrAvailability_ == kHdrUsable;
}

bool CGemDoc::IsHdrRenderingOn() {
  if (!IsHdrAvailable()) return false;
  // The user's switch belongs to the picture view; with any other view, or none, availability
  // alone decides.
  return !ActiveViewIs(DocumentViewKind::kPicture) || !activeView_->IsHdrRenderingDisabled();
}

// --- the stone ---

void CGemDoc::ResetStonePlacement(bool turnUpright) {
  if (!cut_) return;
  // Replaces the whole placement, so earlier turns do not add up.
  stone_->placement = ToFrame(cut_->GetPlacement());
  if (turnUpright) RotateStoneAndRedraw(TurnAboutX(std::numbers::pi / 2.0));
}

void CGemDoc::RotateStone(const Quat& q) {
  // With q on the left, the turn follows the present rotation and goes about the fixed axes, not
  // the stone's own.
  stone_->placement.rotation = MultiplyQuats(q, stone_->placement.rotation);
}

void CGemDoc::RotateStoneAndRedraw(const Quat& q) {
  RotateStone(q);
  InvalidatePicture(kRedrawPicture);
}

void CGemDoc::SetAuxLight(bool secondToLast, std::uint32_t colour, int spectralKind) {
  if (!lighting_) return;
  // With 8 lights this gives index 6 or 7. The lighting must hold at least two lights for
  // secondToLast, and one otherwise.
  const int i = lighting_->LightCount() - (secondToLast ? 2 : 1);
  lighting_->SetLightKind(i, spectralKind);
  lighting_->SetLightIntensity(i, static_cast<double>(colour & 0xFF) / 255.0);
  lighting_->SetLightDirection(i, 180.0, secondToLast ? 0.0 : 90.0);
  // The flag tests the whole colour but the intensity only its low byte: 0x80 gives about 0.502
  // and flag 1, while 0xFF00 gives 0 and still flag 1.
  lighting_->SetLightFlags(i, colour != 0 ? 1 : 0);
}

// --- the movie ---

int CGemDoc::ShowMovieFrame(std::int32_t index) {
  if (index == -1) {
    moviePath_.currentFrame += 1;
    // With lastFrame 29, frame 29 is followed by 0. A negative lastFrame means no known end, and
    // the count simply goes on.
    if (moviePath_.lastFrame >= 0 && moviePath_.currentFrame > moviePath_.lastFrame) moviePath_.currentFrame = 0;
  } else {
    moviePath_.currentFrame = index;
  }
  // The angles of a frame are measured from the cut's default placement, so it is restored first;
  // otherwise each frame would add to the last. The turn about x must precede the one about y, as
  // rotations do not commute.
  ResetStonePlacement(false);
  double angleA = 0.0, angleB = 0.0;
  moviePath_.AnglesOfFrame(moviePath_.currentFrame, angleA, angleB);
  RotateStoneAndRedraw(TurnAboutX(angleA));
  RotateStoneAndRedraw(TurnAboutY(angleB));
  return 1;
}

}  // namespace gem
