// The estimator's construction, its document and its results. The worker
// is in EstimationThread.cpp, the steps in EstimationStepRun.cpp.

#include "quality/CalcGemPerformance.h"

#include <cmath>
#include <new>

#include "colour/ColourConstants.h"
#include "platform/Cores.h"
#include "quality/ReferenceBrilliant.h"

namespace gem {

namespace {

// The estimator's display matrix is the product of the first two display
// matrices; its scene never draws, but keeps the setting of the original.
constexpr int kFirstDisplayMatrix = 0;
constexpr int kSecondDisplayMatrix = 1;
constexpr double kEstimatorZoneExpansion = 0.01;

bool IsResultIndex(int measure, int result) {
  return measure >= 0 && measure < kQualityMeasureCount && result >= 0 && result < kQualityResultCount;
}

}  // namespace

std::shared_ptr<CCalcGemPerformance> CCalcGemPerformance::Create(const CutRegistry* registry) {
  try {
    std::shared_ptr<CCalcGemPerformance> estimator(new CCalcGemPerformance(registry));
    if (!estimator->ownScene_) return nullptr;
    return estimator;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

CCalcGemPerformance::CCalcGemPerformance(const CutRegistry* registry) : ownScene_(CreateScene()) {
  if (ownScene_) {
    const ColourConstants& colours = Colours();
    ownScene_->SetDisplayMatrix(colours.DisplayRgbMatrix[kFirstDisplayMatrix] *
                                colours.DisplayRgbMatrix[kSecondDisplayMatrix]);
    ownScene_->SetDisplayMode(kColourDisplayMode);
    ownScene_->SetZoneExpansion(kEstimatorZoneExpansion);
    ownScene_->SetTraceMode(kZoneTrace);
    ownScene_->SetLighting(nullptr);
  }
  Attach(nullptr, ownScene_.get(), &ownEyes_);
  if (registry) reference_ = CreateReferenceBrilliant(*registry);
  if (reference_) SetReference(reference_.get(), ReferenceFrameOf(*reference_));
  SetViewThreadCount(AvailableCores());
}

CCalcGemPerformance::~CCalcGemPerformance() {
  // Only the last share ends here, and a running worker holds one: the
  // worker has ended or never ran, so nothing is freed under it.
  if (ownScene_) ownScene_->SetLighting(nullptr);
  Attach(nullptr, nullptr, nullptr);
}

bool CCalcGemPerformance::SetDocument(const StoneBody& stone, const Eyes& eyes, const Frame& stoneFrame,
                                      NotifyTarget notify) {
  if (IsRunning()) return false;
  auto copy = std::make_unique<StoneBody>(stone, true);
  // The copy takes the model in use; a copy sorted for drawing would not
  // have the table as facet 0, which the masks and the table-only views
  // rely on. The source is taken instead.
  std::unique_ptr<POLYHEDRON> model;
  if (stone.SourcePolyhedron() && stone.CurrentPolyhedron() != stone.SourcePolyhedron()) {
    model = std::make_unique<POLYHEDRON>();
    stone.SourcePolyhedron()->CopyTo(*model);
    copy->SetPolyhedron(model.get());
  }
  Attach(copy.get(), ownScene_.get(), &ownEyes_);
  ownStone_ = std::move(copy);
  ownStoneModel_ = std::move(model);
  ownEyes_ = eyes;
  stoneFrame_ = stoneFrame;
  // The reference is always as wide as the stone's narrowest width; a stone
  // without a width leaves it as it was.
  if (reference_ && ownStone_->CurrentPolyhedron()) {
    FitReferenceToStone(*reference_, *ownStone_->CurrentPolyhedron());
    FreeTiltResults();
  }
  if (notify != kNoNotifyTarget) SetNotifyTarget(notify);
  return true;
}

void CCalcGemPerformance::SetDocument(const EstimatorSubject& subject) {
  if (!subject.stone) return;
  SetDocument(*subject.stone, subject.eyes ? *subject.eyes : Eyes{}, subject.stoneFrame,
              subject.notifyMainWindow ? kMainWindowTarget : kNoNotifyTarget);
}

QualityResult CCalcGemPerformance::GetResult(int measure, int result) const {
  if (!IsResultIndex(measure, result)) return QualityResult{};
  std::lock_guard<std::mutex> guard(resultsLock_);
  return measures_[measure].results[result];
}

void CCalcGemPerformance::SetResult(int measure, int result, const QualityResult& value) {
  if (!IsResultIndex(measure, result)) return;
  std::lock_guard<std::mutex> guard(resultsLock_);
  measures_[measure].results[result] = value;
}

QualityMeasure CCalcGemPerformance::GetMeasure(int measure) const {
  if (!IsResultIndex(measure, 0)) return QualityMeasure{};
  std::lock_guard<std::mutex> guard(resultsLock_);
  return measures_[measure];
}

void CCalcGemPerformance::SetMeasureValue(int measure, int result, double value, bool provisional) {
  // The dry run of the steps has only placeholders to write.
  if (stepEvaluations_ == StepEvaluations::kDryRun) return;
  if (!IsResultIndex(measure, result) || !std::isfinite(value)) return;
  // The grade text is made outside the lock; the reader sees the old result
  // or the new one, never a mix.
  QualityResult computed;
  if (provisional) computed.SetProvisionalValue(value);
  else computed.SetValue(value);
  std::lock_guard<std::mutex> guard(resultsLock_);
  measures_[measure].results[result] = std::move(computed);
}

}  // namespace gem
