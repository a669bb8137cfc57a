// Opening a gem file into the document: reading every record, choosing and
// building the cut, the settings snapshot and the placement. A brilliant
// with its lighting, material, options and a movie of 100 frames of
// 400 x 300 pixels; a file of the stone as a stored polyhedron; user cuts of
// 16,000 facets as scans give them, convex and not; and a user cut of
// 5,000,000 facets, more than a stone can hold, which is refused (its
// counters: the memory the open took at its peak and what it left resident,
// beyond what the process held before).

#include <benchmark/benchmark.h>

#include "cuts/CutRegistry.h"
#include "document/GemContainerReader.h"
#include "document/GemDocument.h"
#include "optics/LightingPresets.h"
#include "platform/Messages.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/support/GemContainerWriter.h"
#include "tests/support/GemRecordWriter.h"
#include "tests/support/ManyFacetStones.h"
#include "tests/support/UserCutBlockWriter.h"

#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace gem;
using gemfile::Bytes;

CutRegistry& Registry() {
  static CutRegistry* registry = [] {
    auto* r = new CutRegistry();
    r->RegisterCutTypes();
    return r;
  }();
  return *registry;
}

DocumentServices Services() {
  DocumentServices services;
  services.cutRegistry = &Registry();
  return services;
}

Bytes BrilliantFile(std::uint32_t movieFrames) {
  std::unique_ptr<DIAMOND> brilliant = Registry().MakeCutByTypeId(268);
  std::unique_ptr<TestLight> lighting = LoadLightingPresetObject(kDiscoLightingText);
  gemfile::MovieFields movie;
  movie.frameCount = movieFrames;
  movie.width = 400;
  movie.height = 300;
  gemfile::GemContainerWriter w;
  w.Add(kGemRecLightingText, gemfile::LightingTextRecord(*lighting))
      .Add(kGemRecCrystalText, gemfile::MaterialRecord(CIsotropicCrystal()))
      .Add(kGemRecSimulation, gemfile::SimulationRecordBytes(SimulationRecord()))
      .Add(kGemRecObserver, gemfile::ObserverRecordBytes({150, 7, 600}))
      .Add(kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*brilliant));
  if (movieFrames > 0) w.Add(kGemRecMovie, gemfile::MovieRecord(movie));
  return w.Write();
}

void Open(benchmark::State& state, const Bytes& file) {
  CGemDoc document(Services());
  for (auto _ : state) {
    ArchiveReader archive = ArchiveReader::FromBytes(file);
    if (document.ReadFileFrom(archive, kGemReadMask) == 0) {
      state.SkipWithError("the file did not open");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_OpenBrilliantFile(benchmark::State& state) { Open(state, BrilliantFile(0)); }
BENCHMARK(BM_OpenBrilliantFile)->Unit(benchmark::kMicrosecond);

void BM_OpenBrilliantFileWithMovie(benchmark::State& state) { Open(state, BrilliantFile(100)); }
BENCHMARK(BM_OpenBrilliantFileWithMovie)->Unit(benchmark::kMillisecond);

void BM_OpenStoredPolyhedron(benchmark::State& state) {
  gemfile::GemContainerWriter w;
  w.Add(kGemRecPolyhedron, gemfile::PolyhedronRecord(gemfile::UnitCube()));
  Open(state, w.Write());
}
BENCHMARK(BM_OpenStoredPolyhedron)->Unit(benchmark::kMicrosecond);

// A user cut of `facets` facets in its own layout.
void BM_OpenConvexUserCut(benchmark::State& state) {
  const std::unique_ptr<DIAMOND> cut = EllipsoidUserCut(static_cast<int>(state.range(0)));
  gemfile::GemContainerWriter w;
  w.Add(kGemRecCutModel, gemfile::CutModelRecord(*cut));
  Open(state, w.Write());
}
BENCHMARK(BM_OpenConvexUserCut)->Arg(16000)->Unit(benchmark::kMillisecond);

// The same number of triangles of a closed surface that is not convex, used
// as it is: 2 x 80 x 100 facets.
void BM_OpenMeshUserCut(benchmark::State& state) {
  gemfile::GemContainerWriter w;
  w.Add(kGemRecCutModel, gemfile::CutModelRecord(USERDIAMOND::kTypeId, ucw::Cut5(BumpyUserCutModel(101, 80))));
  Open(state, w.Write());
}
BENCHMARK(BM_OpenMeshUserCut)->Unit(benchmark::kMillisecond);

// The process's resident memory now and at its peak since the last reset,
// in MiB, as the kernel counts them.
struct ResidentMemory {
  double now = 0.0, peak = 0.0;
};
ResidentMemory ReadResidentMemory() {
  std::ifstream status("/proc/self/status");
  ResidentMemory m;
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string name;
    double kibibytes = 0.0;
    fields >> name >> kibibytes;
    if (name == "VmRSS:") m.now = kibibytes / 1024.0;
    if (name == "VmHWM:") m.peak = kibibytes / 1024.0;
  }
  return m;
}
// From here on the peak counts from what is resident now.
void ResetPeakResidentMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A closed surface of 2 x 2000 x 1250 = 5,000,000 triangles on 2,500,002
// points (160 MB), refused with a message.
void BM_OpenUserCutOfTooManyFacets(benchmark::State& state) {
  gemfile::GemContainerWriter w;
  w.Add(kGemRecCutModel, gemfile::CutModelRecord(USERDIAMOND::kTypeId, ucw::Cut5(BumpyUserCutModel(1251, 2000))));
  const Bytes file = w.Write();
  CGemDoc document(Services());
  malloc_trim(0);
  for (auto _ : state) {
    ResetPeakResidentMemory();
    const ResidentMemory before = ReadResidentMemory();
    {
      ArchiveReader archive = ArchiveReader::OverMemory(file.data(), file.size());
      if (document.ReadFileFrom(archive, kGemReadMask) != 0) state.SkipWithError("the stone was not refused");
    }
    const ResidentMemory after = ReadResidentMemory();
    state.counters["peak MiB"] = after.peak - before.now;
    state.counters["left MiB"] = after.now - before.now;
  }
}
BENCHMARK(BM_OpenUserCutOfTooManyFacets)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
