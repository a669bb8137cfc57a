// The document with the program's own cut-quality estimator: what opening
// a file starts, what the estimate then shows, and how a running estimate
// ends when the stone is replaced or the document goes.

#include "platform/PostCommand.h"
#include "quality/CalcGemPerformance.h"
#include "quality/EstimationWorkers.h"
#include "quality/ReferenceBrilliant.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace gem {

using namespace doc_test;

namespace {

struct EstimatingDocument {
  EstimatingDocument() {
    services.cutRegistry = &TestRegistry();
    services.makeEstimator = [this] {
      std::shared_ptr<CCalcGemPerformance> estimator = CCalcGemPerformance::Create(&TestRegistry());
      made.push_back(estimator);
      return estimator;
    };
    document = std::make_unique<CGemDoc>(services);
  }
  ~EstimatingDocument() {
    document.reset();
    WaitForEstimationWorkers();
  }
  int Open(const Bytes& file) {
    ArchiveReader archive = ArchiveReader::FromBytes(file);
    return document->ReadFileFrom(archive, kGemReadMask);
  }
  void WaitUntilEstimated() const {
    while (document->GetEstimator()->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  MessageRecorder messages;
  DocumentServices services;
  // Every estimator the document made, in order.
  std::vector<std::weak_ptr<DocumentEstimator>> made;
  std::unique_ptr<CGemDoc> document;
};

// A file of the reference brilliant in the given material.
Bytes BrilliantFile(const CIsotropicCrystal& material = CIsotropicCrystal()) {
  std::unique_ptr<DIAMOND> brilliant = CreateReferenceBrilliant(TestRegistry());
  return Container({{kGemRecCrystalText, gemfile::MaterialRecord(material)},
                    {kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*brilliant)}});
}

class PostLog {
public:
  PostLog() {
    InstallPostCommandHook([this](NotifyTarget target, int command) {
      std::lock_guard<std::mutex> guard(lock_);
      targets_.push_back(target);
      commands_.push_back(command);
    });
  }
  ~PostLog() { InstallPostCommandHook(nullptr); }
  std::vector<NotifyTarget> Targets() const {
    std::lock_guard<std::mutex> guard(lock_);
    return targets_;
  }
  std::vector<int> Commands() const {
    std::lock_guard<std::mutex> guard(lock_);
    return commands_;
  }

private:
  mutable std::mutex lock_;
  std::vector<NotifyTarget> targets_;
  std::vector<int> commands_;
};

TEST(DocumentEstimate, AColourlessDiamondOpenedIsEstimatedAgainstTheReference) {
  PostLog posts;
  EstimatingDocument d;
  // A new document shows the stored estimate of its default brilliant.
  EXPECT_FALSE(d.document->GetEstimator()->IsRunning());
  EXPECT_EQ(d.document->GetEstimator()->GetProgress(), 100);

  ASSERT_EQ(d.Open(BrilliantFile()), 2);
  DocumentEstimator* estimator = d.document->GetEstimator();
  ASSERT_NE(estimator, nullptr);
  EXPECT_TRUE(d.document->IsEstimatePossible());
  // The shell turns the posts to the main window on.
  estimator->SetNotifyMainWindow(true);
  d.WaitUntilEstimated();

  EXPECT_EQ(estimator->GetProgress(), 100);
  EXPECT_FALSE(estimator->WasInterrupted());
  EXPECT_FALSE(estimator->IsStopRequested());
  for (int m : {kLightReturnMono, kLightReturnStereo, kDarkZoneMono}) {
    const QualityResult r = estimator->GetResult(m, kOverallResult);
    EXPECT_EQ(r.state, kComputed) << m;
    EXPECT_NEAR(r.value, 1.0, 0.01) << m;
    EXPECT_EQ(r.text, "[Very Good]") << m;
  }
  EXPECT_EQ(estimator->GetResult(kFishEye, kOverallResult).value, 1.0);
  // At least the post of the end reached the main window, and nothing else
  // was posted anywhere.
  ASSERT_FALSE(posts.Targets().empty());
  for (NotifyTarget t : posts.Targets()) EXPECT_EQ(t, kMainWindowTarget);
  for (int c : posts.Commands()) EXPECT_EQ(c, kCmdEstimateProgress);
}

TEST(DocumentEstimate, AStoneThatIsNotAColourlessDiamondIsNotEstimated) {
  CIsotropicCrystal glass;
  glass.SetRefraction(kMeanWavelength, 1.5);
  EstimatingDocument d;
  ASSERT_EQ(d.Open(BrilliantFile(glass)), 2);
  EXPECT_FALSE(d.document->IsEstimatePossible());
  EXPECT_EQ(d.document->ReasonNoEstimate(), kReasonNotADiamond);
  const DocumentEstimator* estimator = d.document->GetEstimator();
  ASSERT_NE(estimator, nullptr);
  EXPECT_FALSE(estimator->IsRunning());
  EXPECT_EQ(estimator->GetProgress(), 0);
  EXPECT_EQ(estimator->GetResult(kLightReturnMono, kOverallResult).text, "not computed");
}

TEST(DocumentEstimate, OpeningAnotherFileWhileEstimatingStopsTheOldEstimate) {
  EstimatingDocument d;
  ASSERT_EQ(d.Open(BrilliantFile()), 2);
  const std::size_t madeBefore = d.made.size();
  const std::weak_ptr<DocumentEstimator> first = d.made.back();
  ASSERT_EQ(d.document->GetEstimator(), first.lock().get());
  ASSERT_TRUE(d.document->GetEstimator()->IsRunning());
  ASSERT_EQ(d.Open(BrilliantFile()), 2);
  // The old estimator was let go (its memory may hold the new one by now);
  // a new one estimates the new stone.
  ASSERT_EQ(d.made.size(), madeBefore + 1);
  EXPECT_EQ(d.document->GetEstimator(), d.made.back().lock().get());
  d.WaitUntilEstimated();
  EXPECT_EQ(d.document->GetEstimator()->GetResult(kLightReturnMono, kOverallResult).state, kComputed);
  WaitForEstimationWorkers();
  EXPECT_EQ(RunningEstimationWorkers(), 0);
  EXPECT_TRUE(first.expired());
}

TEST(DocumentEstimate, ADocumentThatGoesStopsItsEstimateFirst) {
  EstimatingDocument d;
  ASSERT_EQ(d.Open(BrilliantFile()), 2);
  ASSERT_TRUE(d.document->GetEstimator()->IsRunning());
  d.document.reset();
  WaitForEstimationWorkers();
  EXPECT_EQ(RunningEstimationWorkers(), 0);
}

}  // namespace
}  // namespace gem
