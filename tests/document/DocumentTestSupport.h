#pragma once
// Fixtures of the document tests: a cut registry with the built-in cuts and
// the test plug-ins, recorders of the messages shown and of what the
// document asks of its estimator, its HDR bridge and its view, and a
// document made with them.

#include "cuts/CutRegistry.h"
#include "cuts/plugins/PluginCutSource.h"
#include "document/BuiltInLightingContainer.h"
#include "document/GemContainerReader.h"
#include "document/GemDocument.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "platform/strings/DocumentMessageIds.h"
#include "tests/support/GemContainerWriter.h"
#include "tests/support/GemRecordWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gem {

namespace doc_test {

using gemfile::Bytes;

struct ShownMessage {
  std::string text;
  MessageIcon icon;
};

class MessageRecorder : public MessageSink {
public:
  MessageRecorder() { InstallMessageSink(this); }
  ~MessageRecorder() override { InstallMessageSink(nullptr); }
  void Show(std::string_view text, MessageIcon icon) override { shown.push_back({std::string(text), icon}); }
  // The string-table ids of the messages shown, recognised by their text
  // (the texts with "%s" by their start).
  std::vector<int> Ids() const;
  void Clear() { shown.clear(); }
  std::vector<ShownMessage> shown;
};

// Whether the text is the template with its "%s" filled in.
inline bool FillsTemplate(std::string_view text, std::string_view format) {
  // Walks the fixed pieces between the "%s" marks: the first must start the text, the middle ones
  // must follow in order, the last must end it. With "ID %s in %s." and "ID 7 in a.gem.", the
  // piece "ID " moves at to 3, " in " is found at 4 and moves it to 8, and "." closes the text.
  std::size_t at = 0, from = 0;
  for (bool first = true;; first = false) {
    const std::size_t mark = format.find("%s", from);
    const std::string_view piece = format.substr(from, mark == std::string_view::npos ? mark : mark - from);
    // The size check comes first, which keeps the subtraction from wrapping and stops the last
    // piece from reusing characters already matched: "ab" does not fill "ab%sb", as 2 is less than
    // 2 + 1. A template without a mark has to equal the text.
    if (mark == std::string_view::npos)
      return text.size() >= at + piece.size() && text.substr(text.size() - piece.size()) == piece &&
             (!first || text.size() == piece.size());
    // Searching backwards from position 0 can succeed only at 0, so it is a prefix test. For later
    // pieces the leftmost find is enough, since it leaves the most text for the pieces after it.
    const std::size_t found =
        first ? (text.rfind(piece, 0) == 0 ? 0 : std::string_view::npos) : text.find(piece, at);
    if (found == std::string_view::npos) return false;
    at = found + piece.size();
    from = mark + 2;
  }
}

inline std::vector<int> MessageRecorder::Ids() const {
  std::vector<int> ids;
  for (const ShownMessage& m : shown) {
    // A message that fits no candidate stays in the list as -1, so the result has one entry for
    // each message shown, in the same order. The candidate loop does not stop at a match: if two
    // templates fit, the later one counts.
    int id = -1;
    for (int candidate :
         {kUnsupportedFormatText, kMovieVersionUnsupportedText, kMovieCorruptedText, kFileNeedsNewerProgramText,
          kFileRecommendsNewerProgramText, kUnknownCutText, kMissingExternalCutText})
      if (FillsTemplate(m.text, ResourceString(candidate))) id = candidate;
    ids.push_back(id);
  }
  return ids;
}

class FakeEstimator : public DocumentEstimator {
public:
  void SetDocument(const EstimatorSubject& s) override {
    ++attached;
    subject = s;
    // Counted at the moment of attaching, so a test can ask for it later without following the
    // stone pointer; 0 stands for no stone or a stone without a polyhedron.
    stoneVertexCount = s.stone && s.stone->SourcePolyhedron() ? s.stone->SourcePolyhedron()->vertexCount : 0;
  }
  bool StartEstimation() override {
    ++starts;
    // By default an estimate is over as soon as it starts. With keepsRunning set, IsRunning stays
    // true until StopEstimation, as for a long job.
    running = keepsRunning;
    return true;
  }
  void StopEstimation(bool wait) override {
    ++stops;
    lastStopWaited = wait;
    running = false;
  }
  bool IsRunning() const override { return running; }
  int GetProgress() const override { return progress; }
  void SetProgress(int percent) override { progress = percent; }
  QualityResult GetResult(int m, int r) const override {
    auto found = results.find({m, r});
    return found == results.end() ? QualityResult() : found->second;
  }
  void SetResult(int m, int r, const QualityResult& value) override { results[{m, r}] = value; }

