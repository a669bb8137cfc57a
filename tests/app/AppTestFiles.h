#pragma once
// Gem files for the shell's tests, assembled by the container writer of
// tests/support from the program's own record writers: a brilliant stored
// in its versioned form (record 9999, type id then the scrambled stored
// form), optionally with a lighting text of its own.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "cuts/Brilliant.h"
#include "cuts/CutRegistry.h"
#include "document/GemRecordIds.h"
#include "document/OstravelStream.h"
#include "optics/LightingText.h"
#include "optics/TestLight.h"
#include "platform/Archive.h"
#include "platform/StringTable.h"
#include "tests/support/GemContainerWriter.h"
#include "tests/support/GemRecordWriter.h"

namespace gem::app_test {

// A brilliant as the registry makes it, then the parameters in this order.
inline std::unique_ptr<DIAMOND> Brilliant(double table, double pavilionRadians, double diameter) {
  CutRegistry registry;
  registry.RegisterCutTypes();
  std::unique_ptr<DIAMOND> cut = registry.MakeCutByTypeId(BRILLIANT::kTypeId);
  const std::pair<int, double> writes[] = {{4, pavilionRadians}, {7, table}, {1, diameter}};
  for (auto [id, value] : writes) cut->SetParameter(id, &value);
  cut->Recalculate();
  return cut;
}

inline gemfile::Bytes VersionedCutRecord(const DIAMOND& cut) { return gemfile::CutModelVersionedRecord(cut); }

// A gem file of a brilliant; with lightingText, that lighting text too.
inline gemfile::Bytes BrilliantGemFile(double table, double pavilionRadians, double diameter,
                                       int lightingText = 0) {
  gemfile::GemContainerWriter writer;
  if (lightingText != 0) {
    const std::string_view text = ResourceString(lightingText);
    gemfile::Bytes bytes(text.begin(), text.end());
    if (bytes.empty() || bytes.back() != '\n') bytes.push_back('\n');
    writer.Add(kGemRecLightingText, bytes);
  }
  writer.Add(kGemRecCutModelVersioned, VersionedCutRecord(*Brilliant(table, pavilionRadians, diameter)));
  return writer.Write();
}

inline void WriteBytes(const std::string& path, const gemfile::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace gem::app_test
