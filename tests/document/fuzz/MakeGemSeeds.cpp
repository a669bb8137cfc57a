// Writes the seed corpus of the container fuzzer: gem files made by the
// test writer, one per cut family of the registry (by type id and, for the
// versioned cuts, by class id), a stored polyhedron with measured
// parameters, a movie, and the built-in lighting container.
//
//   make_gem_seeds <folder>

#include "cuts/CutRegistry.h"
#include "document/BuiltInLightingContainer.h"
#include "document/GemRecordIds.h"
#include "optics/LightingPresets.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/support/GemContainerWriter.h"
#include "tests/support/GemRecordWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace gem {
namespace {

using gemfile::Bytes;

int written = 0;

void WriteSeed(const std::string& folder, const Bytes& bytes) {
  std::ofstream out(folder + "/seed" + std::to_string(written++) + ".gem", std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Lighting, material, options and movie around one cut record.
Bytes FileAround(std::uint32_t id, const Bytes& cutRecord) {
  std::unique_ptr<TestLight> lighting = LoadLightingPresetObject(kDiscoLightingText);
  SimulationRecord simulation;
  simulation.hasPerspective = true;
  simulation.perspective = {{25.0, -2.5, 2.0, 4.5}};
  gemfile::MovieFields movie;
  movie.flags = 1;
  gemfile::GemContainerWriter w;
  w.Add(kGemRecLightingText, gemfile::LightingTextRecord(*lighting))
      .Add(kGemRecCrystalText, gemfile::MaterialRecord(CIsotropicCrystal()))
      .Add(kGemRecSimulation, gemfile::SimulationRecordBytes(simulation))
      .Add(kGemRecObserver, gemfile::ObserverRecordBytes({150, 7, 600}))
      .Add(kGemRecMonitor, gemfile::MonitorRecordBytes(0.5))
      .Add(kGemRecMovie, gemfile::MovieRecord(movie))
      .Add(kGemRecVersionInfo, gemfile::VersionRecord(1, 1, 1))
      .Add(kGemRecHdrSettings, gemfile::TextBytes("<OrvexData/>"))
      .Add(id, cutRecord);
  return w.Write();
}

}  // namespace
}  // namespace gem

int main(int argc, char** argv) {
  using namespace gem;
  if (argc != 2) {
    std::fprintf(stderr, "usage: gem_container_seeds <corpus folder>\n");
    return 2;
  }
  // The corpus of the container reader's fuzz target, named after it.
  const std::string folder = std::string(argv[1]) + "/fuzz_gem_container";
  std::filesystem::create_directories(folder);
  CutRegistry registry;
  registry.RegisterCutTypes();
  for (int i = 0; i < registry.Count(); ++i) {
    std::unique_ptr<DIAMOND> cut(registry.CreateCut(i));
    if (!cut) continue;
    if (cut->IsVersioned()) {
      WriteSeed(folder, FileAround(kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*cut)));
      WriteSeed(folder, FileAround(kGemRecClassIdCut, gemfile::ClassIdCutRecord(*cut)));
    } else {
      WriteSeed(folder, FileAround(kGemRecCutModel, gemfile::CutModelRecord(*cut)));
    }
  }
  WriteSeed(folder, FileAround(kGemRecPolyhedron, gemfile::PolyhedronRecord(gemfile::UnitCube())));
  const std::span<const std::uint8_t> builtIn = BuiltInLightingContainer();
  WriteSeed(folder, Bytes(builtIn.begin(), builtIn.end()));
  std::printf("%d seeds in %s\n", written, folder.c_str());
  return 0;
}
