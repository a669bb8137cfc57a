// The document with the program's own cut-quality estimator: what opening
// a file starts, what the estimate then shows, and how a running estimate
// ends when the stone is replaced or the document goes; and stones stored
// as user cuts by another writer, estimated as the stones they are.

#include "cuts/Brilliant.h"
#include "platform/PostCommand.h"
#include "quality/CalcGemPerformance.h"
#include "quality/EstimationWorkers.h"
#include "quality/ReferenceBrilliant.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/support/ManyFacetStones.h"
#include "tests/support/UserCutBlockWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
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

// Every result line the cut-quality form shows (the four measures, each
// overall and of both passes, whole crown and table only) of the estimate
// of the file's stone, once it has ended.
struct ResultLine {
  int measure, result;
  QualityResult value;
};
std::vector<ResultLine> EstimateOf(const Bytes& file) {
  EstimatingDocument d;
  EXPECT_EQ(d.Open(file), 2);
  EXPECT_TRUE(d.document->IsEstimatePossible());
  d.WaitUntilEstimated();
  std::vector<ResultLine> lines;
  for (int m : {kLightReturnMono, kLightReturnStereo, kDarkZoneMono, kFishEye})
    for (int r = kOverallResult; r <= kSecondPassTableOnly; ++r)
      lines.push_back({m, r, d.document->GetEstimator()->GetResult(m, r)});
  return lines;
}

Bytes UserCutFile(const ucw::UserCutFields& model) {
  return Container({{kGemRecCrystalText, gemfile::MaterialRecord(CIsotropicCrystal())},
                    {kGemRecCutModel, gemfile::CutModelRecord(USERDIAMOND::kTypeId, ucw::Cut5(model))}});
}

// A stone whose answer is known: the default brilliant's own facet model
// (122 facets, in its own frame, table toward -z), stored as a user cut
// used as it is, is the same stone and grades as the brilliant within 1 %
// on every line.
TEST(UserCutEstimate, TheBrilliantStoredAsAUserCutGradesAsTheBrilliant) {
  std::unique_ptr<DIAMOND> brilliant = TestRegistry().MakeCutByTypeId(BRILLIANT::kTypeId);
  brilliant->Recalculate();
  const std::vector<ResultLine> expected =
      EstimateOf(Container({{kGemRecCrystalText, gemfile::MaterialRecord(CIsotropicCrystal())},
                            {kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*brilliant)}}));
  const std::vector<ResultLine> got =
      EstimateOf(UserCutFile(UserCutModelOf(*brilliant, brilliant->Diameter(), false)));
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "measure " << got[i].measure << ", result " << got[i].result);
    EXPECT_EQ(got[i].value.state, expected[i].value.state);
    EXPECT_NEAR(got[i].value.value, expected[i].value.value, 0.01 * std::fabs(expected[i].value.value));
  }
}

// A round stone as a scanner gives it, of the reference's proportions: its
// facet planes tilted by about a tenth of a degree, its girdle of 520 small
// facets (577 facets in all: its tiny culet is lost among the tilted
// pavilion mains), stored as a convex-fit user cut whose cut parameters are
// its measured heights. It grades as the reference does, as a brilliant
// near the reference's proportions does: "[Very Good]" light return and
// dark zone, and no girdle seen in the table.
TEST(UserCutEstimate, AScannedRoundStoneOfTheReferenceProportionsGradesNearTheReference) {
  const std::unique_ptr<DIAMOND> reference = CreateReferenceBrilliant(TestRegistry());
  const std::unique_ptr<POLYHEDRON> scanned = ScannedRoundStone(*reference, 520, 0.1 * std::numbers::pi / 180.0);
  ASSERT_EQ(scanned->facetCount, 577);
  const std::vector<ResultLine> lines =
      EstimateOf(UserCutFile(UserCutModelOf(*scanned, reference->Diameter(), true)));
  for (const ResultLine& line : lines) {
    if (line.result != kOverallResult) continue;
    SCOPED_TRACE(testing::Message() << "measure " << line.measure);
    EXPECT_EQ(line.value.state, kComputed);
    if (line.measure == kFishEye) EXPECT_EQ(line.value.value, 1.0);
    else EXPECT_EQ(line.value.text, "[Very Good]") << line.value.value;
  }
}

}  // namespace
}  // namespace gem
