#pragma once
// Two simple solids with few parameters, registered as listed cuts:
// CUBOID, a square prism whose corners lie on the x and y axes (D is the
// diagonal of the square), and PRISM, a triangular prism. Both answer only
// their own ids: an id they do not know gives false and a value of 0.0,
// and none of DIAMOND's common ids (52, 53, 55, 4097) is passed on.

#include "cuts/CutClass.h"
#include "cuts/OneBlockCut.h"

namespace gem {

// Cuboid and prism: id 6 is the solid's height, the same value as id 19.
inline constexpr int kParamSolidHeight = kParamPavilionDepthAtValleys;

struct CuboidBlock {
  double h;  // relative height: the stone is h x D high
};

class CUBOID : public CutClass<CUBOID, OneBlockCut<CuboidBlock>> {
public:
  static constexpr int kTypeId = 418;
  static constexpr const char* kVisibleName = "Cuboid";
  static constexpr ClassId kClassId = ClassId::FromText("2653E248-5298-49E7-A8D7-366448A6FA2D");
  static constexpr CuboidBlock kDefaultBlock{1.0};

  CUBOID() : CutClass(kDefaultBlock) {}
  explicit CUBOID(const CuboidBlock& block);

  void InitVertex() override;

  void Save(STREAM* s) const override;
  void Load(STREAM* s) override;

  bool DoGetParameter(int id, double* value) const override;
  bool DoSetParameter(int id, double* value) override;
  bool IsCorrect() const override { return true; }

  const CuboidBlock& Block() const { return block_; }
};

struct PrismBlock {
  double a;  // base angle of the isosceles cross-section, radians
  double h;  // relative height: the stone is h x D high
};

class PRISM : public CutClass<PRISM, OneBlockCut<PrismBlock>> {
public:
  static constexpr int kTypeId = 417;
  static constexpr const char* kVisibleName = "Prism";
  static constexpr ClassId kClassId = ClassId::FromText("0984E6B1-FA0A-4DCD-9B0F-26342A574E60");
  static constexpr PrismBlock kDefaultBlock{0.314, 1.0};
  // The base angle is kept within 1 and 89 degrees.
  static constexpr double kMinimumAngle = 0.017453292519943295;
  static constexpr double kMaximumAngle = 1.5533430342749535;

  PRISM() : CutClass(kDefaultBlock) {}
  explicit PRISM(const PrismBlock& block);

  void InitVertex() override;

  void Save(STREAM* s) const override;
  void Load(STREAM* s) override;

  // A further half-turn by pi itself after the default placement: the
  // prism stands as it was built.
  Placement GetPlacement() const override;

  bool DoGetParameter(int id, double* value) const override;
  bool DoSetParameter(int id, double* value) override;
  bool IsCorrect() const override { return true; }

  const PrismBlock& Block() const { return block_; }
};

}  // namespace gem
