#pragma once
// The two integer vocabularies that travel between the cut models and the
// rest of the program:
//  - CutParameterId: the id of DIAMOND::GetParameter / SetParameter. Cut
//    parameters are in radians, millimetres and fractions of the diameter.
//  - MeasuredParameterId: the key of a measured value of a scanned stone in
//    the parameter store, in the units the report prints (degrees, percent,
//    millimetres). A measured quantity Q has three keys: Q - 2 its minimum,
//    Q - 1 its maximum and Q its mean.
// A names table gives a display name and a value type to the best-known cut
// parameters; plug-in cuts describe their parameters with it.

#include <cstdint>

namespace gem {

enum CutParameterId : int {
  kParamDiameter = 1,             // millimetres, every cut
  kParamGirdleAtValleys = 2,      // brilliant: girdle at the valleys
  kParamCrownAngle = 3,
  kParamPavilionAngle = 4,
  kParamSolidHeight = 6,          // cuboid and prism: same value as 19
  kParamTable = 7,
  kParamGirdleRatio = 10,         // length / width
  kParamLowerFacets = 18,
  kParamTotalDepth = 19,          // height / diameter
  kParamGirdleThickness = 37,
  kParamCrownHeight = 38,
  kParamCulet = 40,
  kParamCrownAngleAlias = 43,     // second id of the crown angle
  kParamPavilionDepth = 48,
  kParamCuletMillimetres = 52,    // 40 x diameter
  kParamGirdleMillimetres = 53,   // 37 x diameter
  kParamVolumeRatio = 55,         // diameter / cube root of volume / 1.691233
  kParamCuletX = 56,
  kParamCuletY = 57,
  kParamFullTurn = 4097,          // the constant 360.0
  kParamFirstGeneric = 4106,      // p0..p9, a0..a9, n0..n9, m0..m9
};

namespace MeasuredParameterId {
// Value keys Q of the measured quantities with a meaning in the report.
constexpr int kPavilionDepth = 43;      // percent
constexpr int kPavilionAngle = 95;      // degrees
constexpr int kHalvesAngle = 223;       // degrees
constexpr int kCrownHeight = 391;       // percent
constexpr int kCrownAngle = 443;        // degrees
constexpr int kUpperAngle = 571;        // degrees
constexpr int kStar = 687;              // percent
constexpr int kUpper = 699;             // percent
constexpr int kStarAngle = 711;         // degrees
constexpr int kGirdleAtBezels = 939;    // percent
constexpr int kGirdleAtBones = 943;     // percent
constexpr int kGirdleAtValleys = 947;   // percent
constexpr int kTable = 1047;            // percent
constexpr int kTwist = 2785;            // degrees
constexpr int kCulet = 2793;            // percent
// Single keys.
constexpr int kMeanDiameter = 7;        // millimetres
constexpr int kMinimumDiameter = 5;     // millimetres
constexpr int kMaximumDiameter = 6;     // millimetres
constexpr int kTotalHeight = 1;         // millimetres
constexpr int kTotalHeightPercent = 2;  // percent

constexpr int MinimumOf(int q) { return q - 2; }
constexpr int MaximumOf(int q) { return q - 1; }
}  // namespace MeasuredParameterId

// Value type descriptor. Flags bit 0: kind valid; bit 1: further[0] valid;
// bit 2: further[1] valid; bit 3: minimum valid; bit 4: maximum valid.
struct ParameterTypeDescriptor {
  std::uint32_t flags;
  std::uint32_t kind;  // 1 proportion, 2 angle, 3 length, 4 plain number
  std::uint32_t further[2];
  double minimum;
  double maximum;
};

// One row of the names table. The type code is -2 .. -8 for the built-in
// descriptors, -1 or 0 for "the type of the id's own row"; a plug-in may put
// the address of its own descriptor there, which is why the field is
// pointer-sized.
struct ParameterNameRow {
  std::int32_t id;
  const char* name;  // null for an id without a row
  std::intptr_t type;
  std::int32_t reserved;
};

// The 53 rows in table order, followed by the end row whose id is 0.
const ParameterNameRow* ParameterNamesTable();
constexpr int kParameterNameRows = 53;

// A copy of the first row with this id; {id, null, -1, 0} for an id without
// a row (0 included: the end row is no row).
ParameterNameRow LookupParameterName(int id);

// Codes -2..-8 give their descriptor; -1 and 0 the type of the id's own row
// (an id without a row resolves as -2). Any other code is a descriptor
// address supplied by a plug-in and is returned as it is, except values that
// cannot be an address (negative, or below 65536), which resolve as -2.
const ParameterTypeDescriptor* ResolveParameterType(std::intptr_t code, int id);

// Kind 1 gives 16, 2 gives 8, 3 gives 2, anything else 1; a descriptor whose
// kind is not valid (flags bit 0 clear) counts as kind 4.
int ParameterUnitClass(const ParameterTypeDescriptor& descriptor);

}  // namespace gem
