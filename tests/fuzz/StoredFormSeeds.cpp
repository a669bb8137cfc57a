// Writes the seed corpora of the stored-form fuzz targets, from the forms
// the writers make: every registry cut's own stored block, the user cut in
// every layout (its own writer and the fixture writer), facet models,
// appraisal parts and blocks of measured parameters. One folder per target
// under the folder given: tools/run_fuzzers.sh runs every program named
// *_seeds this way before it runs the targets.

#include "cuts/AppraiserData.h"
#include "cuts/Brilliant.h"
#include "cuts/CutRegistry.h"
#include "cuts/UserDiamond.h"
#include "platform/MemoryStream.h"
#include "tests/fuzz/FuzzChecks.h"
#include "tests/support/MeshPolyhedron.h"
#include "tests/support/ParameterBlockWriter.h"
#include "tests/support/UserCutBlockWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace gem {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class Corpus {
public:
  Corpus(const fs::path& root, const std::string& target) : dir_(root / target) { fs::create_directories(dir_); }
  void Add(const Bytes& bytes) {
    std::ofstream out(dir_ / ("seed_" + std::to_string(count_++)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

private:
  fs::path dir_;
  int count_ = 0;
};

Bytes Prefixed(std::uint8_t first, const Bytes& rest) {
  Bytes b{first};
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

// Two appraisal records, so that the parts the seeds carry are not empty.
void AddRecords(DIAMOND& cut) {
  const std::int32_t ccf[5] = {1, 2, 3, 4, 5};
  const std::int32_t pars[2] = {7, 9};
  cut.AddAppraiserData(new CCF_DATA(ccf));
  cut.AddAppraiserData(new PARS_DATA(pars));
}

std::unique_ptr<USERDIAMOND> UserCutOf(const POLYHEDRON& p, bool convex) {
  auto cut = std::make_unique<USERDIAMOND>();
  cut->SetPolyhedron(&p, convex);
  return cut;
}

void CutBlocksAndFacetModels(const fs::path& root, std::vector<std::unique_ptr<DIAMOND>>* stones) {
  Corpus blocks(root, "fuzz_cut_block"), models(root, "fuzz_facet_model");
  CutRegistry registry;
  registry.RegisterCutTypes();
  for (int i = 0; i < registry.Count(); ++i) {
    std::unique_ptr<DIAMOND> cut(registry.CreateCut(i));
    if (!cut) continue;
    blocks.Add(Prefixed(static_cast<std::uint8_t>(i), SavedForm(*cut)));
    AddRecords(*cut);
    blocks.Add(Prefixed(static_cast<std::uint8_t>(i), SavedForm(*cut)));
    if (cut->facetCount == 0) continue;
    MemoryStream s;
    cut->Write(s);
    models.Add(s.Bytes());
    stones->push_back(std::move(cut));
  }
  models.Add(ucw::Pol1(ucw::BoxMesh(1, 1, 0.5)));
  models.Add(ucw::Pol1(ucw::LPrismMesh()));
}

void Appraisals(const fs::path& root) {
  Corpus parts(root, "fuzz_appraisal");
  BRILLIANT cut(BRILLIANT::kDefaultBlock);
  for (int records = 0; records < 2; ++records) {
    for (bool versioned : {false, true}) {
      MemoryStream s;
      if (versioned) {
        cut.DIAMOND::SaveVersioned(&s);
      } else {
        cut.DIAMOND::Save(&s);
      }
      parts.Add(Prefixed(versioned ? 1 : 0, s.Bytes()));
    }
    AddRecords(cut);
  }
}

void UserCuts(const fs::path& root, const std::vector<std::unique_ptr<DIAMOND>>& stones) {
  Corpus records(root, "fuzz_user_cut");
  records.Add(ucw::Cut1(ucw::LPrismMesh(), 6.0));
  records.Add(ucw::Cut1(ucw::BoxMesh(1, 1, 0.5), 6.0));
  records.Add(ucw::Cut2(ucw::SquareStoneMesh(), 6.0));
  ucw::UserCutFields box;
  ucw::SetBoxModel(&box, 1, 1, 0.5);
  records.Add(ucw::Cut3(box));
  records.Add(ucw::Cut5(box));  // no zone codes, names or offsets
  box.zoneCodes.assign(6, 0);
  box.names.assign(6, "");
  records.Add(ucw::Cut4(box));
  box.distance.assign(6, 0.0);
  box.inclination.assign(6, 0.0);
  box.azimuth.assign(6, 0.0);
  records.Add(ucw::Cut5(box));
  ucw::TurnLoops(&box, {0, 3});  // some loops inward
  records.Add(ucw::Cut5(box));
  records.Add(ucw::Cut1(ucw::WithLoopsTurned(ucw::LPrismMesh()), 6.0));  // every loop inward
  // The cut's own writer, over a few stones as convex fits and as meshes.
  const POLYHEDRON square = MeshToPolyhedron(ucw::SquareStoneMesh());
  const POLYHEDRON l = MeshToPolyhedron(ucw::LPrismMesh());
  records.Add(SavedForm(*UserCutOf(square, true)));
  records.Add(SavedForm(*UserCutOf(l, false)));
  for (std::size_t i = 0; i < stones.size() && i < 4; ++i) {
    records.Add(SavedForm(*UserCutOf(*stones[i], true)));
    records.Add(SavedForm(*UserCutOf(*stones[i], false)));
  }
}

void ParameterBlocks(const fs::path& root) {
  Corpus blocks(root, "fuzz_parameter_block");
  std::vector<pbw::Bytes> empty;
  for (int k = 1; k <= 8; ++k) {
    empty.push_back(pbw::EmptySection(k));
    blocks.Add(pbw::Block(empty));
  }
  // Values in every kind of masked block.
  pbw::Bytes s1, s2, s3, s4, s5, s6;
  pbw::Doubles(s1, 0x5, {0.61, 0.35});
  pbw::Doubles(s1, 0, {});
  pbw::Doubles(s1, 0, {});
  pbw::Doubles(s1, 0, {});
  pbw::Group(s1, 0x3, {{0x1, {1.5}}, {0x6, {2.5, 3.5}}});
  pbw::Group(s1, 0, {});
  pbw::DoubleArrays(s1, 0x1, {{1.0, 2.0, 3.0}});
  pbw::Ints(s2, 0x3, {4, 5});
  pbw::IntArrays(s2, 0x1, {{6, 7}});
  pbw::Texts(s3, 0x3, {"stone", ""});
  pbw::DoubleArrays(s4, 0x2, {{0.5}});
  pbw::Doubles(s5, 0x9, {1.25, 2.25});
  pbw::Group(s6, 0x1, {{0x3, {0.1, 0.2}}});
  blocks.Add(pbw::Block({s1, s2, s3, s4, s5, s6}));
  blocks.Add(pbw::Block({s1, s2, s3}));
}

}  // namespace

}  // namespace gem

int main(int argc, char** argv) {
  using namespace gem;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  std::vector<std::unique_ptr<DIAMOND>> stones;
  CutBlocksAndFacetModels(root, &stones);
  Appraisals(root);
  UserCuts(root, stones);
  ParameterBlocks(root);
  return 0;
}
