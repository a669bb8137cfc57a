// Writes the seed corpus of the container fuzzer: gem files made by the
// test writer, one per cut family of the registry (by type id and, for the
// versioned cuts, by class id), with and without appraisal records; the
// user cut in its layouts "CUT1" to "CUT5" (one without zone codes, names
// or offsets, one with its loops inward); stored polyhedra (outward,
// inward and some facets each way) and a user cut with blocks of measured
// parameters; movies of frames 5 and 7 pixels wide; and the built-in
// lighting container.
//
//   make_gem_seeds <folder>

#include "cuts/AppraiserData.h"
#include "cuts/CutRegistry.h"
#include "cuts/UserDiamond.h"
#include "document/BuiltInLightingContainer.h"
#include "document/GemRecordIds.h"
#include "optics/LightingPresets.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/support/GemContainerWriter.h"
#include "tests/support/GemRecordWriter.h"
#include "tests/support/ParameterBlockWriter.h"
#include "tests/support/UserCutBlockWriter.h"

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

// Two appraisal records of two keys (every value is the key).
void AddAppraisals(DIAMOND& cut) {
  for (std::int32_t key : {3, 8}) {
    const std::int32_t values[5] = {key, key, key, key, key};
    cut.AddAppraiserData(new CCF_DATA(values));
  }
}

// A record 9995 of the user cut whose stored form is given.
Bytes UserCutRecord(const ucw::Bytes& storedForm) {
  return gemfile::CutModelRecord(USERDIAMOND::kTypeId, storedForm);
}

// The user cut in every layout, the oldest with a block of measured
// parameters before it.
void UserCutSeeds(const std::string& folder) {
  ucw::UserCutFields box;
  ucw::SetBoxModel(&box, 1, 1, 0.5);
  const ucw::Bytes cut3 = ucw::Cut3(box);
  const ucw::Bytes cut5WithoutLists = ucw::Cut5(box);  // no zone codes, names or offsets
  box.zoneCodes.assign(6, 0);
  box.names.assign(6, "");
  const ucw::Bytes cut4 = ucw::Cut4(box);
  box.distance.assign(6, 0.0);
  box.inclination.assign(6, 0.0);
  box.azimuth.assign(6, 0.0);
  const ucw::Bytes cut5 = ucw::Cut5(box);
  ucw::UserCutFields inward = box;
  ucw::TurnLoops(&inward);
  const ucw::Bytes cut5Inward = ucw::Cut5(inward);
  for (const ucw::Bytes& form : {ucw::Cut1(ucw::LPrismMesh(), 6.0), ucw::Cut2(ucw::SquareStoneMesh(), 6.0), cut3,
                                 cut4, cut5, cut5WithoutLists, cut5Inward})
    WriteSeed(folder, FileAround(kGemRecCutModel, UserCutRecord(form)));

  pbw::Bytes section;
  pbw::Doubles(section, 0x1, {6.2});
  for (int i = 0; i < 6; ++i) pbw::AppendU32(section, 0);
  const Bytes parameters = gemfile::ScrambledBytes(pbw::Block({section}));
  for (const Bytes& cut : {UserCutRecord(ucw::Cut1(ucw::LPrismMesh(), 6.0)), UserCutRecord(cut5)}) {
    gemfile::GemContainerWriter w;
    w.Add(kGemRecParameterBlock, parameters).Add(kGemRecCutModel, cut);
    WriteSeed(folder, w.Write());
  }
  gemfile::GemContainerWriter polyhedron;
  polyhedron.Add(kGemRecParameterBlock, parameters)
      .Add(kGemRecPolyhedron, gemfile::PolyhedronRecord(gemfile::UnitCube()));
  WriteSeed(folder, polyhedron.Write());
}

// Movies of frames whose rows are not whole words, at both depths, around
// a brilliant.
void MovieSeeds(const std::string& folder, const CutRegistry& registry) {
  std::unique_ptr<DIAMOND> brilliant = registry.MakeCutByTypeId(268);
  if (!brilliant) return;
  for (const auto& [width, bits] : {std::pair{5u, 24}, std::pair{7u, 8}}) {
    gemfile::MovieFields movie;
    movie.width = width;
    movie.height = 3;
    movie.bitsPerPixel = bits;
    movie.flags = 1;
    gemfile::GemContainerWriter w;
    w.Add(kGemRecMovie, gemfile::MovieRecord(movie))
        .Add(kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*brilliant));
    WriteSeed(folder, w.Write());
  }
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
    for (bool appraisals : {false, true}) {
      if (appraisals) AddAppraisals(*cut);
      if (cut->IsVersioned()) {
        WriteSeed(folder, FileAround(kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*cut)));
        WriteSeed(folder, FileAround(kGemRecClassIdCut, gemfile::ClassIdCutRecord(*cut)));
      } else {
        WriteSeed(folder, FileAround(kGemRecCutModel, gemfile::CutModelRecord(*cut)));
      }
    }
  }
  UserCutSeeds(folder);
  MovieSeeds(folder, registry);
  WriteSeed(folder, FileAround(kGemRecPolyhedron, gemfile::PolyhedronRecord(gemfile::UnitCube())));
  // Facets stored inward, all and some.
  for (const std::vector<std::size_t>& turned : {std::vector<std::size_t>{}, std::vector<std::size_t>{1, 4}})
    WriteSeed(folder, FileAround(kGemRecPolyhedron, gemfile::PolyhedronRecord(
                                                        gemfile::WithFacetsTurned(gemfile::UnitCube(), turned))));
  const std::span<const std::uint8_t> builtIn = BuiltInLightingContainer();
  WriteSeed(folder, Bytes(builtIn.begin(), builtIn.end()));
  std::printf("%d seeds in %s\n", written, folder.c_str());
  return 0;
}
