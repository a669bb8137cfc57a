// Opening a gem file into the document: reading every record, choosing and
// building the cut, the settings snapshot and the placement. A brilliant
// with its lighting, material, options and a movie of 100 frames of
// 400 x 300 pixels; and a file of the stone as a stored polyhedron.

#include <benchmark/benchmark.h>

#include "cuts/CutRegistry.h"
#include "document/GemContainerReader.h"
#include "document/GemDocument.h"
#include "optics/LightingPresets.h"
#include "platform/Messages.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/support/GemContainerWriter.h"
#include "tests/support/GemRecordWriter.h"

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

}  // namespace
