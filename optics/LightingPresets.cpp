/*
 * Loads a preset by wrapping its string-table text in an archive and parsing it; an unknown id
 * gives null.
 */
#include "optics/LightingPresets.h"

#include "optics/LightingText.h"
#include "platform/Archive.h"
#include "platform/StringTable.h"

namespace gem {

std::unique_ptr<TestLight> LoadLightingPresetObject(int stringId) {
  if (!HasResourceString(stringId)) return nullptr;
  ArchiveReader archive = ArchiveReader::FromString(ResourceString(stringId));
  return ReadLightingText(archive);
}

}  // namespace gem
