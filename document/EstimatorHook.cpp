// Where the program's documents get their cut-quality estimator: a
// DocumentEstimator over the estimator of quality/, which copies the
// document's stone and viewer when attached and estimates them on its own
// worker thread.

#include "document/DocumentEstimator.h"

#include "cuts/CutRegistry.h"
#include "platform/PostCommand.h"
#include "quality/CalcGemPerformance.h"

namespace gem {
namespace {

// The document's share of the estimator is this adapter's; a running worker
// holds a share of its own, so letting go of the adapter never frees the
// estimator under its worker.
class CutQualityEstimator final : public DocumentEstimator {
public:
  explicit CutQualityEstimator(std::shared_ptr<CCalcGemPerformance> estimator)
      : estimator_(std::move(estimator)) {}

  void SetDocument(const EstimatorSubject& subject) override {
    if (!subject.stone) return;
    const Eyes eyes = subject.eyes ? *subject.eyes : Eyes{};
    estimator_->SetDocument(*subject.stone, eyes, subject.stoneFrame,
                            subject.notifyMainWindow ? kMainWindowTarget : kNoNotifyTarget);
  }
  void StartEstimation() override { estimator_->StartEstimation(); }
  void StopEstimation(bool wait) override { estimator_->StopEstimation(wait); }
  bool IsRunning() const override { return estimator_->IsRunning(); }
  int GetProgress() const override { return estimator_->GetProgress(); }
  void SetProgress(int percent) override { estimator_->SetProgress(percent); }
  QualityResult GetResult(int measure, int result) const override {
    return estimator_->GetResult(measure, result);
  }
  void SetResult(int measure, int result, const QualityResult& value) override {
    estimator_->SetResult(measure, result, value);
  }
  bool IsStopRequested() const override { return estimator_->IsStopRequested(); }
  bool WasInterrupted() const override { return estimator_->WasInterrupted(); }
  void SetNotifyMainWindow(bool on) override {
    estimator_->SetNotifyTarget(on ? kMainWindowTarget : kNoNotifyTarget);
  }
  void LeaveToEndAlone() override { estimator_->LeaveToEndAlone(); }

private:
  std::shared_ptr<CCalcGemPerformance> estimator_;
};

}  // namespace

EstimatorFactory CutQualityEstimatorFactory(const CutRegistry* registry) {
  return [registry]() -> std::shared_ptr<DocumentEstimator> {
    std::shared_ptr<CCalcGemPerformance> estimator = CCalcGemPerformance::Create(registry);
    if (!estimator) return nullptr;
    return std::make_shared<CutQualityEstimator>(std::move(estimator));
  };
}

EstimatorFactory DefaultEstimatorFactory() {
  // The application's registry as it is when an estimator is made.
  return [] { return CutQualityEstimatorFactory(ApplicationCutRegistry())(); };
}

}  // namespace gem
