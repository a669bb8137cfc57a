#pragma once
// Fixtures of the estimator tests: brilliants of the reference's
// proportions with one proportion changed, held as a document holds its
// stone, an estimator attached to one, and a recorder of the posted
// commands.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

#include "cuts/CutRegistry.h"
#include "cuts/ParameterVocabulary.h"
#include "geometry/SceneConverters.h"
#include "optics/IsotropicCrystal.h"
#include "optics/StoneBody.h"
#include "platform/Cores.h"
#include "platform/PostCommand.h"
#include "quality/CalcGemPerformance.h"
#include "quality/ReferenceBrilliant.h"

namespace gem::fixtures {

constexpr double kDegree = std::numbers::pi / 180.0;
// The reference's pavilion angle.
constexpr double kReferencePavilionDegrees = 40.75;

// The built-in cuts, registered once for the whole test program.
inline const CutRegistry& Registry() {
  static const CutRegistry* registry = [] {
    auto* r = new CutRegistry;
    r->RegisterCutTypes();
    return r;
  }();
  return *registry;
}

// The reference brilliant with another pavilion angle and diameter.
inline std::unique_ptr<DIAMOND> Brilliant(double pavilionDegrees = kReferencePavilionDegrees,
                                          double diameter = 6.0) {
  std::unique_ptr<DIAMOND> cut = CreateReferenceBrilliant(Registry());
  double pavilion = pavilionDegrees * kDegree;
  cut->SetParameter(kParamPavilionAngle, &pavilion);
  cut->SetParameter(kParamDiameter, &diameter);
  cut->Recalculate();
  return cut;
}

// A stone as the document holds it: the cut, its material (natural diamond
// unless said otherwise) and the body at the cut's default placement.
struct DocumentStone {
  std::unique_ptr<DIAMOND> cut;
  CIsotropicCrystal material;
  std::unique_ptr<StoneBody> body;
  Frame frame;
  Eyes eyes;

  explicit DocumentStone(std::unique_ptr<DIAMOND> c, const CIsotropicCrystal& m = CIsotropicCrystal())
      : cut(std::move(c)), material(m), frame(ToFrame(cut->GetPlacement())) {
    body = std::make_unique<StoneBody>(cut.get(), &material, frame, StoneBody::kDocumentCutKind);
  }
};

// An estimator of the test registry with the stone attached, its views
// shared by `threads` threads.
inline std::shared_ptr<CCalcGemPerformance> EstimatorFor(const DocumentStone& stone, int threads,
                                                         NotifyTarget notify = kNoNotifyTarget) {
  std::shared_ptr<CCalcGemPerformance> estimator = CCalcGemPerformance::Create(&Registry());
  estimator->SetViewThreadCount(threads);
  estimator->SetDocument(*stone.body, stone.eyes, stone.frame, notify);
  return estimator;
}

// Every core the program uses, and at least two, so that work is shared.
inline int AllCores() { return std::max(2, AvailableCores()); }

// Waits for the worker to end (no time limit: a test that hangs here has
// found a worker that does not end).
inline void WaitUntilEnded(const CCalcGemPerformance& estimator) {
  while (estimator.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The commands posted while it lives, with the progress the receiver would
// read at each post.
class PostRecorder {
public:
  struct Post {
    NotifyTarget target;
    int command;
    int progress;
  };

  explicit PostRecorder(const CCalcGemPerformance* watched = nullptr) : watched_(watched) {
    InstallPostCommandHook([this](NotifyTarget target, int command) {
      std::lock_guard<std::mutex> guard(lock_);
      posts_.push_back({target, command, watched_ ? watched_->GetProgress() : -1});
      posted_.notify_all();
    });
  }
  ~PostRecorder() { InstallPostCommandHook(nullptr); }
  PostRecorder(const PostRecorder&) = delete;
  PostRecorder& operator=(const PostRecorder&) = delete;

  void Watch(const CCalcGemPerformance* watched) {
    std::lock_guard<std::mutex> guard(lock_);
    watched_ = watched;
  }
  std::vector<Post> Posts() const {
    std::lock_guard<std::mutex> guard(lock_);
    return posts_;
  }
  // Waits until at least n commands were posted.
  void WaitForPosts(std::size_t n) {
    std::unique_lock<std::mutex> guard(lock_);
    posted_.wait(guard, [&] { return posts_.size() >= n; });
  }

private:
  mutable std::mutex lock_;
  std::condition_variable posted_;
  std::vector<Post> posts_;
  const CCalcGemPerformance* watched_;
};

}  // namespace gem::fixtures