  int attached = 0, starts = 0, stops = 0;
  bool lastStopWaited = false;
  bool running = false;
  bool keepsRunning = false;
  int progress = 0;
  int stoneVertexCount = 0;
  EstimatorSubject subject;
  std::map<std::pair<int, int>, QualityResult> results;
};

// What the document asked of its HDR bridge.
struct HdrLog {
  int statusQueries = 0, blocksMade = 0, blocksReleased = 0, rendererUpdates = 0, observerReloads = 0;
  std::vector<int> lightingValues;
  std::vector<Bytes> settingsRead;
};

class FakeHdr : public DocumentHdr {
public:
  FakeHdr(bool usable, HdrLog& log, Bytes settings) : usable_(usable), log_(log), settings_(std::move(settings)) {}

  class Block : public HdrSettingsBlock {
  public:
    Block(HdrLog& log, const Bytes& settings) : log_(log), settings_(settings) {}
    // Counted against blocksMade, so a test can see that no settings block is left over after a
    // load.
    ~Block() override { ++log_.blocksReleased; }
    bool ReadInto(std::span<const std::uint8_t> s) override {
      log_.settingsRead.emplace_back(s.begin(), s.end());
      return true;
    }
    std::optional<std::vector<std::uint8_t>> SettingsOfDocument() override {
      if (settings_.empty()) return std::nullopt;
      return settings_;
    }

  private:
    HdrLog& log_;
    // Refers to the settings inside the FakeHdr that made the block, so the block must not outlive
    // that bridge.
    const Bytes& settings_;
  };

  bool IsLibraryUsable() override {
    ++log_.statusQueries;
    return usable_;
  }
  std::unique_ptr<HdrSettingsBlock> CreateSettingsBlock() override {
    ++log_.blocksMade;
    return std::make_unique<Block>(log_, settings_);
  }
  void UpdateRenderer() override { ++log_.rendererUpdates; }
  void SetLightingHdrValue(int command) override { log_.lightingValues.push_back(command); }
  void ReloadObserverImage() override { ++log_.observerReloads; }

private:
  bool usable_;
  HdrLog& log_;
  Bytes settings_;
};

class FakeView : public DocumentView {
public:
  explicit FakeView(DocumentViewKind kind) : kind_(kind) {}
  DocumentViewKind Kind() const override { return kind_; }
  void SetMovieTimer(bool on) override { timerCalls.push_back(on); }
  void InvalidatePicture(std::uint32_t flags) override { invalidations.push_back(flags); }
  int AdvanceMovieOnIdle(int count) override {
    idleCalls.push_back(count);
    return 1;
  }
  void SelectRenderMode(bool checkLighting) override { renderModes.push_back(checkLighting ? 1 : 0); }
  void FitViewToStone() override { ++fits; }
  void ResizeToClient() override { ++resizes; }
  bool IsHdrAvailable() const override { return hdrAvailable; }
  bool IsHdrRenderingDisabled() const override { return hdrDisabled; }
  bool IsHdrRenderingOn() const override { return hdrAvailable && !hdrDisabled; }
  void Refresh() override { ++refreshes; }

