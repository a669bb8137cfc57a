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

// The ids whose meaning is the same for every cut that answers them. The
// ids a single family gives a meaning of its own are named in that family's
// header (class constants kParam...). A cut answers the ids it knows and
// passes the others on to DIAMOND.
enum CutParameterId : int {
  kParamDiameter = 1,         // millimetres, every cut
  kParamGirdleAtValleys = 2,  // brilliant: girdle at the valleys
  kParamCrownAngle = 3,
  kParamPavilionAngle = 4,
  kParamCrownHeightAtValleys = 5,    // crown height to the girdle's valleys (step cuts: the crown height)
  kParamPavilionDepthAtValleys = 6,  // likewise for the pavilion
  kParamTable = 7,
  kParamGirdleRatio = 10,  // length / width
  kParamLowerFacets = 18,
  kParamTotalDepth = 19,  // height / diameter
  // The facet rows of the step and princess cuts, counted from the girdle
  // (for the round family the first crown row is the crown itself).
  kParamCrownFirstRowAngle = 20,
  kParamCrownSecondRowAngle = 21,
  kParamCrownThirdRowAngle = 22,
  kParamPavilionFirstRowAngle = 23,
  kParamPavilionSecondRowAngle = 24,
  kParamPavilionThirdRowAngle = 25,
  kParamGirdleLength = 32,  // girdle ratio x diameter, millimetres
  // Packets of two planes parallel to the table through girdle points: at
  // quarter points (35) and at a main point (36).
  kParamGirdlePlanesAtQuarter = 35,
  kParamGirdlePlanesAtMain = 36,
  kParamGirdleThickness = 37,
  kParamCrownHeight = 38,
  kParamPavilionDepthAlias = 39,  // second id of the pavilion depth
  kParamCulet = 40,
  kParamCrownAngleAlias = 43,   // second id of the crown angle; setting it keeps the crown height
  kParamCrownRayAngle = 46,     // round cuts: CrownRayAngle (cuts/RoundFormulas.h)
  kParamPavilionRayReach = 47,  // round cuts: PavilionRayReach (cuts/RoundFormulas.h)
  kParamPavilionDepth = 48,
  kParamCrownAngleKeepingGirdle = 49,  // setting it keeps crown height and girdle
  kParamCuletMillimetres = 52,         // 40 x diameter
  kParamGirdleMillimetres = 53,        // 37 x diameter
  kParamVolumeRatio = 55,              // diameter / cube root of volume / 1.691233
  kParamCuletX = 56,
  kParamCuletY = 57,
  // Minimum, maximum and mean inclination of the bezels and of the
  // pavilion mains.
  kParamBezelInclinationMinimum = 61,
  kParamBezelInclinationMaximum = 62,
  kParamBezelInclinationMean = 63,
  kParamPavilionMainInclinationMinimum = 64,
  kParamPavilionMainInclinationMaximum = 65,
  kParamPavilionMainInclinationMean = 66,
  // Largest and smallest girdle height at the main points, over D.
  kParamMainGirdleMaximum = 83,
  kParamMainGirdleMinimum = 84,
  kParamMassShortfall = 87,   // 1 - mass x (6.47 / D)^3
  kParamFullTurn = 4097,      // the constant 360.0
  kParamFirstGeneric = 4106,  // p0..p9, a0..a9, n0..n9, m0..m9
};

namespace MeasuredParameterId {
// Value keys Q of the measured quantities with a meaning in the report.
constexpr int kPavilionDepth = 43;     // percent
constexpr int kPavilionAngle = 95;     // degrees
constexpr int kHalvesAngle = 223;      // degrees
constexpr int kCrownHeight = 391;      // percent
constexpr int kCrownAngle = 443;       // degrees
constexpr int kUpperAngle = 571;       // degrees
constexpr int kStar = 687;             // percent
constexpr int kUpper = 699;            // percent
constexpr int kStarAngle = 711;        // degrees
constexpr int kGirdleAtBezels = 939;   // percent
constexpr int kGirdleAtBones = 943;    // percent
constexpr int kGirdleAtValleys = 947;  // percent
constexpr int kTable = 1047;           // percent
constexpr int kTwist = 2785;           // degrees
constexpr int kCulet = 2793;           // percent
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
enum ParameterKind : std::uint32_t { kKindProportion = 1, kKindAngle = 2, kKindLength = 3, kKindNumber = 4 };
struct ParameterTypeDescriptor {
  std::uint32_t flags;
  std::uint32_t kind;  // a ParameterKind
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
