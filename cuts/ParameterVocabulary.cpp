/*
 * Resolves parameter ids and type codes to display names, value type descriptors and unit classes.
 * The names table is the shared state: it is built on first use and afterwards only read, by
 * scanning up to its end row. Type resolution consults it just for the codes -1 and 0, and the
 * unit class is then derived from the resolved descriptor.
 */
#include "cuts/ParameterVocabulary.h"

#include <array>

namespace gem {

namespace {

// Indexed by -2 - code, so the order is fixed: -7 is at index 5. Its flags 25 = 1 + 8 + 16 mark
// kind, minimum and maximum as valid.
constexpr ParameterTypeDescriptor kDescriptors[] = {
    /* -2 */ {1, 1, {0, 0}, 0.0, 0.0},
    /* -3 */ {1, 2, {0, 0}, 0.0, 0.0},
    /* -4 */ {5, 3, {0, 3}, 0.0, 0.0},
    /* -5 */ {1, 4, {0, 0}, 0.0, 0.0},
    /* -6 */ {3, 2, {6, 0}, 0.0, 0.0},
    /* -7 */ {25, 1, {0, 0}, -0.99999, 0.99999},
    /* -8 */ {9, 1, {0, 0}, 1e-05, 0.0},
};

constexpr std::intptr_t kProportion = -2;
// Must match the last row of kDescriptors, or the index computed from a code runs past the array.
constexpr std::intptr_t kLowestCode = -8;
// No plug-in descriptor lives in the first page of the address space.
constexpr std::intptr_t kLowestAddress = 65536;

// The generic rows: four groups of ten, each letter naming its kind.
struct GenericGroup {
  char letter;
  std::intptr_t type;
};
// The order fixes the ids: p starts at 4106, a at 4116, n at 4126 and m at 4136.
constexpr GenericGroup kGenericGroups[] = {{'p', -2}, {'a', -3}, {'n', -5}, {'m', -4}};

// Generic rows point into genericNames of the same object, so a copy would still refer to the
// original's names.
struct NamesTable {
  std::array<ParameterNameRow, kParameterNameRows + 1> rows{};
  char genericNames[40][3]{};

  NamesTable() {
    const ParameterNameRow named[] = {
        {kParamCrownAngleAlias, "Crown angle", -6, 0},
        {kParamCrownAngle, "Crown angle", -6, 0},
        {kParamPavilionAngle, "Pavilion angle", -6, 0},
        {kParamCulet, "Culet", -8, 0},
        {kParamGirdleRatio, "Girdle ratio", -5, 0},
        {kParamDiameter, "Diameter", -4, 0},
        {kParamGirdleThickness, "Girdle thickness", -8, 0},
        {kParamCrownHeight, "Crown height", -8, 0},
        {kParamPavilionDepth, "Pavilion depth", -8, 0},
        {kParamTable, "Table", -8, 0},
        {kParamLowerFacets, "Lower facets", -8, 0},
        {kParamCuletX, "Culet X", -2, 0},
        {kParamCuletY, "Culet Y", -2, 0},
    };
    int r = 0;
    for (const auto& row : named) rows[r++] = row;
    int g = 0;
    for (const auto& group : kGenericGroups) {
      for (int i = 0; i < 10; ++i, ++g) {
        genericNames[g][0] = group.letter;
        genericNames[g][1] = static_cast<char>('0' + i);
        rows[r++] = {kParamFirstGeneric + g, genericNames[g], group.type, 0};
      }
    }
    // Here r is 13 + 40 = 53, the extra slot that stops the lookup scan.
    rows[r] = {0, nullptr, 0, 0};
  }
};

const NamesTable& Table() {
  static const NamesTable table;
  return table;
}

}  // namespace

const ParameterNameRow* ParameterNamesTable() { return Table().rows.data(); }

ParameterNameRow LookupParameterName(int id) {
  if (id != 0) {
    for (const ParameterNameRow* row = ParameterNamesTable(); row->id != 0; ++row)
      if (row->id == id) return *row;
  }
  return {id, nullptr, -1, 0};
}

const ParameterTypeDescriptor* ResolveParameterType(std::intptr_t code, int id) {
  if (code == -1 || code == 0) {
    // For example, id 3 with code 0 takes -6 from its row and ends at index 4.
    code = LookupParameterName(id).type;
    if (code == -1 || code == 0) code = kProportion;
  }
  if (code >= kLowestCode && code <= kProportion) return &kDescriptors[kProportion - code];
  if (code < kLowestAddress) return &kDescriptors[0];
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a type code beyond the built-in ones is a descriptor's address
  return reinterpret_cast<const ParameterTypeDescriptor*>(code);
}

// Looks at the main kind only; the further kinds have no effect.
int ParameterUnitClass(const ParameterTypeDescriptor& descriptor) {
  const std::uint32_t kind = (descriptor.flags & 1) ? descriptor.kind : kKindNumber;
  switch (kind) {
    case kKindProportion: return 16;
    case kKindAngle: return 8;
    case kKindLength: return 2;
    default: return 1;
  }
}

}  // namespace gem
