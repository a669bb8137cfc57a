#pragma once
// Two simple solids with few parameters, registered as listed cuts:
// CUBOID, a square prism whose corners lie on the x and y axes (D is the
// diagonal of the square), and PRISM, a triangular prism. Both answer only
// their own ids: an id they do not know gives false and a value of 0.0,
// and none of DIAMOND's common ids (52, 53, 55, 4097) is passed on.

#include "cuts/OneBlockCut.h"

namespace gem {

// Cuboid and prism: id 6 is the solid's height, the same value as id 19.
inline constexpr int kParamSolidHeight = kParamPavilionDepthAtValleys;

struct CuboidBlock {
  double h;  // relative height: the stone is h x D high
};

class CUBOID : public OneBlockCut<CuboidBlock> {
public:
  static constexpr int kTypeId = 418;
  static constexpr CuboidBlock kDefaultBlock{1.0};

  CUBOID() : OneBlockCut(kDefaultBlock) {}
  explicit CUBOID(const CuboidBlock& block);

  int GetTypeId() const override { return kTypeId; }
  const char* GetVisibleName() const override { return "Cuboid"; }
  const ClassId& GetClassId() const override;
  void InitVertex() override;

  int GetStoredSize(STREAM* s) const override;
  void Save(STREAM* s) const override;
  void Load(STREAM* s) override;

  DIAMOND* Clone() const override { return CloneAs<CUBOID>(); }
  DIAMOND* CloneParameters() const override { return CloneParametersAs<CUBOID>(); }
  bool CopyParametersTo(DIAMOND* other) const override { return CopyBlockTo(other); }

  bool DoGetParameter(int id, double* value) const override;
  bool DoSetParameter(int id, double* value) override;
  bool IsCorrect() const override { return true; }

  const CuboidBlock& Block() const { return block_; }
};

struct PrismBlock {
  double a;  // base angle of the isosceles cross-section, radians
  double h;  // relative height: the stone is h x D high
};

class PRISM : public OneBlockCut<PrismBlock> {
public:
  static constexpr int kTypeId = 417;
  static constexpr PrismBlock kDefaultBlock{0.314, 1.0};
  // The base angle is kept within 1 and 89 degrees.
  static constexpr double kMinimumAngle = 0.017453292519943295;
  static constexpr double kMaximumAngle = 1.5533430342749535;

  PRISM() : OneBlockCut(kDefaultBlock) {}
  explicit PRISM(const PrismBlock& block);

  int GetTypeId() const override { return kTypeId; }
  const char* GetVisibleName() const override { return "Prism"; }
  const ClassId& GetClassId() const override;
  void InitVertex() override;

  int GetStoredSize(STREAM* s) const override;
  void Save(STREAM* s) const override;
  void Load(STREAM* s) override;

  // A further half-turn by pi itself after the default placement: the
  // prism stands as it was built.
  Placement GetPlacement() const override;

  DIAMOND* Clone() const override { return CloneAs<PRISM>(); }
  DIAMOND* CloneParameters() const override { return CloneParametersAs<PRISM>(); }
  bool CopyParametersTo(DIAMOND* other) const override { return CopyBlockTo(other); }

  bool DoGetParameter(int id, double* value) const override;
  bool DoSetParameter(int id, double* value) override;
  bool IsCorrect() const override { return true; }

  const PrismBlock& Block() const { return block_; }
};

}  // namespace gem