  bool hdrAvailable = false, hdrDisabled = false;
  std::vector<bool> timerCalls;
  std::vector<std::uint32_t> invalidations;
  std::vector<int> idleCalls, renderModes;
  int fits = 0, resizes = 0, refreshes = 0;

private:
  DocumentViewKind kind_;
};

// The registry of the document tests: the built-in cuts and the plug-ins
// beside the test program, made once (the libraries stay loaded).
inline CutRegistry& TestRegistry() {
  static CutRegistry* registry = [] {
    MessageRecorder quiet;  // the test libraries that fail to load say so
    auto* r = new CutRegistry(std::make_unique<PluginCutSource>());
    r->RegisterCutTypes();
    return r;
  }();
  return *registry;
}

// Services with the test registry and nothing else.
inline DocumentServices RegistryOnly() {
  DocumentServices services;
  services.cutRegistry = &TestRegistry();
  return services;
}

// A document with recording services; HDR usable or not.
struct DocumentFixture {
  // The lambdas capture this, so a fixture has to stay where it was constructed as long as its
  // document lives.
  explicit DocumentFixture(bool hdrUsable = false, Bytes hdrSettings = {}) {
    services.cutRegistry = &TestRegistry();
    services.buildNumber = 55;
    services.makeHdr = [this, hdrUsable, hdrSettings = std::move(hdrSettings)](CSceneDoc&) {
      return std::make_unique<FakeHdr>(hdrUsable, hdr, hdrSettings);
    };
    services.makeEstimator = [this] {
      auto e = std::make_shared<FakeEstimator>();
      // The second owner kept here lets a test inspect an estimator after the document has dropped
      // it, and read from use_count whether it was dropped.
      estimators.push_back(e);
      return e;
    };
    services.openHelpPage = [this](std::string_view page) { helpPages.emplace_back(page); };
    services.builtInLightingContainer = BuiltInLightingContainer();
    // Made after the services are filled in, because the document already asks for its first
    // estimator while it is constructed.
    document = std::make_unique<CGemDoc>(services);
  }

  // Reads a container from memory as the open command would.
  int Open(const Bytes& file) {
    // The result is the number of records counted, or 0 for a file that did not open.
    ArchiveReader archive = ArchiveReader::FromBytes(file);
    return document->ReadFileFrom(archive, kGemReadMask);
  }
  FakeEstimator* Estimator() const { return static_cast<FakeEstimator*>(document->GetEstimator()); }

  // The order of the members matters: the document is declared last and so destroyed first, while
  // the logs, the recorder and the estimators it may still call are alive.
  MessageRecorder messages;
  HdrLog hdr;
  std::vector<std::shared_ptr<FakeEstimator>> estimators;
  std::vector<std::string> helpPages;
  DocumentServices services;
  std::unique_ptr<CGemDoc> document;
};

// What a document shows, to check that a failed load changed none of it.
struct DocumentState {
  // Pointers are compared by identity, so a reload that puts an equal cut or material in place
  // still counts as a change. The volume, the lighting text and the numbers catch an object
  // altered in place. Doubles are compared exactly, since an untouched document has nothing to
  // recompute.
  const DIAMOND* cut;
  double cutVolume;
  const CIsotropicCrystal* material;
  const TestLight* lighting;
  std::string lightingText;
  const CMovie* movie;
  const DocumentEstimator* estimator;
  int estimatorStarts;
  bool snapshot;
  int preset;
  double eyesDistance, eyesSeparation, observerDistance, observerSize;
  int facetImageDepth, maxRaySegments, spectralMode, adaptationKind;
  const PerspectiveView* perspective;
  std::uint8_t sideMask;
  std::string reason;
  bool operator==(const DocumentState&) const = default;
};

// Needs a document whose estimator is a FakeEstimator or null, because the cast is unchecked. A
// missing cut gives volume 0 and a missing estimator gives -1 starts, distinct from one that was
// never started.
inline DocumentState StateOf(CGemDoc& doc) {
  const Scene& scene = *doc.GetScene();
  const TestLight& light = *doc.GetTestLight();
  auto* estimator = static_cast<const FakeEstimator*>(doc.GetEstimator());
  return {doc.GetCutModel(),
          doc.GetCutModel() ? doc.GetCutModel()->Volume() : 0.0,
          doc.GetMaterial(),
          &light,
          FormatLightingText(light),
          doc.GetMovie(),
          estimator,
          estimator ? estimator->starts : -1,
          doc.HasSettingsSnapshot(),
          doc.GetLightingPreset(),
          doc.GetEyes()->distance,
          doc.GetEyes()->GetSeparation(),
          light.ObserverDistance(),
          light.GetObserverSize(),
          scene.GetFacetImageDepth(),
          scene.GetMaxRaySegments(),
          scene.GetSpectralMode(),
          scene.GetAdaptationKind(),
          scene.GetPerspective(),
          doc.GetStoneBody()->GetSideMask(),
          doc.ReasonNoEstimate()};
}

// A container of records, for the common case.
inline Bytes Container(std::initializer_list<std::pair<std::uint32_t, Bytes>> records) {
  // Records are added in the order given and repeated ids are passed on, so a test controls which
  // record the reader meets first.
  gemfile::GemContainerWriter writer;
  for (const auto& [id, payload] : records) writer.Add(id, payload);
  return writer.Write();
}

}  // namespace doc_test

}  // namespace gem
